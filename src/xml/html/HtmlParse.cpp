/*
 * Holds the settings of a conversion and wraps the tag functions for callers that use string
 * buffers. The tree comes from an `HtmlTreeBuilder` made afresh for each page and given this
 * object. Dropped tags are bits indexed by tag id, so a name goes through `identifyTag` before its
 * bit is set.
 */
#include "xml/html/HtmlParse.h"

#include "base/StringBuffer.h"
#include "xml/html/HtmlScanning.h"
#include "xml/html/HtmlTreeBuilder.h"

namespace Zandrel {

using namespace html;

NodeRef HtmlParse::htmlToTree(std::string_view html, int codePage) const {
    return HtmlTreeBuilder(html, codePage, *this).build();
}

bool HtmlParse::isDropped(int id) const {
    if (id == tagid::kCustom)
        return m_dropCustomTags;
    // Ids of 200 and above have no bit, which is why custom tags need a flag and html counts as
    // kept.
    return id >= 0 && id < kDroppableIds && m_dropped[static_cast<std::size_t>(id)];
}

void HtmlParse::setDropped(const char* name, bool dropped) {
    // `identifyTag` wants a whole tag and lowers its name in place, so "Big" is wrapped as `<Big>`
    // in a string of its own and gives id 52.
    std::string tag = std::string("<").append(viewOf(name)).append(">");
    std::erase(tag, ' ');
    const int id = identifyTag(tag).type.id;
    if (id < kDroppableIds)
        m_dropped[static_cast<std::size_t>(id)] = dropped;
}

void HtmlParse::setFormattingDropped(bool dropped) {
    for (const TagType& type : tagTypes()) {
        // The index needs no range check, as the formatting rows have ids below 100.
        if (type.is(kFormatting))
            m_dropped[static_cast<std::size_t>(type.id)] = dropped;
    }
}

int HtmlParse::getTagId(StringBuffer& tag, TagKind& kind, StringBuffer& name) {
    const Tag identified = identifyTag({tag.pCharAt(0), tag.getSize()});
    kind = identified.kind;
    name.setString(identified.name);
    return identified.type.id;
}

void HtmlParse::getLowerTagName(StringBuffer& tag, StringBuffer& name) {
    TagKind kind{};
    getTagId(tag, kind, name);
}

void HtmlParse::getTagName(int id, StringBuffer& out) {
    const TagType* type = findTagType(id);
    out.setString(type ? std::string(type->name) : '[' + std::to_string(id) + ']');
}

const char* HtmlParse::captureTag(const char* position, StringBuffer& out, bool ignoreQuotes) {
    const std::string_view text = viewOf(position);
    // With `ignoreQuotes`, `<a title="x>y">` ends at the `>` inside the value; otherwise at the
    // last one.
    const std::size_t end = ignoreQuotes ? text.find('>') : findTagEnd(text);
    if (end == npos)
        return nullptr;
    out.setString(text.substr(0, end + 1));
    return position + end + 1;
}

} // namespace Zandrel
