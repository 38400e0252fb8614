#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "base/ZandrelObject.h"
#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Zandrel {

class BSTR;
class Charset;

/// One text in up to three views: UTF-8, ANSI and UTF-16. The view through which the text was last set or edited is
/// its source; the others are converted from it when first read, and kept until the text changes.
///
/// The ANSI view lacks the characters that the ANSI code page lacks. Reading it loses nothing, but the edits named
/// `...Ansi` make it the source. Null text reads as empty. What a getter gives lasts until the text changes.
/// Even the readers write the cached views, so a string belongs to one thread at a time.
class XString : public ZandrelObject {
public:
    static XString fromUtf8(std::string_view text);
    static XString fromUtf8(const char* text) { return fromUtf8(viewOf(text)); }
    static XString fromAnsi(const char* text);
    static XString fromUnicode(const char16_t* text);

    // Setting

    void clear();
    void setFromUtf8(const char* text) { setFromUtf8(viewOf(text)); }
    void setFromUtf8(std::string_view text);
    void takeUtf8(StringBuffer&& text);
    void setFromAnsi(const char* text);
    void setFromText(const char* text, bool isUtf8);
    void setFromUnicode(const char16_t* text) { setFromUnicode2(viewOf(text)); }

    /// Units that begin with two zeros count as the empty text.
    void setFromUnicode2(std::u16string_view units);
    void setFromBstr(const BSTR& text);
    void copyFrom(const XString& other) { *this = other; }

    // Reading

    bool empty() const;
    const char* getUtf8() const { return getUtf8Sb().getString(); }
    const char* getAnsi() const { return getAnsiSb().getString(); }
    const char16_t* getUnicode() const { return unicodeView().data(); }
    const StringBuffer& getUtf8Sb() const;
    const StringBuffer& getAnsiSb() const;
    std::string_view utf8View() const { return getUtf8Sb().view(); }
    std::u16string_view unicodeView() const;
    BSTR getBstr() const;

    /// In bytes, without the terminator.
    std::size_t getSizeUtf8() const { return utf8View().size(); }
    std::size_t getSizeAnsi() const { return getAnsiSb().view().size(); }
    std::size_t getSizeUnicode() const { return unicodeView().size() * sizeof(char16_t); }

    /// The bytes of the ANSI view while that is at hand and lossless, or else the UTF-16 units.
    std::size_t getNumChars() const;

    /// 0 when there is no such character.
    char charAtAnsi(std::ptrdiff_t index) const { return getAnsiSb().charAt(index); }
    char16_t charAtUnicode(std::ptrdiff_t index) const;
    char lastCharAnsi() const { return getAnsiSb().lastChar(); }

    int intValue() const { return getUtf8Sb().intValue(); }
    double doubleValue() const { return getUtf8Sb().doubleValue(); }

    /// Whether the ANSI view holds the whole text.
    bool isAnsiLossless() const;

    /// `count` UTF-16 units from `start`, or as many as there are. Negative numbers count as 0.
    void substring(std::ptrdiff_t start, std::ptrdiff_t count, XString& out) const;

    /// These replace the content of `out`, leaving out the characters that the charset lacks.
    void getConverted(const Charset& charset, DataBuffer& out) const;
    void getConvertedWithBom(const Charset& charset, DataBuffer& out) const;

    // Appending

    void appendUtf8(const char* text) { appendUtf8N(viewOf(text)); }
    void appendUtf8N(std::string_view text) { editUtf8().append(text); }
    void appendAnsi(const char* text) { appendAnsiN(viewOf(text)); }
    void appendAnsiN(std::string_view text) { editAnsi().append(text); }
    void appendUnicode(const char16_t* text) { appendUnicodeN(viewOf(text)); }
    void appendUnicodeN(std::u16string_view units);
    void appendX(const XString& other);
    void appendInt(std::int64_t value) { editUtf8().appendInt(value); }
    void appendHexUtf8(ByteView bytes) { editUtf8().appendHexBytes(bytes); }
    void appendLastErrorText();
    void prependUtf8(const char* text) { editUtf8().prepend(text); }
    void prependAnsi(const char* text) { editAnsi().prepend(text); }

    // Comparing and searching. Only the case of ASCII letters is ever ignored.

    bool equalsUtf8(const char* text) const { return getUtf8Sb().equals(text); }
    bool equalsAnsi(const char* text) const { return getAnsiSb().equals(text); }
    bool equalsIgnoreCaseAnsi(const char* text) const { return getAnsiSb().equalsIgnoreCase(text); }
    bool equalsX(const XString& other) const;
    bool equalsIgnoreCaseX(const XString& other) const;

    /// Ignores case.
    bool equalsUtf8Unicode(const char* text) const { return getUtf8Sb().equalsIgnoreCase(text); }

    int compareAnsi(const char* text) const { return getAnsiSb().compare(text); }
    int compareAnsiX(const XString& other) const { return compareAnsi(other.getAnsi()); }
    bool beginsWithUtf8(const char* text) const { return getUtf8Sb().beginsWith(text); }
    bool beginsWithAnsi(const char* text) const { return getAnsiSb().beginsWith(text); }
    bool containsUtf8(const char* text) const { return getUtf8Sb().contains(text); }
    bool containsAnsi(const char* text) const { return getAnsiSb().contains(text); }
    bool containsNoCaseUtf8(const char* text) const { return getUtf8Sb().containsNoCase(text); }
    bool containsNoCaseAnsi(const char* text) const { return getAnsiSb().containsNoCase(text); }

