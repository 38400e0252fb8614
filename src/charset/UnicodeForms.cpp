#include "charset/UnicodeForms.h"

#include "base/DataBuffer.h"
#include "base/Utf8.h"
#include "base/WordBytes.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/EncodingUtf16.h"
#include "charset/EncodingUtf8.h"
#include "platform/Endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace Zandrel {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLargestFourByteValue = 0x1FFFFF;

/// Hands each character of `text` to `visit`. False at the first that is illegal or cut off.
template <class Visitor>
bool forEachCharacter(ByteView text, Visitor visit) {
    while (!text.empty()) {
        char32_t codePoint = text.front();
        const int length = codePoint < 0x80 ? 1 : EncodingUtf8::decodeChar(text, codePoint);
        if (length < 0)
            return false;
        visit(codePoint);
        text = text.subspan(static_cast<std::size_t>(length));
    }
    return true;
}

bool utf8ToUtf32(ByteView text, DataBuffer& out, void (*store)(void*, std::uint32_t)) {
    return forEachCharacter(text, [&](char32_t codePoint) {
        store(out.room(sizeof codePoint).data(), codePoint);
        out.commit(sizeof codePoint);
    });
}

/// The length that a lead byte announces, be it legal or not.
std::size_t announcedLength(std::uint8_t lead) {
    constexpr int kLongestEver = 6;
    return static_cast<std::size_t>(std::clamp(std::countl_one(lead), 1, kLongestEver));
}

/// Whether a word holds a byte above ASCII.
constexpr bool endsAscii(std::uint64_t word) {
    return (word & wordbytes::kHighBits) != 0;
}

#if defined(__SSE2__)
/// Sixty-four bytes from `at`, four times the sixteen that the processor compares at once: the sign bit of a byte of
/// the result is set if one of them that it stands for is above ASCII.
__m128i asciiEnds(const std::uint8_t* at) {
    const auto* lanes = reinterpret_cast<const __m128i*>(at);
    const __m128i first = _mm_loadu_si128(lanes);
    const __m128i second = _mm_loadu_si128(lanes + 1);
    const __m128i third = _mm_loadu_si128(lanes + 2);
    const __m128i fourth = _mm_loadu_si128(lanes + 3);
    return _mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth));
}

/// How many bytes at the start of `text` are in whole blocks of sixty-four that hold only ASCII: the first byte that
/// is not is in the next block. Two blocks are looked at together while the text is long, as almost all of it is
/// mostly ASCII.
std::size_t asciiBlocksLength(ByteView text) {
    constexpr std::size_t kBlock = 4 * sizeof(__m128i);
    std::size_t count = 0;
    for (; text.size() - count >= 2 * kBlock; count += 2 * kBlock) {
        const std::uint8_t* at = text.data() + count;
        if (_mm_movemask_epi8(_mm_or_si128(asciiEnds(at), asciiEnds(at + kBlock))) != 0)
            break;
    }
    for (; text.size() - count >= kBlock; count += kBlock) {
        if (_mm_movemask_epi8(asciiEnds(text.data() + count)) != 0)
            break;
    }
    return count;
}
#endif

/// The number of ASCII bytes at the start; counted in blocks where the processor compares many bytes at once, then
/// four words at a time and a word at a time.
std::size_t asciiPrefix(ByteView text) {
    constexpr std::size_t kWords = 4;
    std::size_t count = 0;
#if defined(__SSE2__)
    count = asciiBlocksLength(text);
#endif
    for (std::uint64_t words[kWords]; text.size() - count >= sizeof words; count += sizeof words) {
        std::memcpy(words, text.data() + count, sizeof words);
        if (endsAscii(words[0] | words[1] | words[2] | words[3]))
            break;
    }
    for (std::uint64_t word = 0; text.size() - count >= sizeof word; count += sizeof word) {
        std::memcpy(&word, text.data() + count, sizeof word);
        if (endsAscii(word))
            break;
    }
    while (count < text.size() && text[count] < 0x80)
        ++count;
    return count;
}

/// Where the UTF-8 that `isValidUtf8` takes ends at the start of `text`: at its end, or at the first character that
/// is ill-formed. Most text is mostly ASCII, which is passed over in words.
std::size_t validUtf8Prefix(ByteView text) {
    for (std::size_t at = 0;;) {
        at += asciiPrefix(text.subspan(at));
        if (at == text.size())
            return at;
        char32_t codePoint = 0;
        const int length = EncodingUtf8::decodeChar(text.subspan(at), codePoint);
        if (length < 0 || utf8::isSurrogate(codePoint))
            return at;
        at += static_cast<std::size_t>(length);
    }
}

