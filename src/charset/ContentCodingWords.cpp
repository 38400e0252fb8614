#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/ContentCoding.h"
#include "charset/EncodingConvert.h"
#include "charset/Utf16.h"
#include "platform/Endian.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::string_view kWordStart = "=?";
constexpr std::string_view kWordEnd = "?=";
constexpr std::string_view kFold = "\r\n\t";

struct WordKind {
    std::string_view marker; ///< between the charset and the payload
    std::string (*encode)(ByteView);
    std::string (*decode)(std::string_view);
    std::size_t foldFrom;     ///< the size in bytes from which a value is folded
    std::size_t unitsPerWord; ///< UTF-16 units in each word of a folded value
};

constexpr WordKind kB{"?B?", ContentCoding::encodeBase64Raw, ContentCoding::decodeBase64, 24, 12};
constexpr WordKind kQ{"?Q?", ContentCoding::encodeQ, ContentCoding::decodeQ, 35, 17};
constexpr std::size_t kMarkerSize = 3;

constexpr std::string_view kCharsetsForB[] = {
    "shift_jis",  "shift-jis",   "iso-2022-jp", "euc-jp",       "euc-kr",     "iso-2022-kr",  "gb2312",
    "hz-gb-2312", "euc-cn",      "cp-936",      "euc-tw",       "big5",       "cp-950",       "cp-932",
    "tis-620",    "windows-874", "iso-8859-9",  "windows-1254", "iso-8859-6", "windows-1256", "cp-1256",
};

// Encoding

void appendWord(const WordKind& kind, ByteView data, const char* charset, StringBuffer& out) {
    if (data.empty() || !charset)
        return;
    out.append(kWordStart);
    out.append(charset);
    out.append(kind.marker);
    out.append(kind.encode(data));
    out.append(kWordEnd);
}

/// The first `unitCount` units of UTF-16LE text, or one fewer where that would part a surrogate pair.
ByteView firstPiece(ByteView units, std::size_t unitCount) {
    const std::size_t size = 2 * unitCount;
    if (units.size() <= size)
        return units;
    const bool endsInHighSurrogate = utf16::isHighSurrogate(loadLittle<std::uint16_t>(&units[size - 2]));
    return units.first(endsInHighSurrogate ? size - 2 : size);
}

void appendFoldedWords(const WordKind& kind, ByteView data, const char* charset, StringBuffer& out) {
    const int namedPage = CharsetNaming::charsetNameToCodePage(charset);
    const int codePage = namedPage == codepage::kNone ? codepage::kUtf8 : namedPage;
    // Only a conversion tells where the characters end, so text that cannot be converted stays in one word.
    if (data.size() < kind.foldFrom || !charset || !EncodingConvert::supports(codePage))
        return appendWord(kind, data, charset, out);

    EncodingConvert converter;
    DataBuffer units;
    converter.convert(codePage, codepage::kUtf16Le, data, units);

    DataBuffer bytes;
    for (ByteView rest = units.view(); !rest.empty();) {
        const ByteView piece = firstPiece(rest, kind.unitsPerWord);
        bytes.clear();
        converter.convert(codepage::kUtf16Le, codePage, piece, bytes);
        appendWord(kind, bytes.view(), charset, out);
        rest = rest.subspan(piece.size());
        if (!rest.empty())
            out.append(kFold);
    }
}

bool looksEncoded(std::string_view value) {
    constexpr std::size_t kBytesExamined = 100;
    const std::string_view start = value.substr(0, kBytesExamined);
    return ascii::findNoCase(start, kQ.marker) != npos || ascii::findNoCase(start, kB.marker) != npos;
}

const WordKind& customaryKind(std::string_view charset) {
    const auto matches = [&](std::string_view name) { return ascii::equalsNoCase(name, charset); };
    return std::any_of(std::begin(kCharsetsForB), std::end(kCharsetsForB), matches) ? kB : kQ;
}

// Decoding

/// A text, cut round its first encoded word.
struct FoundWord {
    std::string_view before;
    std::string_view charset;
    std::string bytes;
    std::string_view after;
};

using WordFinder = std::optional<FoundWord> (*)(std::string_view text);

/// The word that starts at `start` and has its marker at `marker`, unless it never ends.
std::optional<FoundWord> readWord(const WordKind& kind, std::string_view text, std::size_t start, std::size_t marker) {
    const std::size_t charset = start + kWordStart.size();
    const std::size_t payload = marker + kMarkerSize;
    const std::size_t end = text.find(kWordEnd, payload);
    if (end == npos)
        return std::nullopt;
    return FoundWord{text.substr(0, start), text.substr(charset, marker - charset),
                     kind.decode(text.substr(payload, end - payload)), text.substr(end + kWordEnd.size())};
}

