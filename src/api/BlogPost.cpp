#include "api/Boundary.h"
#include "clients/atompub/ClsBlogPost.h"
#include "clients/feeds/ClsAtom.h"

#include <velmora/BlogPost.h>

namespace Velmora {

using namespace Zandrel;

namespace {

using Handle = std::unique_ptr<ClsXml>;

Handle newEntry() {
    auto entry = std::make_unique<ClsXml>();
    ClsBlogPost::InitEntry(*entry);
    return entry;
}

std::string elementText(const Handle& xml, const char* tag) noexcept {
    return textFrom(xml, [&](const ClsXml& entry, StringBuffer& out) { ClsAtom::GetElement0(entry, tag, out); });
}

std::string authorField(const Handle& xml, const char* field) noexcept {
    return textFrom(
        xml, [&](const ClsXml& entry, StringBuffer& out) { ClsAtom::GetPersonInfo(entry, "author", 0, field, out); });
}

std::string linkUrl(const Handle& xml, const char* rel) noexcept {
    return textFrom(xml, [&](const ClsXml& entry, StringBuffer& out) { ClsAtom::GetLinkHref(entry, rel, out); });
}

std::optional<DateTime> dateOf(const Handle& xml, const char* tag) noexcept {
    return withCore(xml, [&](const ClsXml& entry) {
        SYSTEMTIME time{};
        ClsAtom::GetElementDate0(entry, tag, time);
        return toDate(time);
    });
}

void setDate(const Handle& xml, const char* tag, const DateTime& date) noexcept {
    if (const std::optional<SYSTEMTIME> time = toSystemTime(date))
        withCore(xml, [&](ClsXml& entry) { ClsAtom::UpdateElementDate0(entry, tag, *time); });
}

const char* orEmpty(const std::optional<std::string>& text) noexcept {
    return text ? text->c_str() : "";
}

} // namespace

BlogPost::BlogPost() noexcept : BlogPost(nullptr) {}

BlogPost::BlogPost(std::unique_ptr<ClsXml> xml) noexcept : m_xml(xml ? std::move(xml) : guarded(newEntry)) {}

BlogPost::BlogPost(BlogPost&& other) noexcept = default;
BlogPost& BlogPost::operator=(BlogPost&& other) noexcept = default;
BlogPost::~BlogPost() = default;

std::string BlogPost::get_Title() const noexcept {
    return elementText(m_xml, "title");
}

void BlogPost::put_Title(const std::string& title) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetTitle(entry, title.c_str()); });
}

std::string BlogPost::get_Content() const noexcept {
    return textFrom(m_xml, [](const ClsXml& entry, StringBuffer& out) { ClsBlogPost::GetContent(entry, out); });
}

void BlogPost::put_Content(const std::string& xhtml) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetContent(entry, xhtml.c_str()); });
}

std::string BlogPost::get_AuthorName() const noexcept {
    return authorField(m_xml, "name");
}

void BlogPost::put_AuthorName(const std::string& name) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetAuthorField(entry, "name", name.c_str()); });
}

std::string BlogPost::get_AuthorUri() const noexcept {
    return authorField(m_xml, "uri");
}

void BlogPost::put_AuthorUri(const std::string& uri) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetAuthorField(entry, "uri", uri.c_str()); });
}

std::string BlogPost::get_AuthorEmail() const noexcept {
    return authorField(m_xml, "email");
}

void BlogPost::put_AuthorEmail(const std::string& address) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetAuthorField(entry, "email", address.c_str()); });
}

std::string BlogPost::get_Id() const noexcept {
    return elementText(m_xml, "id");
}

void BlogPost::put_Id(const std::string& id) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsAtom::UpdateElement0(entry, "id", id.c_str()); });
}

bool BlogPost::get_Draft() const noexcept {
    return withCore(m_xml, ClsBlogPost::IsDraft);
}

void BlogPost::put_Draft(bool draft) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsBlogPost::SetDraft(entry, draft); });
}

std::string BlogPost::get_EditUrl() const noexcept {
    return linkUrl(m_xml, ClsBlogPost::kEditRel);
}

void BlogPost::put_EditUrl(const std::string& url) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsAtom::SetLinkHref(entry, ClsBlogPost::kEditRel, url.c_str()); });
}

std::string BlogPost::get_AlternateUrl() const noexcept {
    return linkUrl(m_xml, ClsBlogPost::kAlternateRel);
}

void BlogPost::put_AlternateUrl(const std::string& url) noexcept {
    withCore(m_xml, [&](ClsXml& entry) { ClsAtom::SetLinkHref(entry, ClsBlogPost::kAlternateRel, url.c_str()); });
}

std::optional<DateTime> BlogPost::get_Issued() const noexcept {
    return dateOf(m_xml, "issued");
}

void BlogPost::put_Issued(const DateTime& date) noexcept {
    setDate(m_xml, "issued", date);
}

std::optional<DateTime> BlogPost::get_Modified() const noexcept {
    return dateOf(m_xml, "modified");
}

void BlogPost::put_Modified(const DateTime& date) noexcept {
    setDate(m_xml, "modified", date);
}

std::optional<DateTime> BlogPost::get_Created() const noexcept {
    return dateOf(m_xml, "created");
}

void BlogPost::put_Created(const DateTime& date) noexcept {
    setDate(m_xml, "created", date);
}

std::string BlogPost::ToXmlString() const noexcept {
    return textFrom(m_xml, [](const ClsXml& entry, StringBuffer& out) { entry.GetXml(out); });
}

bool BlogPost::SaveToXmlFile(const std::string& filename) noexcept {
    return withCore(m_xml, [&](ClsXml& entry) { return entry.SaveXml(filename.c_str()); });
}

bool BlogPost::LoadXmlFile(const std::string& filename) noexcept {
    return withCore(m_xml, [&](ClsXml& entry) { return entry.LoadXmlFile(filename.c_str()); });
}

std::optional<std::string> BlogPost::get_Login() const noexcept {
    return withCore(m_xml, [&](const ClsXml&) { return m_login; });
}

void BlogPost::put_Login(const std::string& name) noexcept {
    withCore(m_xml, [&](const ClsXml&) { m_login = name; });
}

std::optional<std::string> BlogPost::get_Password() const noexcept {
    return withCore(m_xml, [&](const ClsXml&) { return m_password; });
}

void BlogPost::put_Password(const std::string& password) noexcept {
    withCore(m_xml, [&](const ClsXml&) { m_password = password; });
}

bool BlogPost::UploadEdits() noexcept {
    return withCore(m_xml, [&](const ClsXml& entry) {
        return ClsBlogPost::UploadEdits(entry, orEmpty(m_login), orEmpty(m_password));
    });
}

bool BlogPost::Delete() noexcept {
    return withCore(
        m_xml, [&](const ClsXml& entry) { return ClsBlogPost::Delete2(entry, orEmpty(m_login), orEmpty(m_password)); });
}

} // namespace Velmora
