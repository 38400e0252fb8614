// Searches, collections and sorts.

#include "base/Ascii.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

TreeNode* nodeOf(const ClsXml* handle) {
    return handle ? &handle->getNode() : nullptr;
}

} // namespace

std::unique_ptr<ClsXml> ClsXml::SearchForTag(const ClsXml* after, const char* tag) const {
    return handleOn(m_node->searchForTag(nodeOf(after), ascii::trimmed(tag)));
}

std::unique_ptr<ClsXml> ClsXml::SearchForContent(const ClsXml* after, const char* tag, const char* pattern) const {
    return handleOn(m_node->searchForContent(nodeOf(after), ascii::trimmed(tag), viewOf(pattern)));
}

std::unique_ptr<ClsXml> ClsXml::SearchAllForContent(const ClsXml* after, const char* pattern) const {
    return handleOn(m_node->searchAnyForContent(nodeOf(after), viewOf(pattern)));
}

std::unique_ptr<ClsXml> ClsXml::SearchForAttribute(const ClsXml* after, const char* tag, const char* name,
                                                   const char* pattern) const {
    return handleOn(
        m_node->searchForAttrMatch(nodeOf(after), ascii::trimmed(tag), ascii::trimmed(name), viewOf(pattern)));
}

bool ClsXml::SearchForTag2(const ClsXml* after, const char* tag) {
    return moveTo(nodeOf(SearchForTag(after, tag).get()));
}

bool ClsXml::SearchForContent2(const ClsXml* after, const char* tag, const char* pattern) {
    return moveTo(nodeOf(SearchForContent(after, tag, pattern).get()));
}

bool ClsXml::SearchAllForContent2(const ClsXml* after, const char* pattern) {
    return moveTo(nodeOf(SearchAllForContent(after, pattern).get()));
}

bool ClsXml::SearchForAttribute2(const ClsXml* after, const char* tag, const char* name, const char* pattern) {
    return moveTo(nodeOf(SearchForAttribute(after, tag, name, pattern).get()));
}

std::unique_ptr<ClsXml> ClsXml::SearchTagAttrContent(const char* tag, const char* name, const char* value,
                                                     const char* content) const {
    return handleOn(
        m_node->searchForTagAttrContent(nullptr, viewOf(tag), viewOf(name), viewOf(value), viewOf(content)));
}

std::unique_ptr<ClsXml> ClsXml::FindNextRecord(const char* childTag, const char* pattern) const {
    return handleOn(m_node->findSiblingWithChildContent(viewOf(childTag), viewOf(pattern)));
}

std::unique_ptr<ClsXml> ClsXml::FindLongestContent(int minLength, int maxLength, const char* excludedTag) const {
    return handleOn(m_node->findLongestContent(minLength, maxLength, excludedTag));
}

std::unique_ptr<ClsXml> ClsXml::FindTextBlock(int minLetters, const ClsStringArray& avoidTags,
                                              const ClsStringArray& avoidTexts) const {
    return handleOn(m_node->findTextBlock(0, minLetters, avoidTags, avoidTexts));
}

std::unique_ptr<ClsXml> ClsXml::FindSecondTextBlock(int minLetters, const ClsStringArray& avoidTags,
                                                    const ClsStringArray& avoidTexts) const {
    return handleOn(m_node->findTextBlock(1, minLetters, avoidTags, avoidTexts));
}

void ClsXml::AccumulateContent(StringBuffer& out, char separator) const {
    m_node->appendContentsBfs(out, separator);
}

void ClsXml::AccumulateTagContent(const char* tag, StringBuffer& out, const char* avoidTags) const {
    m_node->appendContentsOfTag(viewOf(tag), out, viewOf(avoidTags));
}

void ClsXml::CollectContents(const char* tag, StringConsumer& consumer) const {
    if (tag)
        m_node->collectContents(tag, consumer);
}

void ClsXml::SortByTag(bool ascending) {
    m_node->sortByTag(ascending);
}

void ClsXml::SortByContent(bool ascending) {
    m_node->sortByContent(ascending);
}

void ClsXml::SortByAttribute(const char* name, bool ascending) {
    m_node->sortByAttribute(viewOf(name), ascending);
}

void ClsXml::SortByAttributeInt(const char* name, bool largestFirst) {
    m_node->sortByAttributeInt(viewOf(name), largestFirst);
}

void ClsXml::SortRecordsByContent(const char* childTag, bool ascending) {
    m_node->sortByChildContent(viewOf(childTag), ascending);
}

void ClsXml::SortRecordsByAttribute(const char* childTag, const char* name, bool ascending) {
    m_node->sortByChildAttribute(viewOf(childTag), viewOf(name), ascending);
}

} // namespace Zandrel