std::optional<FoundWord> findAnyWord(std::string_view text) {
    for (std::size_t start = text.find(kWordStart); start != npos; start = text.find(kWordStart, start + 1)) {
        const std::size_t marker = text.find('?', start + kWordStart.size());
        if (marker == npos || text.size() - marker < kMarkerSize)
            break;
        if (text[marker + 2] == '?')
            return readWord(ascii::toUpper(text[marker + 1]) == 'B' ? kB : kQ, text, start, marker);
    }
    return std::nullopt;
}

template <const WordKind& kKind>
std::optional<FoundWord> findWordOf(std::string_view text) {
    const std::size_t firstStart = text.find(kWordStart);
    const std::size_t marker =
        firstStart == npos ? npos : ascii::findNoCase(text, kKind.marker, firstStart + kWordStart.size());
    if (marker == npos)
        return std::nullopt;
    // The marker belongs to the nearest start, so that words of the other kind before it are left alone.
    return readWord(kKind, text, text.rfind(kWordStart, marker - kWordStart.size()), marker);
}

/// `text` with each word replaced by what `render` makes of it.
template <class Render>
std::string replaceWords(std::string_view text, WordFinder find, Render render) {
    std::string out;
    while (const std::optional<FoundWord> word = find(text)) {
        out += word->before;
        out += render(*word);
        text = word->after;
    }
    return out += text;
}

std::string rawBytes(const FoundWord& word) {
    return word.bytes;
}

/// The label "8bit", which stands for UTF-8, is among the names that are not known.
std::string utf8Text(const FoundWord& word) {
    const int codePage = CharsetNaming::charsetNameToCodePage(std::string(word.charset).c_str());
    if (!EncodingConvert::supports(codePage))
        return word.bytes;
    DataBuffer utf8;
    EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(word.bytes), utf8);
    return std::string(utf8.text());
}

} // namespace

std::string ContentCoding::encodeQ(ByteView data) {
    std::string out;
    for (const char c : asText(data)) {
        if (c == ' ')
            out += '_';
        else if (c >= '!' && c <= '~' && c != '=' && c != '?' && c != '_')
            out += c;
        else
            ascii::appendHexEscape(out, '=', c);
    }
    return out;
}

std::string ContentCoding::decodeQ(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (const int byte = c == '=' ? ascii::hexPairValue(text.substr(at + 1)) : -1; byte >= 0) {
            out += static_cast<char>(byte);
            at += 2;
        } else if (static_cast<std::uint8_t>(c) > ' ' && c != '?' && c != '\x7F') {
            out += c == '_' ? ' ' : c;
        }
    }
    return out;
}

void ContentCoding::encodeBWord(ByteView data, const char* charset, StringBuffer& out) {
    appendWord(kB, data, charset, out);
}

void ContentCoding::encodeQWord(ByteView data, const char* charset, StringBuffer& out) {
    appendWord(kQ, data, charset, out);
}

void ContentCoding::encodeBWordsFolded(ByteView data, const char* charset, StringBuffer& out) {
    appendFoldedWords(kB, data, charset, out);
}

void ContentCoding::encodeQWordsFolded(ByteView data, const char* charset, StringBuffer& out) {
    appendFoldedWords(kQ, data, charset, out);
}

void ContentCoding::encodeWordByCharset(ByteView data, const char* charset, StringBuffer& out) {
    if (looksEncoded(asText(data)))
        out.append(asText(data));
    else
        appendWord(customaryKind(viewOf(charset)), data, charset, out);
}

void ContentCoding::decodeWordsToUtf8(StringBuffer& text) {
    text.setString(replaceWords(text.text(), findAnyWord, utf8Text));
}

void ContentCoding::decodeBWordsToUtf8(StringBuffer& text) {
    text.setString(replaceWords(text.text(), findWordOf<kB>, utf8Text));
}

void ContentCoding::decodeQWordsToUtf8(StringBuffer& text) {
    text.setString(replaceWords(text.text(), findWordOf<kQ>, utf8Text));
}

void ContentCoding::decodeWordsToUtf8CommaSafe(StringBuffer& text, bool& replacedComma) {
    replacedComma = false;
    text.setString(replaceWords(text.text(), findAnyWord, [&](const FoundWord& word) {
        StringBuffer decoded(utf8Text(word));
        if (decoded.replaceAll(",", kCommaStandIn) > 0)
            replacedComma = true;
        // A comma behind a NUL is not replaced, and must not reach the address list.
        return std::string(decoded.text());
    }));
}

void ContentCoding::decodeWords(const StringBuffer& text, DataBuffer& out) {
    out.append(replaceWords(text.text(), findAnyWord, rawBytes));
}

void ContentCoding::decodeBWords(const StringBuffer& text, DataBuffer& out) {
    out.append(replaceWords(text.text(), findWordOf<kB>, rawBytes));
}

void ContentCoding::decodeQWords(const StringBuffer& text, DataBuffer& out) {
    out.append(replaceWords(text.text(), findWordOf<kQ>, rawBytes));
}

} // namespace Zandrel
