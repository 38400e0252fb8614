#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Zandrel {

/// Which quotation marks are treated as markup, as `&`, `<` and `>` always are.
enum class XmlQuotes { None, Double, Both };

/// The references before which `&` is left alone, because the text is taken to be escaped there already.
enum class KeptReferences {
    None,
    Numeric,   ///< complete numeric references
    Xml,       ///< those, and the five entities of XML
    Known,     ///< those, and most of HTML's Latin-1 names, which an XML parser does not know
    InContent, ///< as `Known`, less "laquo" and "times": the rule for the content of a document's elements
};

/// What a text's bytes are, for what XML cannot carry. XML 1.0 has no place, not even as a reference, for the controls
/// below the blank other than TAB, LF and CR, nor for U+FFFE and U+FFFF. The controls are the same bytes in UTF-8 and
/// in every other encoding that is written here; the two others are known only in UTF-8 (EF BF BE and EF BF BF),
/// since elsewhere the same bytes may be parts of other characters.
enum class TextBytes { Utf8, OtherEncoding };

/// `text` without what XML cannot carry: for text that is written unescaped, as in a CDATA section. `store` holds
/// the copy, when one is needed.
std::string_view carriedXml(std::string_view text, std::string& store, TextBytes bytes = TextBytes::Utf8);

/// Cuts `text` into the pieces of CDATA: one section, or several where the text holds the end mark, which a section
/// cannot. What XML cannot carry is left out first, so that it cannot hide an end mark. The pieces are the marks and
/// runs of `text`, which must outlive them; the text is read once, and copied by whoever takes the pieces.
class CdataPieces {
public:
    explicit CdataPieces(std::string_view text, TextBytes bytes = TextBytes::Utf8) : m_text(text), m_bytes(bytes) {}

    /// The next piece; an empty one once the closing mark has been given.
    std::string_view next();

private:
    enum class Stage { Opening, Text, Split, Closing, Done };

    std::string_view nextRun();

    std::string_view m_text;
    TextBytes m_bytes;
    Stage m_stage = Stage::Opening;
    std::size_t m_at = 0;          ///< where the text not yet given begins
    std::size_t m_lookedAtEnd = 0; ///< just past the last ']' or character left out that was looked at
    unsigned m_brackets = 0;       ///< how many ']' end the bytes kept before `m_lookedAtEnd`, up to two
};

/// Hands the pieces of `text` as CDATA to `put`, in order.
template <typename Put>
void putCdataSections(std::string_view text, Put&& put, TextBytes bytes = TextBytes::Utf8) {
    CdataPieces pieces(text, bytes);
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next())
        put(piece);
}

/// The pieces of `text` as CDATA, in one string.
std::string cdataSections(std::string_view text);

/// The default escapes all five characters, always. Every form leaves out what XML cannot carry, not even as
/// references (`TextBytes` says what that is).
struct XmlEscaping {
    XmlQuotes quotes = XmlQuotes::Both;
    KeptReferences kept = KeptReferences::None;

    /// Also write TAB, LF and CR as references, which keeps them from becoming blanks in an attribute.
    bool tabsAndLineEnds = false;

    TextBytes bytes = TextBytes::Utf8;
};

/// Whether `text` begins with a reference that is kept. Its first byte stands for the `&`, whatever it is. A number
/// is kept only when it names a character that XML can carry: a reader refuses the whole document for "&#1;", so its
/// `&` is escaped and the reference stays as text.
bool isKeptReference(std::string_view text, KeptReferences kept);

/// What `escapeXmlInto` took from the front of the text, and what it wrote.
struct EscapedPart {
    std::size_t read;
    std::size_t written;
};

/// The most that one byte of text becomes.
inline constexpr std::size_t kLongestXmlEscape = 6;

/// Escapes the front of `text` into `room`, as far as it fits without cutting a reference or a character that is left
/// out: so it reads something whenever `room` holds `kLongestXmlEscape` bytes. It looks at no more of `text` than
/// `room` holds, so a text written a room at a time is read once. For writers that stage their output; `text` must
/// not overlap `room`.
EscapedPart escapeXmlInto(std::span<char> room, std::string_view text, XmlEscaping rules = {});

/// `text` may be part of `out`.
void appendEscapedXml(std::string& out, std::string_view text, XmlEscaping rules = {});
std::string escapedXml(std::string_view text, XmlEscaping rules = {});

/// Decodes `&lt;`, `&gt;`, `&amp;` and the entities of `quotes`, once: "&amp;lt;" gives "&lt;".
void unescapeXmlInPlace(std::string& text, XmlQuotes quotes = XmlQuotes::Both);
std::string unescapedXml(std::string_view text, XmlQuotes quotes = XmlQuotes::Both);

/// Decodes the five entities and complete numeric references, once: "&amp;#60;" gives "&#60;". A reference to zero,
/// to a surrogate or to no code point stays as text.
std::string resolvedXml(std::string_view text);

} // namespace Zandrel
