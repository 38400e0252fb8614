// An element's tag and content, and its document's declaration.

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "base/VertBarList.h"
#include "charset/ContentCoding.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

std::string declarationValue(const char* text) {
    std::string value(ascii::trimmed(text));
    std::erase_if(value, [](char c) { return std::string_view(" \n\r<>/").find(c) != std::string_view::npos; });
    return value;
}

using WordEncoder = void (*)(ByteView, const char*, StringBuffer&);

bool setEncodedWord(TreeNode& node, WordEncoder encode, const char* charset, const DataBuffer& bytes) {
    if (bytes.empty())
        return false;
    StringBuffer word;
    encode(bytes.view(), charset, word);
    node.setContent(word.view());
    return true;
}

void loadList(const TreeNode* node, VertBarList& list) {
    list.clear();
    if (node && node->hasContent())
        list.loadFromSb(StringBuffer(node->content()));
}

StringBuffer textOf(const VertBarList& list) {
    StringBuffer text;
    list.saveToSb(text);
    return text;
}

} // namespace

const char* ClsXml::get_Tag() const {
    return m_node->getTag();
}

bool ClsXml::GetTagSb(StringBuffer& out) const {
    out.setString(m_node->tag());
    return true;
}

bool ClsXml::put_Tag(const char* tag) {
    if (!isNameToSet(viewOf(tag)))
        return false;
    m_node->setTag(viewOf(tag));
    return true;
}

bool ClsXml::TagEquals(const char* tag) const {
    return m_node->tag() == viewOf(tag);
}

const char* ClsXml::get_Content() const {
    return m_node->getContent();
}

bool ClsXml::GetContentSb(StringBuffer& out) const {
    if (m_node->hasContent())
        out.setString(m_node->content());
    return true;
}

int ClsXml::GetContentInt() const {
    return m_node->getContentInt();
}

double ClsXml::GetContentDouble() const {
    return m_node->getContentDouble();
}

bool ClsXml::ContentEquals(const char* text) const {
    return m_node->content() == viewOf(text);
}

bool ClsXml::ContentMatches(const char* pattern, bool caseSensitive) const {
    return m_node->contentMatches(viewOf(pattern), caseSensitive);
}

bool ClsXml::put_Content(const char* text) {
    m_node->setContent(viewOf(text));
    return true;
}

bool ClsXml::put_ContentInt(int number) {
    return put_Content(std::to_string(number).c_str());
}

bool ClsXml::AppendToContent(const char* text) {
    m_node->appendContent(viewOf(text));
    return true;
}

bool ClsXml::AppendToContentInt(int number) {
    m_node->appendContentInt(number);
    return true;
}

bool ClsXml::AppendToContentChar(char c) {
    m_node->appendContentChar(c);
    return true;
}

bool ClsXml::AppendToContentBytes(ByteView bytes) {
    m_node->appendContentBytes(bytes);
    return true;
}

void ClsXml::AddToContent(int delta) {
    m_node->setContent(std::to_string(std::int64_t{GetContentInt()} + delta));
}

bool ClsXml::get_Cdata() const {
    return m_node->getCdata();
}

void ClsXml::put_Cdata(bool cdata) {
    m_node->setCdata(cdata);
}

bool ClsXml::SetContentQ(const char* charset, const DataBuffer& bytes) {
    return setEncodedWord(*m_node, ContentCoding::encodeQWord, charset, bytes);
}

bool ClsXml::SetContentB(const char* charset, const DataBuffer& bytes) {
    return setEncodedWord(*m_node, ContentCoding::encodeBWord, charset, bytes);
}

bool ClsXml::GetContentDecoded(DataBuffer& out) const {
    const StringBuffer content(m_node->content());
    if (content.containsNoCase("?Q?") || content.containsNoCase("?B?"))
        ContentCoding::decodeWords(content, out);
    else
        out.append(content.view());
    return true;
}

void ClsXml::DecodeEntities(StringBuffer& text) {
    text.decodeEntitiesUtf8();
}

bool ClsXml::get_Encoding(StringBuffer& out) const {
    m_node->getEncoding(out);
    return true;
}

bool ClsXml::put_Encoding(const char* encoding) {
    m_node->setEncoding(declarationValue(encoding));
    return true;
}

bool ClsXml::get_Standalone(StringBuffer& out) const {
    m_node->getStandalone(out);
    return true;
}

bool ClsXml::put_Standalone(const char* standalone) {
    m_node->setStandalone(declarationValue(standalone));
    return true;
}

bool ClsXml::IsStandalone() const {
    StringBuffer value;
    return m_node->getStandalone(value) && value.equalsIgnoreCase("yes");
}

void ClsXml::get_Version(StringBuffer& out) {
    out.append(version());
}

void ClsXml::GetVertBarList(VertBarList& list) const {
    loadList(m_node.get(), list);
}

void ClsXml::GetChildVertBarList(const char* tag, VertBarList& list) const {
    loadList(m_node->findChild(viewOf(tag)), list);
}

void ClsXml::SetVertBarList(const VertBarList& list) {
    m_node->setContent(textOf(list).view());
}

void ClsXml::SetChildVertBarList(const char* tag, const VertBarList& list) {
    const StringBuffer text = textOf(list);
    if (TreeNode* child = m_node->findChild(viewOf(tag)))
        child->setContent(text.view());
    else
        NewChild2(tag, text.getString());
}

bool ClsXml::ChildVertBarContains(const char* tag, const char* text) const {
    const std::string item = '|' + std::string(viewOf(text)) + '|';
    return viewOf(GetChildContent(tag)).find(item) != std::string_view::npos;
}

} // namespace Zandrel
