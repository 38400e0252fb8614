#pragma once

#include "platform/Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

class DataBuffer;
class StringBuffer;

/// The content encodings of MIME: base64 and quoted-printable (RFC 2045), and encoded words (RFC 2047).
///
/// An object holds only the line width; whatever does not break lines is static. An encoder appends to `out`, which
/// must not hold its input, and writes nothing for empty input. Bytes that are returned as a `std::string` may hold
/// NULs, and are followed by a NUL that is not counted.
class ContentCoding {
public:
    /// Sets the width of base64 and quoted-printable lines, 72 at first. Anything below 10 counts as 10.
    void setLineWidth(int width);

    // Base64

    /// An upper bound of the size of `encodeBase64`'s text for `byteCount` bytes, with a final NUL.
    std::size_t computeEncodedSize(std::size_t byteCount) const;

    /// Writes lines of the line width rounded up to a multiple of four, each ended by CR LF.
    /// Data that fills its last line exactly is followed by an empty line.
    void encodeBase64(ByteView data, StringBuffer& out) const;
    std::string encodeBase64Alloc(ByteView data) const;

    /// Three forms of base64 without any line break.
    static void encodeBase64NoCrlf(ByteView data, StringBuffer& out);
    static std::string encodeBase64NoCrlfAlloc(ByteView data);
    static std::string encodeBase64Raw(ByteView data);

    /// The lenient decoder: skips white space, stops at the first `=` or NUL, and takes any other character for a
    /// digit.
    static std::string decodeBase64(std::string_view text);

    /// As `decodeBase64`, but gives nothing when it meets a character outside the alphabet.
    [[nodiscard]] static std::optional<std::string> decodeBase64Strict(std::string_view text);

    /// Replaces the content of `out` by the strict decoding. On failure `out` is unchanged.
    [[nodiscard]] static bool decodeBase64ToDb(std::string_view text, DataBuffer& out);

    /// Appends what precedes the first character outside the alphabet. `out` must not hold `text`.
    static void decodeBase64UntilInvalid(std::string_view text, DataBuffer& out);

    /// Appends the lenient decoding.
    static void decodeBase64ToSb(StringBuffer& out, const char* text);

    /// A rough test: all before the first `=` or NUL is white space or lies between `+` and `z`.
    /// False for a view of a null pointer.
    static bool isBase64(std::string_view text);

    // Quoted-printable

    /// Only CR LF counts as a line break. A full stop and the F of "From " are escaped at the start of a line.
    void encodeQuotedPrintable(ByteView data, StringBuffer& out) const;
    std::string encodeQuotedPrintableAlloc(ByteView data) const;

    /// Decodes up to the first NUL. Line ends come out as CR LF, and a malformed escape is copied.
    static std::string decodeQuotedPrintable(std::string_view text);

    /// Replaces the content of `out`. False, with `out` unchanged, when nothing precedes the first NUL.
    [[nodiscard]] static bool decodeQuotedPrintableToDb(std::string_view text, DataBuffer& out);

    // Encoded words. `data` is text in the character set that `charset` names; a null `charset` writes no word.

    /// The payload of a Q word.
    static std::string encodeQ(ByteView data);

    /// Drops what no payload may hold: control characters, blanks and `?`. A malformed escape is copied.
    static std::string decodeQ(std::string_view text);

    static void encodeBWord(ByteView data, const char* charset, StringBuffer& out);
    static void encodeQWord(ByteView data, const char* charset, StringBuffer& out);

    /// Writes a long value as several words with CR LF TAB between them, never cutting a character.
    /// A value in an unknown character set is read as UTF-8, and one in a known set that cannot be converted is not
    /// folded.
    static void encodeBWordsFolded(ByteView data, const char* charset, StringBuffer& out);
    static void encodeQWordsFolded(ByteView data, const char* charset, StringBuffer& out);

    /// Writes one word, B or Q as is customary for the character set. A value that looks encoded already is copied.
    static void encodeWordByCharset(ByteView data, const char* charset, StringBuffer& out);

    /// Replace each encoded word, each B word or each Q word of `text` by its UTF-8 text. A word in a character set
    /// that cannot be converted is replaced by its bytes. All other text stays, also the white space between two words.
    static void decodeWordsToUtf8(StringBuffer& text);
    static void decodeBWordsToUtf8(StringBuffer& text);
    static void decodeQWordsToUtf8(StringBuffer& text);

    /// As `decodeWordsToUtf8`, for address lists: a comma that comes out of a word is written as `kCommaStandIn`.
    static void decodeWordsToUtf8CommaSafe(StringBuffer& text, bool& replacedComma);
    static constexpr const char* kCommaStandIn = "_COMMA_";

    /// Append `text` with each encoded word, each B word or each Q word replaced by its bytes, unconverted.
    static void decodeWords(const StringBuffer& text, DataBuffer& out);
    static void decodeBWords(const StringBuffer& text, DataBuffer& out);
    static void decodeQWords(const StringBuffer& text, DataBuffer& out);

private:
    std::size_t m_lineWidth = 72;
};

} // namespace Zandrel
