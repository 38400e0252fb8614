// StringBuffer: XML escaping, entities and small pieces of markup.

#include "base/Entities.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "base/StringPair.h"

namespace Zandrel {
namespace {

/// As with `replaceAll`, what lies beyond the text is dropped only when the text changes.
void replaceText(StringBuffer& buffer, std::string&& text) {
    if (text != buffer.text())
        buffer.setString(std::move(text));
}

std::string startTag(const char* name, const ExtPtrArray<StringPair>* attributes) {
    std::string tag = "<";
    tag.append(viewOf(name));
    for (int i = 0; attributes && i < attributes->getSize(); ++i) {
        const StringPair* attribute = attributes->elementAt(i);
        if (!attribute)
            continue;
        tag.append(" ").append(attribute->getName()).append("=\"");
        appendEscapedXml(tag, attribute->getValue(), {.tabsAndLineEnds = true});
        tag.push_back('"');
    }
    return tag + '>';
}

std::string endTag(const char* name) {
    return std::string("</").append(viewOf(name)).append(">\n");
}

std::string elementContent(std::string_view value) {
    constexpr std::size_t kNowhere = std::string_view::npos;
    std::string store;
    const std::string_view carried = carriedXml(value, store);
    if (carried.find_first_of("\n\t") == kNowhere || carried.find("]]>") != kNowhere)
        return escapedXml(carried);
    return std::string("<![CDATA[").append(carried).append("]]>");
}

} // namespace

void StringBuffer::escapeXmlKeepEntities() {
    setString(escapedXml(view(), {.quotes = XmlQuotes::None, .kept = KeptReferences::Known}));
}

void StringBuffer::escapeXmlChars() {
    replaceText(*this, escapedXml(text(), {.quotes = XmlQuotes::Double}));
}

void StringBuffer::unescapeXmlChars() {
    replaceText(*this, unescapedXml(text(), XmlQuotes::Double));
}

void StringBuffer::unescapeLtGtAmp() {
    replaceText(*this, unescapedXml(text(), XmlQuotes::None));
}

void StringBuffer::decodeEntities() {
    replaceText(*this, decodedEntities(text(), EntityEncoding::Windows1252));
}

void StringBuffer::decodeEntitiesUtf8() {
    replaceText(*this, decodedEntities(text(), EntityEncoding::Utf8));
}

void StringBuffer::encodeEntities() {
    setString(encodedEntities(view()));
}

void StringBuffer::appendXmlValue(const char* value) {
    append(elementContent(viewOf(value)));
}

void StringBuffer::appendStartTag(const char* name, const ExtPtrArray<StringPair>* attributes) {
    append(startTag(name, attributes) + '\n');
}

void StringBuffer::appendEndTag(const char* name) {
    append(endTag(name));
}

void StringBuffer::appendElement(const char* name, const ExtPtrArray<StringPair>* attributes, const char* value) {
    append(startTag(name, attributes) + elementContent(viewOf(value)) + endTag(name));
}

} // namespace Zandrel
