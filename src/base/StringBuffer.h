#pragma once

#include "base/ValidityMark.h"
#include "base/XmlEscaping.h"
#include "base/ZandrelObject.h"
#include "platform/Bytes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Zandrel {

class BSTR;
class DataBuffer;
class LogBase;
class SAFEARRAY;
class StringPair;
class XString;
struct VARIANT;

template <class T>
class ExtPtrArray;

/// A growable 8-bit string, always followed by a NUL. It does not know its encoding; by convention that is UTF-8.
///
/// The *content* is all of its bytes, NULs included; the *text* is the content up to the first NUL.
/// A null string argument reads as empty unless stated otherwise, a negative index or count does nothing, and
/// arguments may point into the buffer itself. Pointers and views that it hands out last until its next change.
class StringBuffer : public ZandrelObject {
public:
    StringBuffer() = default;
    explicit StringBuffer(const char* text) : m_content(viewOf(text)) {}
    explicit StringBuffer(std::string_view bytes) : m_content(bytes) {}
    explicit StringBuffer(std::string&& bytes) noexcept : m_content(std::move(bytes)) {}

    /// Empty, with room for `expectedSize` bytes.
    explicit StringBuffer(std::size_t expectedSize) { m_content.reserve(expectedSize); }

    // Access

    const char* getString() const { return m_content.c_str(); }
    std::size_t getSize() const { return m_content.size(); }
    bool empty() const { return m_content.empty(); }
    std::string_view view() const { return content(); }
    std::string_view text() const { return content().c_str(); }
    bool isValid() const { return m_validity.isValid(); }

    /// `index` is not checked.
    char* pCharAt(std::size_t index) { return m_content.data() + index; }
    const char* pCharAt(std::size_t index) const { return m_content.data() + index; }

    /// 0 when there is no such byte.
    char charAt(std::ptrdiff_t index) const {
        return index >= 0 && index < std::ssize(m_content) ? view()[index] : '\0';
    }
    char lastChar() const { return empty() ? '\0' : content().back(); }

    // Appending and assignment

    void append(const char* text) { append(viewOf(text)); }
    void append(std::string_view bytes) { content().append(bytes); }
    void appendN(std::string_view bytes) { append(bytes); }
    void appendSb(const StringBuffer& other) { append(other.view()); }
    void appendChar(char c) { content().push_back(c); }
    void appendCharN(char c, std::ptrdiff_t count);
    void appendInt(std::int64_t value);
    void prepend(const char* text) { prepend(viewOf(text)); }
    void prepend(std::string_view bytes) { content().insert(0, bytes); }

    /// Calls `write` with a `std::span<char>` of `maxSize` bytes behind the content, and keeps as many of them as it
    /// returns. The content may move first, so `write` must not read earlier views of it.
    template <class Writer>
    void appendWith(std::size_t maxSize, Writer&& write) {
        const std::size_t start = getSize();
        content().append(maxSize, '\0');
        m_content.resize(start + std::forward<Writer>(write)(std::span<char>(pCharAt(start), maxSize)));
    }

    /// Upper-case digits, a blank after every second byte and a LF after every sixteenth.
    void appendHexBytes(ByteView bytes);

    /// Two lower-case digits and a blank for each byte.
    void appendHexDump(ByteView bytes);

    /// Appends the system's message for an error code and trims the whole; nothing when there is no message.
    void appendWindowsErrorText(int code);
    void appendLastErrorText();

    void setString(const char* text) { setString(viewOf(text)); }
    void setString(std::string_view bytes) { content().assign(bytes); }
    void setString(std::string&& bytes) { content() = std::move(bytes); }

    /// Copies the other's text, where assignment copies its content.
    void setFromSb(const StringBuffer& other);

    void clear() { content().clear(); }

    /// Makes room for `count` more bytes.
    void ensureRoom(std::ptrdiff_t count);
    void shrinkToFit() { content().shrink_to_fit(); }

    /// Hands the content over without a copy, and leaves the buffer empty.
    std::string detachBuffer() { return std::exchange(content(), {}); }

    /// The text, padded with NULs to the size of the content.
    std::string copyBuffer() const;

    // Comparison and search. Ignoring case concerns the ASCII letters only.

    bool equals(const char* other) const { return text() == viewOf(other); }
    bool equalsSb(const StringBuffer& other) const { return getSize() == other.getSize() && text() == other.text(); }
    bool equalsIgnoreCase(const char* other) const;
    bool equalsIgnoreCaseSb(const StringBuffer& other) const;
    int compare(const char* other) const { return text().compare(viewOf(other)); }

