#include "api/Boundary.h"
#include "clients/feeds/ClsRss.h"
#include "xml/ClsXml.h"

#include <velmora/Rss.h>

namespace Velmora {

using namespace Zandrel;

Rss::Rss() noexcept : Rss(nullptr) {}

Rss::Rss(std::unique_ptr<ClsXml> xml) noexcept : m_xml(std::move(xml)) {
    if (!m_xml) {
        m_xml = makeCore<ClsXml>();
        NewRss();
    }
}

Rss::Rss(Rss&& other) noexcept = default;
Rss& Rss::operator=(Rss&& other) noexcept = default;
Rss::~Rss() = default;

void Rss::NewRss() noexcept {
    withCore(m_xml, ClsRss::NewRss);
}

bool Rss::LoadRssFile(const std::string& path) noexcept {
    return withCore(m_xml, [&](ClsXml& xml) { return ClsRss::LoadRssFile(xml, path.c_str()); });
}

bool Rss::LoadRssString(const std::string& text) noexcept {
    // Not through `ClsRss`, whose `XString` would be a copy of the whole feed.
    return withCore(m_xml, [&](ClsXml& xml) { return xml.LoadXml(std::string_view(text)); });
}

bool Rss::DownloadRss(const std::string& url) noexcept {
    return withCore(m_xml, [&](ClsXml& xml) { return ClsRss::DownloadRss(xml, url.c_str()); });
}

bool Rss::DownloadRssByProxy(const std::string& url, const std::string& proxyHost, int proxyPort) noexcept {
    return withCore(
        m_xml, [&](ClsXml& xml) { return ClsRss::DownloadRssByProxy(xml, url.c_str(), toX(proxyHost), proxyPort); });
}

std::string Rss::ToXmlString() const noexcept {
    return textFrom(m_xml, [](const ClsXml& xml, StringBuffer& out) { xml.GetXml(out); });
}

Rss Rss::AddNewChannel() noexcept {
    return Rss(withCore(m_xml, ClsRss::AddNewChannel));
}

Rss Rss::AddNewItem() noexcept {
    return Rss(withCore(m_xml, ClsRss::AddNewItem));
}

Rss Rss::AddNewImage() noexcept {
    return Rss(withCore(m_xml, ClsRss::AddNewImage));
}

int Rss::get_NumChannels() const noexcept {
    return withCore(m_xml, ClsRss::get_NumChannels);
}

int Rss::get_NumItems() const noexcept {
    return withCore(m_xml, ClsRss::get_NumItems);
}

Rss Rss::GetChannel(int index) const noexcept {
    return Rss(withCore(m_xml, [&](const ClsXml& xml) { return ClsRss::GetChannel(xml, index); }));
}

Rss Rss::GetItem(int index) const noexcept {
    return Rss(withCore(m_xml, [&](const ClsXml& xml) { return ClsRss::GetItem(xml, index); }));
}

Rss Rss::GetImage() const noexcept {
    return Rss(withCore(m_xml, ClsRss::GetImage));
}

int Rss::GetCount(const std::string& tag) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) { return ClsRss::GetCount(xml, tag.c_str()); });
}

void Rss::Remove(const std::string& tag) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsRss::Remove(xml, tag.c_str()); });
}

std::string Rss::GetString(const std::string& tag) const noexcept {
    return textFrom(m_xml, [&](const ClsXml& xml, StringBuffer& out) { ClsRss::GetStr(xml, tag.c_str(), out); });
}

void Rss::SetString(const std::string& tag, const std::string& value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsRss::PutStr(xml, tag.c_str(), value.c_str()); });
}

std::string Rss::MGetString(const std::string& tag, int index) const noexcept {
    return textFrom(m_xml,
                    [&](const ClsXml& xml, StringBuffer& out) { ClsRss::MGetStr(xml, tag.c_str(), index, out); });
}

bool Rss::MSetString(const std::string& tag, int index, const std::string& value) noexcept {
    return withCore(m_xml, [&](ClsXml& xml) { return ClsRss::MPutStr(xml, tag.c_str(), index, value.c_str()); });
}

int Rss::GetInt(const std::string& tag) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) { return ClsRss::GetInt(xml, tag.c_str()); });
}

void Rss::SetInt(const std::string& tag, int value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsRss::PutInt(xml, tag.c_str(), value); });
}

std::optional<DateTime> Rss::GetDate(const std::string& tag) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) {
        SYSTEMTIME time;
        ClsRss::GetDate(xml, tag.c_str(), time);
        return toDate(time);
    });
}

void Rss::SetDate(const std::string& tag, const DateTime& date) noexcept {
    if (const auto time = toSystemTime(date))
        withCore(m_xml, [&](ClsXml& xml) { ClsRss::PutDate(xml, tag.c_str(), *time); });
}

void Rss::SetDateNow(const std::string& tag) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsRss::PutDateNow(xml, tag.c_str()); });
}

std::string Rss::GetAttr(const std::string& tag, const std::string& name) const noexcept {
    return textFrom(
        m_xml, [&](const ClsXml& xml, StringBuffer& out) { ClsRss::GetAttr(xml, tag.c_str(), name.c_str(), out); });
}

void Rss::SetAttr(const std::string& tag, const std::string& name, const std::string& value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsRss::PutAttr(xml, tag.c_str(), name.c_str(), value.c_str()); });
}

std::string Rss::MGetAttr(const std::string& tag, int index, const std::string& name) const noexcept {
    return textFrom(m_xml, [&](const ClsXml& xml, StringBuffer& out) {
        ClsRss::MGetAttr(xml, tag.c_str(), index, name.c_str(), out);
    });
}

bool Rss::MSetAttr(const std::string& tag, int index, const std::string& name, const std::string& value) noexcept {
    return withCore(
        m_xml, [&](ClsXml& xml) { return ClsRss::MPutAttr(xml, tag.c_str(), index, name.c_str(), value.c_str()); });
}

} // namespace Velmora
