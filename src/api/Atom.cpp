#include "api/Boundary.h"
#include "clients/feeds/ClsAtom.h"
#include "xml/ClsXml.h"

#include <velmora/Atom.h>

namespace Velmora {

using namespace Zandrel;

Atom::Atom() noexcept : Atom(nullptr) {}

Atom::Atom(std::unique_ptr<ClsXml> xml) noexcept : m_xml(xml ? std::move(xml) : makeCore<ClsXml>()) {}

Atom::Atom(Atom&& other) noexcept = default;
Atom& Atom::operator=(Atom&& other) noexcept = default;
Atom::~Atom() = default;

void Atom::NewFeed() noexcept {
    withCore(m_xml, ClsAtom::NewFeed);
}

void Atom::NewEntry() noexcept {
    withCore(m_xml, ClsAtom::NewEntry);
}

void Atom::LoadXml(const std::string& xmlStr) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { return xml.LoadXml(std::string_view(xmlStr)); });
}

bool Atom::DownloadAtom(const std::string& url) noexcept {
    return withCore(m_xml, [&](ClsXml& xml) { return ClsAtom::DownloadAtom(xml, url.c_str()); });
}

bool Atom::DownloadAtomByProxy(const std::string& url, const std::string& proxyDomain, int proxyPort) noexcept {
    return withCore(m_xml, [&](ClsXml& xml) {
        return ClsAtom::DownloadAtomByProxy(xml, url.c_str(), toX(proxyDomain), proxyPort);
    });
}

std::string Atom::ToXmlString() const noexcept {
    return textFrom(m_xml, [](const ClsXml& xml, StringBuffer& out) { xml.GetXml(out); });
}

int Atom::get_NumEntries() const noexcept {
    return withCore(m_xml, ClsAtom::get_NumEntries);
}

Atom Atom::GetEntry(int index) const noexcept {
    return Atom(withCore(m_xml, [&](const ClsXml& xml) { return ClsAtom::GetEntry(xml, index); }));
}

int Atom::AddEntry(const std::string& xmlStr) noexcept {
    return withCore(m_xml, ClsAtom::kNotAdded, [&](ClsXml& xml) { return ClsAtom::AddEntry(xml, xmlStr); });
}

int Atom::GetElementCount(const std::string& tag) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) { return ClsAtom::GetElementCount(xml, tag.c_str()); });
}

bool Atom::HasElement(const std::string& tag) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) { return ClsAtom::HasElement(xml, tag.c_str()); });
}

std::string Atom::GetElement(const std::string& tag, int index) const noexcept {
    return textFrom(m_xml,
                    [&](const ClsXml& xml, StringBuffer& out) { ClsAtom::GetElement(xml, tag.c_str(), index, out); });
}

int Atom::AddElement(const std::string& tag, const std::string& value) noexcept {
    return withCore(m_xml, ClsAtom::kNotAdded,
                    [&](ClsXml& xml) { return ClsAtom::AddElement(xml, tag.c_str(), value.c_str()); });
}

int Atom::AddElementHtml(const std::string& tag, const std::string& html) noexcept {
    return withCore(m_xml, ClsAtom::kNotAdded,
                    [&](ClsXml& xml) { return ClsAtom::AddElementHtml(xml, tag.c_str(), html.c_str()); });
}

int Atom::AddElementXml(const std::string& tag, const std::string& xml) noexcept {
    return withCore(m_xml, ClsAtom::kNotAdded,
                    [&](ClsXml& parent) { return ClsAtom::AddElementXml(parent, tag.c_str(), xml.c_str()); });
}

int Atom::AddElementXHtml(const std::string& tag, const std::string& xhtml) noexcept {
    return withCore(m_xml, ClsAtom::kNotAdded,
                    [&](ClsXml& xml) { return ClsAtom::AddElementXHtml(xml, tag.c_str(), xhtml.c_str()); });
}

void Atom::UpdateElement(const std::string& tag, int index, const std::string& value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::UpdateElement(xml, tag.c_str(), index, value.c_str()); });
}

void Atom::UpdateElementHtml(const std::string& tag, int index, const std::string& html) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::UpdateElementHtml(xml, tag.c_str(), index, html.c_str()); });
}

void Atom::UpdateElementXml(const std::string& tag, int index, const std::string& xml) noexcept {
    withCore(m_xml, [&](ClsXml& parent) { ClsAtom::UpdateElementXml(parent, tag.c_str(), index, xml.c_str()); });
}

