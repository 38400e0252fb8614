#pragma once

#include "base/Ascii.h"
#include "base/Utf8.h"

#include <cstring>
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

/// Reads one of the five entities of XML.
constexpr XmlEntity xmlEntityAt(std::string_view text) {
    if (text.starts_with("&lt;"))
        return {4, '<'};
    if (text.starts_with("&gt;"))
        return {4, '>'};
    if (text.starts_with("&amp;"))
        return {5, '&'};
    if (text.starts_with("&quot;"))
        return {6, '"'};
    return text.starts_with("&apos;") ? XmlEntity{6, '\''} : XmlEntity{};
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
