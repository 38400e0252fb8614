// The operations that take and fill `XString`s.

#include "foundation/XString.h"
#include "xml/ClsXml.h"

namespace Zandrel {
namespace {

bool setX(XString& out, const char* found) {
    out.setFromUtf8(found);
    return found != nullptr;
}

} // namespace

bool ClsXml::LoadXmlX(const XString& text, bool flag) {
    return LoadXml(text.getUtf8(), flag);
}

bool ClsXml::LoadXmlFileX(const XString& path, bool trim) {
    return LoadXmlFile(path.getUtf8(), trim);
}

bool ClsXml::SaveXmlX(const XString& path) {
    return SaveXml(path.getUtf8());
}

bool ClsXml::GetXmlX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetXml(text); });
}

std::unique_ptr<ClsXml> ClsXml::GetChildWithTagX(const XString& tag) const {
    return GetChildWithTag(tag.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::FindChildX(const XString& tag) const {
    return FindChild(tag.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::GetNthChildWithTagX(const XString& tag, int n) const {
    return GetNthChildWithTag(tag.getUtf8(), n);
}

std::unique_ptr<ClsXml> ClsXml::GetChildWithAttrX(const XString& tag, const XString& name,
                                                  const XString& pattern) const {
    return GetChildWithAttr(tag.getUtf8(), name.getUtf8(), pattern.getUtf8());
}

bool ClsXml::FindChild2X(const XString& tag) {
    return FindChild2(tag.getUtf8());
}

bool ClsXml::GetNthChildWithTag2X(const XString& tag, int n) {
    return GetNthChildWithTag2(tag.getUtf8(), n);
}

bool ClsXml::get_TagX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetTagSb(text); });
}

bool ClsXml::put_TagX(const XString& tag) {
    return put_Tag(tag.getUtf8());
}

bool ClsXml::get_ContentX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetContentSb(text); });
}

bool ClsXml::put_ContentX(const XString& text) {
    return put_Content(text.getUtf8());
}

bool ClsXml::AppendToContentX(const XString& text) {
    return AppendToContent(text.getUtf8());
}

bool ClsXml::ContentMatchesX(const XString& pattern, bool caseSensitive) const {
    return ContentMatches(pattern.getUtf8(), caseSensitive);
}

bool ClsXml::SetContentQX(const XString& charset, const DataBuffer& bytes) {
    return SetContentQ(charset.getUtf8(), bytes);
}

bool ClsXml::SetContentBX(const XString& charset, const DataBuffer& bytes) {
    return SetContentB(charset.getUtf8(), bytes);
}

bool ClsXml::get_EncodingX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return get_Encoding(text); });
}

bool ClsXml::put_EncodingX(const XString& encoding) {
    return put_Encoding(encoding.getUtf8());
}

bool ClsXml::get_StandaloneX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return get_Standalone(text); });
}

bool ClsXml::put_StandaloneX(const XString& standalone) {
    return put_Standalone(standalone.getUtf8());
}

void ClsXml::DecodeEntitiesX(XString& text) {
    StringBuffer decoded(text.utf8View());
    DecodeEntities(decoded);
    text.takeUtf8(std::move(decoded));
}

void ClsXml::get_VersionX(XString& out) {
    out.setFromUtf8(version());
}

bool ClsXml::AddAttributeX(const XString& name, const XString& value) {
    return AddAttribute(name.getUtf8(), value.getUtf8());
}

bool ClsXml::AddAttributeIntX(const XString& name, int value) {
    return AddAttributeInt(name.getUtf8(), value);
}

bool ClsXml::UpdateAttributeX(const XString& name, const XString& value) {
    return UpdateAttribute(name.getUtf8(), value.getUtf8());
}

bool ClsXml::UpdateAttributeIntX(const XString& name, int value) {
    return UpdateAttributeInt(name.getUtf8(), value);
}

bool ClsXml::SetAttributeX(const XString& name, const XString& value) {
    return SetAttribute(name.getUtf8(), value.getUtf8());
}

bool ClsXml::SetAttributeIntX(const XString& name, int value) {
    return SetAttributeInt(name.getUtf8(), value);
}

void ClsXml::AddToAttributeX(const XString& name, int delta) {
    AddToAttribute(name.getUtf8(), delta);
}

bool ClsXml::RemoveAttributeX(const XString& name) {
    return RemoveAttribute(name.getUtf8());
}

bool ClsXml::HasAttributeX(const XString& name) const {
    return HasAttribute(name.getUtf8());
}

bool ClsXml::HasAttrWithValueX(const XString& name, const XString& value) const {
    return HasAttrWithValue(name.getUtf8(), value.getUtf8());
}

bool ClsXml::GetAttrValueX(const XString& name, XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetAttrValueSb(name.getUtf8(), text); });
}

int ClsXml::GetAttrValueIntX(const XString& name) const {
    return GetAttrValueInt(name.getUtf8());
}

double ClsXml::GetAttrValueDoubleX(const XString& name) const {
    return GetAttrValueDouble(name.getUtf8());
}

bool ClsXml::GetAttributeNameX(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetAttributeName(index, text); });
}

bool ClsXml::GetAttributeValueX(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return GetAttributeValue(index, text); });
}

std::unique_ptr<ClsXml> ClsXml::NewChildX(const XString& tag, const XString& content) {
    return NewChild(tag.getUtf8(), content.getUtf8());
}