    /// False for null, true for "".
    bool beginsWith(const char* prefix) const { return prefix && view().starts_with(prefix); }
    bool endsWith(const char* suffix) const { return suffix && view().ends_with(suffix); }
    bool contains(const char* pattern) const;

    /// False for null and for "".
    bool containsNoCase(const char* pattern) const;

    /// Searches the text and its terminator, so NUL is always found.
    bool containsChar(char c) const;

    /// Only `*` is special. False for null.
    bool wildcardMatch(const char* pattern, bool caseSensitive) const;

    std::size_t countChar(char c) const;
    bool is7bit() const;
    bool hasNoLowerCase() const;

    // Case. Bytes from 192 up are folded as Latin-1 letters, so these are not for UTF-8 beyond ASCII.

    void toLowerCase();
    void toUpperCase();

    /// Words begin after blanks, TABs, LFs and hyphens.
    void capitalizeWords();

    // Numbers, read as "base/Numbers.h" describes

    int intValue() const;
    double doubleValue() const;
    static int parseHex(const char* digits);

    /// The result lasts until the calling thread's next call.
    static const char* formatInt(std::int64_t value);

    // Edits of the content. One that looks for a byte changes nothing when it is absent.

    /// Nothing unless the whole range exists.
    void removeChunk(std::ptrdiff_t start, std::ptrdiff_t count);
    void shorten(std::ptrdiff_t count);
    void removeChar(char c) { removeCharFrom(c, 0); }
    void removeCharFrom(char c, std::ptrdiff_t start);

    /// Drops the first `c` and all that follows.
    void chopAtChar(char c);
    void removeUpToChar(char c, bool dropChar);
    void truncateAtLastChar(char c, bool dropChar);
    void replaceChar(char from, char to);
    void replaceAnyOf(std::string_view set, char to);
    void replaceAnyOf5(const std::array<char, 5>& set, char to) { replaceAnyOf({set.data(), set.size()}, to); }
    void replaceAnyOf10(const std::array<char, 10>& set, char to) { replaceAnyOf({set.data(), set.size()}, to); }
    void replaceAnyOf20(const std::array<char, 20>& set, char to) { replaceAnyOf({set.data(), set.size()}, to); }
    void replaceNulsWithBlanks() { replaceChar('\0', ' '); }

    /// Drops the bytes below 32, except TAB, LF and CR.
    void removeControlChars();

    /// Keeps what follows the last `/` or `\`.
    void stripDirectory();

    // White space and line ends. Trimming keeps nothing beyond the text.

    void trimSpaceTab();
    void trimWhitespace();
    void trimRight();

    /// Trims hyphens, asterisks, slashes, at signs and both kinds of quote.
    void trimPunctuation();

    /// Each run of blanks, TABs, CRs and LFs becomes one blank, at the ends too.
    void collapseWhitespace();

    /// A lone CR is dropped by `toCRLF` and kept by `toLF`.
    void toCRLF();
    void toLF();

    /// Puts `count` copies of `c` at the start and after every LF.
    void indent(char c, std::ptrdiff_t count);

    // Replacing. The text is searched once, from the left; an empty pattern occurs nowhere. The counts are of
    // occurrences, and when there is one, nothing beyond the text is kept.

    /// False when `from` does not occur. A null `to` changes nothing.
    bool replaceFirst(const char* from, const char* to);
    std::size_t replaceAll(const char* from, const char* to);
    std::size_t replaceAllWithChar(const char* from, char to);
    std::size_t replaceAllNoCase(const char* from, const char* to);

    /// These edit each occurrence of `pattern`, found ignoring case.
    std::size_t removeCharInMatches(const char* pattern, char c);
    std::size_t replaceCharInMatches(const char* pattern, char from, char to);

    // Splitting. Tokens are appended to `out`; an empty buffer has none.

    /// Empty tokens count. With `quotes` nothing splits between double quotes, and with `backslash` nothing splits
    /// after one; the quotes and backslashes stay in the tokens.
    void split(ExtPtrArray<StringBuffer>& out, char delimiter, bool quotes, bool backslash) const;
    void splitOnAnyOf(ExtPtrArray<StringBuffer>& out, const char* delimiters, bool quotes, bool backslash) const;

    /// Skips empty tokens, and drops the rest after `maxParts` of them (at least one). An empty separator splits
    /// nothing.
    void splitOnString(const StringBuffer& separator, ExtPtrArray<StringBuffer>& out, std::ptrdiff_t maxParts) const;

    /// Words between white space, with each delimiter as a token of its own; quotes and backslashes protect as in
    /// `split`. Only the last token can be empty.
    void tokenize(ExtPtrArray<StringBuffer>& out, const char* delimiters) const;
    void tokenizeDefault(ExtPtrArray<StringBuffer>& out) const { tokenize(out, "*;(){}&+=[],!~"); }

