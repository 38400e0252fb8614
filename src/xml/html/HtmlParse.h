#pragma once

#include "xml/NodeRef.h"
#include "xml/html/HtmlTags.h"

#include <bitset>
#include <cstdint>
#include <string_view>

namespace Zandrel {

class StringBuffer;

/// Turns HTML into an element tree, so that it can be searched and written like XML. It holds only its settings.
///
/// Under the element "root", each tag that is not dropped becomes an element with its name in lower case, and text,
/// comments and the DOCTYPE become the content of "text", "comment" and "doctype" elements. Nothing is validated, but
/// markup is found where browsers find it: a `<` before no ASCII letter, `/`, `!` or `?` is text, and a script runs to
/// its own end tag. A text element holds characters, entities decoded, and is CDATA where numeric references stay in
/// it as written.
class HtmlParse {
public:
    /// What `&nbsp;` becomes in text. Any other mode removes it.
    static constexpr std::uint32_t kNbspAsBlank = 0;
    static constexpr std::uint32_t kNbspAsReference = 1;

    HtmlParse() { dropTextFormattingTags(); }

    /// The root of a new document; never null. `html` is in `codePage`, and so is the text of the tree; a NUL in it
    /// ends nothing, and is left out of text. Every name in the tree is an XML name: a tag whose name is not is
    /// dropped, and an attribute whose name is not is left out.
    NodeRef htmlToTree(std::string_view html, int codePage) const;

    // Dropping. A dropped tag makes no element, and what it encloses goes to the element round it.

    /// These concern every name that has the same id. "html" and unknown names change nothing.
    void dropTag(const char* name) { setDropped(name, true); }
    void undropTag(const char* name) { setDropped(name, false); }

    /// b, big, br, center, em, font, i, s, small, strike, strong, sub, sup, tt and u: dropped at first.
    void dropTextFormattingTags() { setFormattingDropped(true); }
    void undropTextFormattingTags() { setFormattingDropped(false); }

    void setDropCustomTags() { m_dropCustomTags = true; }
    void clearDropCustomTags() { m_dropCustomTags = false; }
    bool getDropCustomTags() const { return m_dropCustomTags; }

    bool isDropped(int id) const;

    // Text

    void setNbspMode(std::uint32_t mode) { m_nbspMode = mode; }
    std::uint32_t getNbspMode() const { return m_nbspMode; }

    /// Replaces `&nbsp;` and then the entities. `referencesRemain` is cleared first.
    void decodeText(StringBuffer& text, int codePage, bool& referencesRemain) const;

    /// Decodes the five entities of XML and most of those that Windows-1252 has a character for. Sets
    /// `referencesRemain` for a numeric reference, and for an entity that `codePage` cannot hold; both stay as written.
    static void decodeEntities(StringBuffer& text, int codePage, bool& referencesRemain);

    /// Each run of white space becomes one blank, or at the start nothing.
    static void collapseWhitespace(StringBuffer& text);

    // Tags

    /// Brings the name to lower case in `tag` too. `html::tagid::kError` unless `tag` runs from a `<` to a `>`.
    static int getTagId(StringBuffer& tag, html::TagKind& kind, StringBuffer& name);
    static void getLowerTagName(StringBuffer& tag, StringBuffer& name);

    /// The number in square brackets for an id without a name.
    static void getTagName(int id, StringBuffer& out);

    /// Copies the tag at `position` to `out`, and gives the position behind it; null when it does not end.
    static const char* captureTag(const char* position, StringBuffer& out, bool ignoreQuotes);

    static bool isTagNameEnd(char c) { return html::isTagNameEnd(c); }

private:
    static constexpr int kDroppableIds = 200;

    void setDropped(const char* name, bool dropped);
    void setFormattingDropped(bool dropped);

    std::bitset<kDroppableIds> m_dropped;
    bool m_dropCustomTags = false;
    std::uint32_t m_nbspMode = kNbspAsBlank;
};

} // namespace Zandrel
