#pragma once

#include "base/Ascii.h"
#include "base/Utf8.h"
#include "base/WordBytes.h"
#include "platform/Endian.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

/// What the XML escaper and the entity decoder share: reading a character reference, and replacing them all.
/// Each `text` that is read begins at an `&`, which is not looked at again.
namespace Zandrel::references {

/// The name between the `&` and a `;`; empty when there is none, or it is longer than any that we know.
constexpr std::string_view nameAt(std::string_view text) {
    constexpr std::size_t kLongestName = 6;
    const std::string_view window = text.substr(1, kLongestName + 1);
    const std::size_t end = window.find(';');
    return end == std::string_view::npos ? std::string_view() : window.substr(0, end);
}

struct XmlEntity {
    std::size_t size = 0; ///< of the whole reference; 0 when there is none
    char character = 0;
};

/// The four bytes of `reference` as one word, in the order of `loadLittle`.
constexpr std::uint32_t wordOf(std::string_view reference) {
    std::uint32_t word = 0;
    for (std::size_t at = reference.size(); at-- > 0;)
        word = (word << 8) | static_cast<unsigned char>(reference[at]);
    return word;
}

/// Reads one of the five entities of XML. The angle brackets of escaped markup come most often, and are told by one
/// comparison of four bytes each; the second letters tell the others apart, but for "amp" and "apos".
inline XmlEntity xmlEntityAt(std::string_view text) {
    constexpr std::uint32_t kLessThan = wordOf("&lt;");
    constexpr std::uint32_t kGreaterThan = wordOf("&gt;");
    if (text.size() >= sizeof(std::uint32_t)) {
        const auto word = loadLittle<std::uint32_t>(text.data());
        if (word == kLessThan)
            return {sizeof word, '<'};
        if (word == kGreaterThan)
            return {sizeof word, '>'};
    }
    const auto entity = [text](std::string_view reference, char character) {
        return text.starts_with(reference) ? XmlEntity{reference.size(), character} : XmlEntity{};
    };
    switch (text.size() < 2 ? '\0' : text[1]) {
    case 'l': return entity("&lt;", '<');
    case 'g': return entity("&gt;", '>');
    case 'q': return entity("&quot;", '"');
    case 'a': return text.size() > 2 && text[2] == 'm' ? entity("&amp;", '&') : entity("&apos;", '\'');
    default: return {};
    }
}

/// Copies `text` to `out` up to its first `&`, and returns how many bytes that is. Sixteen bytes (where the processor
/// compares that many at once) or eight are looked at and copied at a time, since most references are further apart.
inline std::size_t copyUntilReference(std::string_view text, char* out) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i ampersands = _mm_set1_epi8('&');
    for (; text.size() - at >= sizeof(__m128i); at += sizeof(__m128i)) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ampersands)));
        if (found != 0)
            return at + static_cast<std::size_t>(std::countr_zero(found));
    }
#else
    for (; text.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        const auto word = loadLittle<std::uint64_t>(text.data() + at);
        std::memcpy(out + at, &word, sizeof word);
        const std::uint64_t ampersands = wordbytes::zeroBytes(word ^ wordbytes::spread('&'));
        if (ampersands != 0)
            return at + static_cast<std::size_t>(std::countr_zero(ampersands)) / 8;
    }
#endif
    for (; at < text.size() && text[at] != '&'; ++at)
        out[at] = text[at];
    return at;
}

/// Whether XML 1.0 can hold the character, raw or as a reference: a parser refuses a whole document for any other.
constexpr bool isXmlCharacter(char32_t value) {
    return value == '\t' || value == '\n' || value == '\r' || (value >= 0x20 && value <= 0xD7FF) ||
           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= utf8::kMaxCodePoint);
}

struct Number {
    /// False for zero, a surrogate, a number beyond Unicode, and no reference at all.
    constexpr bool isCharacter() const {
        return value != 0 && value <= utf8::kMaxCodePoint && !utf8::isSurrogate(value);
    }

    constexpr bool isXmlCharacter() const { return references::isXmlCharacter(value); }

    std::size_t size = 0; ///< of the whole reference; 0 when there is none
    char32_t value = 0;   ///< stops growing just above the last code point
    bool terminated = false;
};

/// Reads "&#" and decimal digits for base 10, "&#x" and hexadecimal ones for base 16, then a `;` if there is one.
constexpr Number numberAt(std::string_view text, int base) {
    const std::string_view prefix = base == 16 ? "&#x" : "&#";
    if (!text.substr(1).starts_with(prefix.substr(1)))
        return {};
    char32_t value = 0;
    std::size_t end = prefix.size();
    for (; end < text.size(); ++end) {
        const int digit = ascii::hexValue(text[end]);
        if (digit < 0 || digit >= base)
            break;
        value = std::min<char32_t>(value * base + digit, utf8::kMaxCodePoint + 1);
    }
    if (end == prefix.size())
        return {};
    const bool terminated = text.substr(end).starts_with(';');
    return {terminated ? end + 1 : end, value, terminated};
}

/// Calls `decode(rest, out)` at each `&` of `text`. It returns the size of the reference that `rest` begins with, or 0
/// to leave the `&` alone. For a reference it writes the character, which is never longer, at `out` and advances `out`,
/// having finished with `rest`: the text is rewritten in place. What it writes is not read again.
template <class Decoder>
void replaceAll(std::string& text, Decoder decode) {
    const std::size_t first = text.find('&');
    if (first == std::string::npos)
        return;
    char* out = text.data() + first;
    for (std::string_view rest = std::string_view(text).substr(first); !rest.empty();) {
        const std::size_t consumed = decode(rest, out);
        rest.remove_prefix(consumed);
        const std::size_t plain = std::min(rest.find('&', consumed == 0 ? 1 : 0), rest.size());
        if (out != rest.data())
            std::memmove(out, rest.data(), plain);
        out += plain;
        rest.remove_prefix(plain);
    }
    text.resize(out - text.data());
}

} // namespace Zandrel::references
