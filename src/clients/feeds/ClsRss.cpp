#include "clients/feeds/ClsRss.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "clients/feeds/FeedChildren.h"
#include "clients/feeds/FeedDownload.h"
#include "foundation/XString.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

#include <tuple>

namespace Zandrel {

namespace {

constexpr const char* kEmptyRss = R"(<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"></rss>)";
constexpr const char* kEmptyAtomFeed =
    R"(<?xml version="1.0" encoding="UTF-8"?><feed version="0.3" xmlns="http://purl.org/atom/ns#"></feed>)";

constexpr const char* kChannel = "channel";
constexpr const char* kItem = "item";
constexpr const char* kImage = "image";

} // namespace

void ClsRss::NewRss(ClsXml& xml) {
    std::ignore = xml.LoadXml(kEmptyRss);
}

void ClsRss::NewAtomFeed(ClsXml& xml) {
    std::ignore = xml.LoadXml(kEmptyAtomFeed);
}

bool ClsRss::LoadRssFile(ClsXml& xml, const char* path) {
    return path && xml.LoadXmlFile(path);
}

bool ClsRss::LoadRssString(ClsXml& xml, const XString& text) {
    return xml.LoadXmlX(text);
}

bool ClsRss::DownloadRss(ClsXml& xml, const char* url) {
    return DownloadRssByProxy(xml, url, {}, 0);
}

bool ClsRss::DownloadRssByProxy(ClsXml& xml, const char* url, const XString& proxyHost, int proxyPort) {
    return feed::download(xml, url, "RSS API/2.0", proxyHost, proxyPort);
}

std::unique_ptr<ClsXml> ClsRss::AddNewChannel(ClsXml& xml) {
    return xml.NewChild(kChannel, "");
}

std::unique_ptr<ClsXml> ClsRss::AddNewItem(ClsXml& xml) {
    return xml.NewChild(kItem, "");
}

std::unique_ptr<ClsXml> ClsRss::AddNewImage(ClsXml& xml) {
    return xml.NewChild(kImage, "");
}

int ClsRss::get_NumChannels(const ClsXml& xml) {
    return GetCount(xml, kChannel);
}

int ClsRss::get_NumItems(const ClsXml& xml) {
    return GetCount(xml, kItem);
}

std::unique_ptr<ClsXml> ClsRss::GetChannel(const ClsXml& xml, int index) {
    return xml.GetNthChildWithTag(kChannel, index);
}

std::unique_ptr<ClsXml> ClsRss::GetItem(const ClsXml& xml, int index) {
    return xml.GetNthChildWithTag(kItem, index);
}

std::unique_ptr<ClsXml> ClsRss::GetImage(const ClsXml& xml) {
    return xml.GetChildWithTag(kImage);
}

int ClsRss::GetCount(const ClsXml& xml, const char* tag) {
    return feed::countChildren(xml, tag);
}

void ClsRss::Remove(ClsXml& xml, const char* tag) {
    feed::removeChildren(xml, tag);
}

void ClsRss::PutStr(ClsXml& xml, const char* tag, const char* value) {
    if (tag)
        xml.UpdateChildContent(tag, value);
}

void ClsRss::GetStr(const ClsXml& xml, const char* tag, StringBuffer& out) {
    MGetStr(xml, tag, 0, out);
}

void ClsRss::GetStrX(const ClsXml& xml, const XString& tag, XString& out) {
    MGetStrX(xml, tag, 0, out);
}

bool ClsRss::MPutStr(ClsXml& xml, const char* tag, int index, const char* value) {
    TreeNode* child = feed::childAt(xml, tag, index);
    if (child)
        child->setContent(viewOf(value));
    return child != nullptr;
}

bool ClsRss::MGetStr(const ClsXml& xml, const char* tag, int index, StringBuffer& out) {
    const TreeNode* child = feed::childAt(xml, tag, index);
    feed::decode(child ? child->content() : "", out);
    return child != nullptr;
}

bool ClsRss::MGetStrX(const ClsXml& xml, const XString& tag, int index, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return MGetStr(xml, tag.getUtf8(), index, text); });
}

void ClsRss::PutInt(ClsXml& xml, const char* tag, int value) {
    PutStr(xml, tag, std::to_string(value).c_str());
}

int ClsRss::GetInt(const ClsXml& xml, const char* tag) {
    const TreeNode* child = feed::childAt(xml, tag, 0);
    return child ? child->getContentInt() : 0;
}

void ClsRss::PutDate(ClsXml& xml, const char* tag, SYSTEMTIME date) {
    StringBuffer text;
    DateParser::formatRfc822(date, text);
    PutStr(xml, tag, text.getString());
}

void ClsRss::PutDateNow(ClsXml& xml, const char* tag) {
    StringBuffer text;
    DateParser::currentTimeRfc822(text);
    PutStr(xml, tag, text.getString());
}

void ClsRss::GetDate(const ClsXml& xml, const char* tag, SYSTEMTIME& out) {
    StringBuffer text;
    GetStr(xml, tag, text);
    out = {};
    if (!DateParser::parseRfc822Date(text.getString(), out))
        feed::readIsoDate(text.view(), out);
}

void ClsRss::PutAttr(ClsXml& xml, const char* tag, const char* name, const char* value) {
    MPutAttr(xml, tag, 0, name, value);
}

void ClsRss::GetAttr(const ClsXml& xml, const char* tag, const char* name, StringBuffer& out) {
    MGetAttr(xml, tag, 0, name, out);
}

void ClsRss::GetAttrX(const ClsXml& xml, const XString& tag, const XString& name, XString& out) {
    MGetAttrX(xml, tag, 0, name, out);
}

bool ClsRss::MPutAttr(ClsXml& xml, const char* tag, int index, const char* name, const char* value) {
    return feed::setAttribute(xml, tag, index, name, value);
}

bool ClsRss::MGetAttr(const ClsXml& xml, const char* tag, int index, const char* name, StringBuffer& out) {
    const TreeNode* child = feed::childAt(xml, tag, index);
    feed::decode(child ? child->attributeValue(ascii::trimmed(name)) : "", out);
    return child != nullptr;
}

bool ClsRss::MGetAttrX(const ClsXml& xml, const XString& tag, int index, const XString& name, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return MGetAttr(xml, tag.getUtf8(), index, name.getUtf8(), text); });
}

} // namespace Zandrel
