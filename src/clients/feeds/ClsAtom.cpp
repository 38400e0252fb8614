// Documents, entries, attributes, persons and links.

#include "clients/feeds/ClsAtom.h"

#include "base/CString.h"
#include "clients/feeds/FeedChildren.h"
#include "clients/feeds/FeedDownload.h"
#include "foundation/XString.h"
#include "net/http/UserAgent.h"
#include "xml/ClsXml.h"
#include "xml/LevelWalk.h"
#include "xml/TreeNode.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr const char* kEntry = "entry";
constexpr const char* kLink = "link";
constexpr const char* kRel = "rel";
constexpr std::string_view kAlternate = "alternate";

void startDocument(ClsXml& xml, const std::string& root) {
    std::ignore = xml.LoadXml(("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n" + root).c_str());
}

const char* nullIfEmpty(const char* text) {
    return viewOf(text).empty() ? nullptr : text;
}

void setPersonFields(ClsXml& person, const char* name, const char* uri, const char* email) {
    const std::pair<const char*, const char*> fields[] = {{"name", name}, {"uri", uri}, {"email", email}};
    for (const auto& [tag, value] : fields) {
        if (value)
            person.UpdateChildContent(tag, value);
    }
}

/// A link without `rel` is an alternate link.
bool isLinkMatching(const TreeNode& node, std::string_view relPattern) {
    if (node.tag() != kLink)
        return false;
    return node.hasAttribute(kRel) ? node.attributeValueMatches(kRel, relPattern)
                                   : matchesWildcard(kAlternate, relPattern, true);
}

/// Level by level, so that a feed's own links come before those of its entries.
TreeNode* findLink(const ClsXml& xml, const char* relPattern) {
    for (LevelWalk walk(xml.getNode()); walk.current(); walk.advance()) {
        if (isLinkMatching(*walk.current(), viewOf(relPattern)))
            return walk.current();
    }
    return nullptr;
}

} // namespace

void ClsAtom::NewFeed(ClsXml& xml) {
    startDocument(xml, std::string("<feed>\n<generator uri=\"") + UserAgent::kInformationUrl +
                           "\" version=\"2.0\">Velmora</generator></feed>");
}

void ClsAtom::NewEntry(ClsXml& xml) {
    startDocument(xml, "<entry></entry>");
}

bool ClsAtom::DownloadAtom(ClsXml& xml, const char* url) {
    return DownloadAtomByProxy(xml, url, {}, 0);
}

bool ClsAtom::DownloadAtomByProxy(ClsXml& xml, const char* url, const XString& proxyHost, int proxyPort) {
    return feed::download(xml, url, "Atom API/2.0", proxyHost, proxyPort);
}

int ClsAtom::get_NumEntries(const ClsXml& xml) {
    return GetElementCount(xml, kEntry);
}

std::unique_ptr<ClsXml> ClsAtom::GetEntry(const ClsXml& xml, int index) {
    return xml.GetNthChildWithTag(kEntry, index);
}

int ClsAtom::AddEntry(ClsXml& xml, std::string_view text) {
    ClsXml entry;
    return entry.LoadXml(text) && xml.AddChildTree(&entry) ? GetElementCount(xml, entry.get_Tag()) - 1 : kNotAdded;
}

bool ClsAtom::GetElementAttribute(const ClsXml& xml, const char* tag, int index, const char* name, StringBuffer& out) {
    TreeNode* child = feed::childAt(xml, tag, index);
    out.clear();
    if (!child || !name || !ClsXml(*child).GetAttrValueSb(name, out))
        return false;
    out.decodeEntitiesUtf8();
    return true;
}

bool ClsAtom::GetElementAttributeX(const ClsXml& xml, const char* tag, int index, const char* name, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return GetElementAttribute(xml, tag, index, name, text); });
}

bool ClsAtom::SetElementAttribute(ClsXml& xml, const char* tag, int index, const char* name, const char* value) {
    return feed::setAttribute(xml, tag, index, name, value);
}

bool ClsAtom::DeleteElementAttribute(ClsXml& xml, const char* tag, int index, const char* name) {
    TreeNode* child = feed::childAt(xml, tag, index);
    return child && name && ClsXml(*child).RemoveAttribute(name);
}

bool ClsAtom::GetTopLevelAttr(const ClsXml& xml, const char* name, StringBuffer& out) {
    return xml.GetAttrValueSb(name, out);
}

bool ClsAtom::GetTopLevelAttrX(const ClsXml& xml, const char* name, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return GetTopLevelAttr(xml, name, text); });
}

void ClsAtom::AddPerson(ClsXml& xml, const char* tag, const char* name, const char* uri, const char* email) {
    if (!tag || !(name || uri || email))
        return;
    if (const std::unique_ptr<ClsXml> person = xml.NewChild(tag, ""))
        setPersonFields(*person, name, nullIfEmpty(uri), nullIfEmpty(email));
}

void ClsAtom::UpdatePerson(ClsXml& xml, const char* tag, int index, const char* name, const char* uri,
                           const char* email) {
    if (TreeNode* child = feed::childAt(xml, tag, index)) {
        ClsXml person(*child);
        setPersonFields(person, name, uri, email);
    }
}

bool ClsAtom::GetPersonInfo(const ClsXml& xml, const char* tag, int index, const char* field, StringBuffer& out) {
    TreeNode* person = feed::childAt(xml, tag, index);
    out.clear();
    return person && ClsXml(*person).GetChildContentSb(field, out);
}

bool ClsAtom::GetPersonInfoX(const ClsXml& xml, const char* tag, int index, const char* field, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return GetPersonInfo(xml, tag, index, field, text); });
}

void ClsAtom::AddLink(ClsXml& xml, const char* rel, const char* href, const char* title, const char* type) {
    const std::unique_ptr<ClsXml> link = xml.NewChild(kLink, "");
    link->AddAttribute("rel", rel);
    link->AddAttribute("href", href);
    if (nullIfEmpty(title))
        link->AddAttribute("title", title);
    if (nullIfEmpty(type))
        link->AddAttribute("type", type);
}

bool ClsAtom::GetLinkHref(const ClsXml& xml, const char* rel, StringBuffer& out) {
    TreeNode* link = findLink(xml, rel);
    out.clear();
    return link && ClsXml(*link).GetAttrValueSb("href", out);
}

bool ClsAtom::GetLinkHrefX(const ClsXml& xml, const char* rel, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return GetLinkHref(xml, rel, text); });
}

bool ClsAtom::SetLinkHref(ClsXml& xml, const char* rel, const char* href) {
    TreeNode* link = findLink(xml, rel);
    return link && ClsXml(*link).UpdateAttribute("href", href);
}

} // namespace Zandrel