    // Editing, by the `StringBuffer` operations of the same names

    /// The UTF-8 view, made the source. Change it before the string is next used.
    StringBuffer& editUtf8();

    void trimSpaceTabUtf8() { editUtf8().trimSpaceTab(); }
    void trimWhitespaceUtf8() { editUtf8().trimWhitespace(); }
    void toCRLFUtf8() { editUtf8().toCRLF(); }
    void toLFUtf8() { editUtf8().toLF(); }

    /// A replacement that finds nothing leaves the text whole.
    std::size_t replaceAllUtf8(const char* from, const char* to);
    bool replaceFirstUtf8(const char* from, const char* to);
    std::size_t replaceAllAnsi(const char* from, const char* to);
    bool replaceFirstAnsi(const char* from, const char* to);

    void removeCharFromAnsi(char c, std::ptrdiff_t start) { editAnsi().removeCharFrom(c, start); }
    void removeCharAnsi(char c) { editAnsi().removeChar(c); }
    void removeChunkAnsi(std::ptrdiff_t start, std::ptrdiff_t count) { editAnsi().removeChunk(start, count); }
    void replaceCharAnsi(char from, char to) { editAnsi().replaceChar(from, to); }
    void chopAtCharAnsi(char c) { editAnsi().chopAtChar(c); }
    void shortenAnsi(std::ptrdiff_t count) { editAnsi().shorten(count); }
    void toLowerCaseAnsi() { editAnsi().toLowerCase(); }
    void toUpperCaseAnsi() { editAnsi().toUpperCase(); }
    void escapeXml() { editLosslessly().escapeXmlKeepEntities(); }
    void unescapeXml() { editLosslessly().unescapeLtGtAmp(); }

    /// Removes those of the UTF-16 units from `start` up to `start + count` that exist.
    void removeUnicodeRange(std::ptrdiff_t start, std::ptrdiff_t count);

    // Files. An unknown charset name stands for ANSI; a known one that cannot be converted gives false.

    /// The string is empty after a failure.
    [[nodiscard]] bool loadTextFile(const XString& path, const XString& charset);
    [[nodiscard]] bool saveTextFile(const XString& path, const XString& charset) const;

    // The cache

    /// Keeps one view and frees the others: UTF-8 if it is at hand, else a lossless ANSI view, else UTF-16.
    void shrinkMemory();

    bool isUtf8Valid() const { return isValid(View::Utf8); }
    bool isAnsiValid() const { return isValid(View::Ansi); }
    bool isUnicodeValid() const { return isValid(View::Unicode); }

    /// The views as they stand, stale or not. The UTF-16 view ends with a zero unit unless it is empty.
    const StringBuffer& getUtf8SbRaw() const { return m_utf8; }
    const StringBuffer& getAnsiSbRaw() const { return m_ansi; }
    const DataBuffer& getUnicodeDbRaw() const { return m_unicode; }

private:
    enum class View : std::uint8_t { Utf8 = 1, Ansi = 2, Unicode = 4 };
    static constexpr std::uint8_t kAllViews = 7;

    bool isValid(View view) const { return (m_validViews & static_cast<std::uint8_t>(view)) != 0; }
    void markValid(View view) const { m_validViews |= static_cast<std::uint8_t>(view); }
    void makeSource(View view);
    bool hasLosslessAnsi() const { return isAnsiValid() && !m_ansiLossy; }

    /// Makes `view` the source if a replacement in it found something.
    template <typename Count>
    Count adoptIfChanged(View view, Count replaced);

    /// A view in which both strings are whole.
    View viewSharedWith(const XString& other) const;

    int sourceCodePage() const;
    ByteView sourceBytes() const;
    DataBuffer convertedTo(int codePage) const;
    std::u16string_view storedUnits() const;
    void storeUnits(std::u16string_view units);
    StringBuffer& editAnsi();
    StringBuffer& editLosslessly() { return hasLosslessAnsi() ? editAnsi() : editUtf8(); }

    mutable StringBuffer m_utf8;
    mutable StringBuffer m_ansi;
    mutable DataBuffer m_unicode;
    View m_source = View::Utf8;
    mutable std::uint8_t m_validViews = kAllViews;
    mutable bool m_ansiLossy = false;
};

/// The body of an operation's `X` twin: `produce` fills an empty `StringBuffer` with UTF-8, which then replaces the
/// text of `out` whatever the result. Gives what `produce` gives. `out` may be one of the operation's arguments.
template <typename Produce>
auto fillX(XString& out, Produce&& produce) {
    StringBuffer text;
    if constexpr (std::is_void_v<std::invoke_result_t<Produce, StringBuffer&>>) {
        produce(text);
        out.takeUtf8(std::move(text));
    } else {
        auto result = produce(text);
        out.takeUtf8(std::move(text));
        return result;
    }
}

} // namespace Zandrel