    /// Reads `name = value`. Both are trimmed, and the value loses a double quote at either end.
    void splitNameValue(StringBuffer& name, StringBuffer& value) const;

    // English nouns in lower case, by rule of thumb

    void toPlural();
    void toSingular();

    // XML and entities: see "base/XmlEscaping.h" and "base/Entities.h"

    /// Escapes `<`, `>`, and each `&` that starts neither a known entity nor a complete numeric reference.
    void escapeXmlKeepEntities();

    /// These two concern `&`, `<`, `>` and the double quote.
    void escapeXmlChars();
    void unescapeXmlChars();
    void unescapeLtGtAmp();

    /// For Windows-1252 text.
    void decodeEntities();
    void encodeEntities();

    void decodeEntitiesUtf8();

    void appendXmlEscaped(const char* text) { appendXmlEscaped(viewOf(text)); }
    void appendXmlEscaped(std::string_view bytes, XmlEscaping rules = {}) { appendEscapedXml(content(), bytes, rules); }

    /// Stops at a NUL.
    void appendXmlEscapedN(std::string_view bytes) { appendXmlEscaped(bytes.substr(0, bytes.find('\0'))); }

    /// Element content: a CDATA section when `value` holds a LF or a TAB and fits into one, else escaped.
    void appendXmlValue(const char* value);

    /// Each of these ends its line with a LF. `attributes` may be null.
    void appendStartTag(const char* name, const ExtPtrArray<StringPair>* attributes);
    void appendEndTag(const char* name);
    void appendElement(const char* name, const ExtPtrArray<StringPair>* attributes, const char* value);

    // Conversion, defined in "foundation/StringBufferConversions.cpp". What a code page lacks is left out.

    /// UTF-16 text, converted to ANSI.
    explicit StringBuffer(const BSTR& units);
    explicit StringBuffer(std::u16string_view units);

    void convertEncoding(int fromCodePage, int toCodePage);
    void convertUtf8ToAnsi();
    void convertAnsiToUtf8();
    void convertToAnsi(int fromCodePage);
    void convertFromAnsi(int toCodePage);
    void convertToOem(int fromCodePage);
    void convertFromOem(int toCodePage);

    /// These replace the content of `out` with UTF-16LE.
    void ansiToUtf16(DataBuffer& out) const;
    void utf8ToUtf16(DataBuffer& out) const;

    /// Stops at a NUL.
    void appendWideAsAnsi(std::u16string_view units);
    void appendWideAsUtf8(const char16_t* units);
    static std::string createAnsiFromWide(std::u16string_view units);

    void appendDataBuffer(const DataBuffer& bytes);

    /// Appends to `out` the bytes that the content spells in hexadecimal. Other characters give arbitrary bytes.
    void hexDecodeTo(DataBuffer& out) const;

    void logState(LogBase& log) const;

    // Automation values, defined in "foundation/BufferAutomation.cpp". The content is ANSI unless named otherwise.

    void appendBstr(const BSTR& units);
    void appendSafeArray(const SAFEARRAY& array);

    /// A string, an array's raw data or an object's default value; nothing for any other kind.
    void appendVariant(const VARIANT& value);

    BSTR createBstr() const;
    BSTR createBstrFromUtf8() const;
    static BSTR createBstrFromAnsi(const char* text);
    void toVariant(VARIANT& out) const;

    // Files, defined in "foundation/StringBufferFiles.cpp"

    /// Appends the file's bytes; nothing on failure. Content that then begins with a byte-order mark becomes UTF-8
    /// without one, unless it is nothing but the mark of UTF-8.
    [[nodiscard]] bool loadFromFile(const XString& path, LogBase& log);
    [[nodiscard]] bool loadFromFileAnsi(const char* path, LogBase& log);

    /// As `loadFromFile`, but "file:///a/b" also names "/a/b". Null on failure.
    static std::unique_ptr<StringBuffer> createFromFile(const XString& path, LogBase& log);
    static std::unique_ptr<StringBuffer> createFromFile(const char* utf8Path, LogBase& log);

    [[nodiscard]] bool saveToFileUtf8(const char* path, LogBase& log) const;
    [[nodiscard]] bool saveToFileAnsi(const char* path, LogBase& log) const;

private:
    std::string& content() {
        m_validity.check();
        return m_content;
    }

    const std::string& content() const {
        m_validity.check();
        return m_content;
    }

    ValidityMark<170> m_validity;
    std::string m_content;
};

} // namespace Zandrel