/// The length of the longest start of `bytes` that could begin a well-formed character, at least 1: what the Unicode
/// standard's practice for ill-formed UTF-8, which browsers follow, replaces by one U+FFFD.
std::size_t maximalSubpart(ByteView bytes) {
    struct Lead {
        std::uint8_t first, last; ///< the range of the lead bytes
        std::uint8_t low, high;   ///< the range of the byte after them
        std::size_t length;
    };
    static constexpr Lead kLeads[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    const auto lead =
        std::ranges::find_if(kLeads, [&](const Lead& l) { return bytes[0] >= l.first && bytes[0] <= l.last; });
    if (lead == std::end(kLeads) || bytes.size() < 2 || bytes[1] < lead->low || bytes[1] > lead->high)
        return 1;
    std::size_t length = 2;
    while (length < lead->length && length < bytes.size() && utf8::isContinuation(bytes[length]))
        ++length;
    return length;
}

/// Whether any byte above ASCII in `text` is part of a well-formed character: then the text was meant as UTF-8.
bool holdsUtf8AboveAscii(ByteView text) {
    for (ByteView rest = text;;) {
        const std::size_t valid = validUtf8Prefix(rest);
        if (asciiPrefix(rest.first(valid)) < valid)
            return true;
        if (valid == rest.size())
            return false;
        rest = rest.subspan(valid);
        rest = rest.subspan(maximalSubpart(rest));
    }
}

} // namespace

std::string withIllFormedUtf8Replaced(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string repaired;
    for (ByteView rest = asBytes(text);;) {
        const std::size_t valid = validUtf8Prefix(rest);
        repaired.append(asText(rest.first(valid)));
        if (valid == rest.size())
            return repaired;
        rest = rest.subspan(valid);
        rest = rest.subspan(maximalSubpart(rest));
        repaired.append(kReplacement);
    }
}

std::string utf8OfMislabelledText(std::string_view text) {
    if (holdsUtf8AboveAscii(asBytes(text)))
        return withIllFormedUtf8Replaced(text);
    DataBuffer utf8;
    EncodingConvert().convert(codepage::kWindows1252, codepage::kUtf8, asBytes(text), utf8);
    return std::string(utf8.text());
}

bool isValidUtf8(std::string_view text) {
    return validUtf8Prefix(asBytes(text)) == text.size();
}

std::size_t asciiLength(std::string_view text) {
    return asciiPrefix(asBytes(text));
}

bool utf_isLegalUtf8(ByteView sequence) {
    char32_t codePoint = 0;
    return !sequence.empty() && std::cmp_equal(EncodingUtf8::decodeChar(sequence, codePoint), sequence.size());
}

std::size_t utf_utf8SequenceLength(ByteView bytes) {
    if (bytes.empty())
        return 0;
    const std::size_t length = announcedLength(bytes.front());
    if (bytes.size() < length)
        return std::ranges::all_of(bytes.subspan(1), utf8::isContinuation) ? bytes.size() : 1;
    return utf_isLegalUtf8(bytes.first(length)) ? length : 1;
}

bool utf_utf8ToUtf16(ByteView text, DataBuffer& out) {
    std::u16string units(text.size() + 1, u'\0');
    const auto decoded = EncodingUtf8().decode(text, text.size(), units.data());
    out.appendUtf16({units.data(), decoded.written});
    return decoded.read == text.size();
}

bool utf_utf8ToUtf32Le(ByteView text, DataBuffer& out) {
    return utf8ToUtf32(text, out, storeLittle<std::uint32_t>);
}

bool utf_utf8ToUtf32Be(ByteView text, DataBuffer& out) {
    return utf8ToUtf32(text, out, storeBig<std::uint32_t>);
}

bool utf_utf16ToUtf8(ByteView text, DataBuffer& out) {
    std::u16string units(text.size() + 1, u'\0');
    units.resize(EncodingUtf16().decode(text, text.size(), units.data()).written);
    out.appendWith(units.size() * EncodingBase::kMaxBytesPerUnit,
                   [&](ByteSpan room) { return EncodingUtf8().encode(units, room.data()).written; });
    return text.empty() || !units.empty();
}

bool utf_utf32ToUtf8(ByteView text, DataBuffer& out) {
    for (ByteView rest = text; rest.size() >= sizeof(char32_t); rest = rest.subspan(sizeof(char32_t))) {
        const char32_t value = loadLittle<std::uint32_t>(rest.data());
        EncodingUtf8::encodeChar(value <= kLargestFourByteValue ? value : kReplacementCharacter, out);
    }
    return text.empty() || text.size() >= sizeof(char32_t);
}

} // namespace Zandrel