void ClsXml::NewChild2X(const XString& tag, const XString& content) {
    NewChild2(tag.getUtf8(), content.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::GetOrCreateChildX(const XString& tag) {
    return GetOrCreateChild(tag.getUtf8());
}

void ClsXml::UpdateChildContentX(const XString& tag, const XString& content) {
    UpdateChildContent(tag.getUtf8(), content.getUtf8());
}

void ClsXml::UpdateChildContentIntX(const XString& tag, int number) {
    UpdateChildContentInt(tag.getUtf8(), number);
}

void ClsXml::AddToChildContentX(const XString& tag, int delta) {
    AddToChildContent(tag.getUtf8(), delta);
}

bool ClsXml::GetChildTagX(int index, XString& out) const {
    return setX(out, GetChildTag(index));
}

bool ClsXml::GetChildContentByIndexX(int index, XString& out) const {
    return setX(out, GetChildContentByIndex(index));
}

bool ClsXml::GetChildContentX(const XString& tag, XString& out) const {
    return setX(out, GetChildContent(tag.getUtf8()));
}

bool ClsXml::AppendChildContentX(const XString& tag, XString& out) const {
    const char* content = GetChildContent(tag.getUtf8());
    out.appendUtf8(content);
    return content != nullptr;
}

int ClsXml::GetChildIntValueX(const XString& tag) const {
    return GetChildIntValue(tag.getUtf8());
}

double ClsXml::GetChildDoubleValueX(const XString& tag) const {
    return GetChildDoubleValue(tag.getUtf8());
}

bool ClsXml::TryGetChildIntValueX(const XString& tag, int& out) const {
    return TryGetChildIntValue(tag.getUtf8(), out);
}

bool ClsXml::ChildContentMatchesX(const XString& tag, const XString& pattern, bool caseSensitive) const {
    return ChildContentMatches(tag.getUtf8(), pattern.getUtf8(), caseSensitive);
}

bool ClsXml::HasChildWithTagX(const XString& tag) const {
    return HasChildWithTag(tag.getUtf8());
}

bool ClsXml::HasChildWithContentX(const XString& text) const {
    return HasChildWithContent(text.getUtf8());
}

bool ClsXml::HasChildWithTagAndContentX(const XString& tag, const XString& text) const {
    return HasChildWithTagAndContent(tag.getUtf8(), text.getUtf8());
}

int ClsXml::NumChildrenHavingTagX(const XString& tag) const {
    return NumChildrenHavingTag(tag.getUtf8());
}

void ClsXml::RemoveChildrenWithTagX(const XString& tag) {
    RemoveChildrenWithTag(tag.getUtf8());
}

void ClsXml::RemoveChildrenWithContentX(const XString& text) {
    RemoveChildrenWithContent(text.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::ExtractChildByNameX(const XString& tag, const XString& name, const XString& pattern) {
    return ExtractChildByName(tag.getUtf8(), name.getUtf8(), pattern.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::SearchForTagX(const ClsXml* after, const XString& tag) const {
    return SearchForTag(after, tag.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::SearchForContentX(const ClsXml* after, const XString& tag,
                                                  const XString& pattern) const {
    return SearchForContent(after, tag.getUtf8(), pattern.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::SearchAllForContentX(const ClsXml* after, const XString& pattern) const {
    return SearchAllForContent(after, pattern.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::SearchForAttributeX(const ClsXml* after, const XString& tag, const XString& name,
                                                    const XString& pattern) const {
    return SearchForAttribute(after, tag.getUtf8(), name.getUtf8(), pattern.getUtf8());
}

bool ClsXml::SearchForTag2X(const ClsXml* after, const XString& tag) {
    return SearchForTag2(after, tag.getUtf8());
}

bool ClsXml::SearchForContent2X(const ClsXml* after, const XString& tag, const XString& pattern) {
    return SearchForContent2(after, tag.getUtf8(), pattern.getUtf8());
}

bool ClsXml::SearchAllForContent2X(const ClsXml* after, const XString& pattern) {
    return SearchAllForContent2(after, pattern.getUtf8());
}

bool ClsXml::SearchForAttribute2X(const ClsXml* after, const XString& tag, const XString& name,
                                  const XString& pattern) {
    return SearchForAttribute2(after, tag.getUtf8(), name.getUtf8(), pattern.getUtf8());
}

std::unique_ptr<ClsXml> ClsXml::FindNextRecordX(const XString& childTag, const XString& pattern) const {
    return FindNextRecord(childTag.getUtf8(), pattern.getUtf8());
}

void ClsXml::AccumulateTagContentX(const XString& tag, XString& out, const XString& avoidTags) const {
    StringBuffer text;
    AccumulateTagContent(tag.getUtf8(), text, avoidTags.getUtf8());
    out.appendUtf8N(text.view());
}

void ClsXml::SortByAttributeX(const XString& name, bool ascending) {
    SortByAttribute(name.getUtf8(), ascending);
}

void ClsXml::SortRecordsByContentX(const XString& childTag, bool ascending) {
    SortRecordsByContent(childTag.getUtf8(), ascending);
}

void ClsXml::SortRecordsByAttributeX(const XString& childTag, const XString& name, bool ascending) {
    SortRecordsByAttribute(childTag.getUtf8(), name.getUtf8(), ascending);
}

} // namespace Zandrel