void Atom::UpdateElementXHtml(const std::string& tag, int index, const std::string& xhtml) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::UpdateElementXHtml(xml, tag.c_str(), index, xhtml.c_str()); });
}

void Atom::DeleteElement(const std::string& tag, int index) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::DeleteElement(xml, tag.c_str(), index); });
}

std::optional<DateTime> Atom::GetElementDate(const std::string& tag, int index) const noexcept {
    return withCore(m_xml, [&](const ClsXml& xml) {
        SYSTEMTIME time;
        ClsAtom::GetElementDate(xml, tag.c_str(), index, time);
        return toDate(time);
    });
}

int Atom::AddElementDate(const std::string& tag, const DateTime& dt) noexcept {
    const auto time = toSystemTime(dt);
    if (!time)
        return ClsAtom::kNotAdded;
    return withCore(m_xml, ClsAtom::kNotAdded,
                    [&](ClsXml& xml) { return ClsAtom::AddElementDate(xml, tag.c_str(), *time); });
}

void Atom::UpdateElementDate(const std::string& tag, int index, const DateTime& dt) noexcept {
    if (const auto time = toSystemTime(dt))
        withCore(m_xml, [&](ClsXml& xml) { ClsAtom::UpdateElementDate(xml, tag.c_str(), index, *time); });
}

std::string Atom::GetTopAttr(const std::string& attrName) const noexcept {
    return textFrom(
        m_xml, [&](const ClsXml& xml, StringBuffer& out) { ClsAtom::GetTopLevelAttr(xml, attrName.c_str(), out); });
}

void Atom::SetTopAttr(const std::string& attrName, const std::string& value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { xml.UpdateAttribute(attrName.c_str(), value.c_str()); });
}

std::string Atom::GetElementAttr(const std::string& tag, int index, const std::string& attrName) const noexcept {
    return textFrom(m_xml, [&](const ClsXml& xml, StringBuffer& out) {
        ClsAtom::GetElementAttribute(xml, tag.c_str(), index, attrName.c_str(), out);
    });
}

void Atom::SetElementAttr(const std::string& tag, int index, const std::string& attrName,
                          const std::string& value) noexcept {
    withCore(m_xml, [&](ClsXml& xml) {
        ClsAtom::SetElementAttribute(xml, tag.c_str(), index, attrName.c_str(), value.c_str());
    });
}

void Atom::DeleteElementAttr(const std::string& tag, int index, const std::string& attrName) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::DeleteElementAttribute(xml, tag.c_str(), index, attrName.c_str()); });
}

void Atom::AddPerson(const std::string& tag, const std::string& name, const std::string& uri,
                     const std::string& email) noexcept {
    withCore(m_xml,
             [&](ClsXml& xml) { ClsAtom::AddPerson(xml, tag.c_str(), name.c_str(), uri.c_str(), email.c_str()); });
}

void Atom::UpdatePerson(const std::string& tag, int index, const std::string& name, const std::string& uri,
                        const std::string& email) noexcept {
    withCore(m_xml, [&](ClsXml& xml) {
        ClsAtom::UpdatePerson(xml, tag.c_str(), index, name.c_str(), uri.c_str(), email.c_str());
    });
}

void Atom::DeletePerson(const std::string& tag, int index) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::DeletePerson(xml, tag.c_str(), index); });
}

std::string Atom::GetPersonInfo(const std::string& tag, int index, const std::string& tag2) const noexcept {
    return textFrom(m_xml, [&](const ClsXml& xml, StringBuffer& out) {
        ClsAtom::GetPersonInfo(xml, tag.c_str(), index, tag2.c_str(), out);
    });
}

void Atom::AddLink(const std::string& rel, const std::string& href, const std::string& title,
                   const std::string& typ) noexcept {
    withCore(m_xml, [&](ClsXml& xml) { ClsAtom::AddLink(xml, rel.c_str(), href.c_str(), title.c_str(), typ.c_str()); });
}

std::string Atom::GetLinkHref(const std::string& relName) const noexcept {
    return textFrom(m_xml,
                    [&](const ClsXml& xml, StringBuffer& out) { ClsAtom::GetLinkHref(xml, relName.c_str(), out); });
}

} // namespace Velmora
