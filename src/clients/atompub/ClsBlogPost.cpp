#include "clients/atompub/ClsBlogPost.h"

#include "base/Ascii.h"
#include "clients/atompub/AtomSession.h"
#include "clients/feeds/ClsAtom.h"
#include "platform/Clock.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr const char* kEmptyEntry = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                                    "<entry xmlns=\"http://purl.org/atom/ns#\"></entry>";
constexpr const char* kDraftNamespace = "http://purl.org/atom-blog/ns#";
constexpr const char* kAuthor = "author";

/// The URL goes to the first generator, even where that is not the one that is added here.
void stamp(ClsXml& entry) {
    ClsAtom::AddElementDate(entry, "issued", platform::Clock::utcTime());
    ClsAtom::AddElement(entry, "generator", "Velmora");
    ClsAtom::SetElementAttribute0(entry, "generator", "url", UserAgent::kInformationUrl);
}

std::string wrappedInDiv(std::string_view xhtml) {
    return std::string(R"(<div xmlns="http://www.w3.org/1999/xhtml">)").append(xhtml).append("</div>");
}

bool isSingleDiv(std::string_view xhtml) {
    if (!xhtml.starts_with("<div") && !xhtml.starts_with("<DIV"))
        return false;
    // Alone, the text would lose all but one of its top-level elements, and the text between them.
    ClsXml wrapper;
    return wrapper.LoadXml(wrappedInDiv(xhtml).c_str()) && wrapper.get_NumChildren() == 1 &&
           viewOf(wrapper.get_Content()).empty() && ascii::equalsNoCase(viewOf(wrapper.GetChildTag(0)), "div");
}

StringBuffer editUrlOf(const ClsXml& entry) {
    StringBuffer url;
    ClsAtom::GetLinkHref(entry, ClsBlogPost::kEditRel, url);
    return url;
}

StringBuffer textForUpload(const ClsXml& entry) {
    StringBuffer text;
    entry.GetXml(text);
    ClsXml copy;
    std::ignore = copy.LoadXml(text.getString());
    for (const char* tag : {"id", "modified", "created", "issued"})
        copy.RemoveChildrenWithTag(tag);
    stamp(copy);
    copy.GetXml(text);
    return text;
}

} // namespace

// Any entry

void ClsBlogPost::InitEntry(ClsXml& entry) {
    std::ignore = entry.LoadXml(kEmptyEntry);
    stamp(entry);
}

void ClsBlogPost::SetTitle(ClsXml& entry, const char* title) {
    ClsAtom::UpdateElement(entry, "title", 0, title);
    ClsAtom::SetElementAttribute0(entry, "title", "mode", "escaped");
    ClsAtom::SetElementAttribute0(entry, "title", "type", "text/plain");
}

void ClsBlogPost::SetAuthorField(ClsXml& entry, const char* field, const char* text) {
    const auto ifField = [&](std::string_view name) { return viewOf(field) == name ? text : nullptr; };
    const char* name = ifField("name");
    const char* uri = ifField("uri");
    const char* email = ifField("email");
    if (ClsAtom::HasElement(entry, kAuthor))
        ClsAtom::UpdatePerson(entry, kAuthor, 0, name, uri, email);
    else
        ClsAtom::AddPerson(entry, kAuthor, name, uri, email);
}

void ClsBlogPost::SetContent(ClsXml& entry, const char* xhtml) {
    const std::string_view text = ascii::trimmed(xhtml);
    const std::string div = isSingleDiv(text) ? std::string(text) : wrappedInDiv(text);
    ClsAtom::UpdateElementXHtml(entry, "content", 0, div.c_str());
}

bool ClsBlogPost::IsDraft(const ClsXml& entry) {
    return viewOf(entry.GetChildContent("draft")) == "true";
}

void ClsBlogPost::SetDraft(ClsXml& entry, bool draft) {
    if (!entry.HasChildWithTag("draft"))
        entry.NewChild("draft", "")->AddAttribute("xmlns", kDraftNamespace);
    entry.UpdateChildContent("draft", draft ? "true" : "false");
}

bool ClsBlogPost::UploadEdits(const ClsXml& entry, const char* login, const char* password) {
    const StringBuffer url = editUrlOf(entry);
    return !url.empty() &&
           AtomSession(viewOf(login), viewOf(password)).put(url.getString(), textForUpload(entry).getString());
}

bool ClsBlogPost::Delete2(const ClsXml& entry, const char* login, const char* password) {
    const StringBuffer url = editUrlOf(entry);
    return !url.empty() && AtomSession(viewOf(login), viewOf(password)).remove(url.getString());
}

// This object's entry

void ClsBlogPost::get_TitleX(XString& out) const {
    ClsAtom::GetElementX(m_entry, "title", 0, out);
}

void ClsBlogPost::GetContent(const ClsXml& entry, StringBuffer& out) {
    ClsAtom::GetElementAsPut(entry, "content", 0, out);
}

void ClsBlogPost::get_ContentX(XString& out) const {
    fillX(out, [&](StringBuffer& text) { GetContent(m_entry, text); });
}

void ClsBlogPost::get_IdX(XString& out) const {
    ClsAtom::GetElementX(m_entry, "id", 0, out);
}

void ClsBlogPost::get_EditUrlX(XString& out) const {
    ClsAtom::GetLinkHrefX(m_entry, kEditRel, out);
}

void ClsBlogPost::get_AlternateUrlX(XString& out) const {
    ClsAtom::GetLinkHrefX(m_entry, kAlternateRel, out);
}

void ClsBlogPost::get_AuthorNameX(XString& out) const {
    ClsAtom::GetPersonInfoX(m_entry, kAuthor, 0, "name", out);
}

void ClsBlogPost::get_AuthorUriX(XString& out) const {
    ClsAtom::GetPersonInfoX(m_entry, kAuthor, 0, "uri", out);
}

void ClsBlogPost::get_AuthorEmailX(XString& out) const {
    ClsAtom::GetPersonInfoX(m_entry, kAuthor, 0, "email", out);
}

bool ClsBlogPost::get_Issued(SYSTEMTIME& out) const {
    return ClsAtom::GetElementDate(m_entry, "issued", 0, out);
}

bool ClsBlogPost::get_Modified(SYSTEMTIME& out) const {
    return ClsAtom::GetElementDate(m_entry, "modified", 0, out);
}

bool ClsBlogPost::get_Created(SYSTEMTIME& out) const {
    return ClsAtom::GetElementDate(m_entry, "created", 0, out);
}

void ClsBlogPost::put_Title(const char* title) {
    StringBuffer escaped(title);
    escaped.escapeXmlKeepEntities();
    SetTitle(m_entry, escaped.getString());
}

} // namespace Zandrel
