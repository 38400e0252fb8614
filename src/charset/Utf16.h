#pragma once

#include <cstddef>
#include <string_view>

/// Characters above U+FFFF take two UTF-16 units: a high surrogate, then a low one.
namespace Zandrel::utf16 {

constexpr char32_t kFirstPaired = 0x10000;
constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;

constexpr bool isHighSurrogate(char16_t unit) {
    return (unit & 0xFC00) == kFirstHighSurrogate;
}

constexpr bool isLowSurrogate(char16_t unit) {
    return (unit & 0xFC00) == kFirstLowSurrogate;
}

/// How many units the first character of `units` takes. A surrogate without its partner counts as a character.
constexpr std::size_t characterLength(std::u16string_view units) {
    return units.size() >= 2 && isHighSurrogate(units[0]) && isLowSurrogate(units[1]) ? 2 : 1;
}

constexpr char32_t combine(char16_t high, char16_t low) {
    return kFirstPaired + (char32_t{high} - kFirstHighSurrogate) * 0x400 + (char32_t{low} - kFirstLowSurrogate);
}

/// Writes a code point at `units`, which has room for it, and gives the number of units.
constexpr std::size_t encode(char32_t codePoint, char16_t* units) {
    if (codePoint < kFirstPaired) {
        units[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    units[0] = static_cast<char16_t>(kFirstHighSurrogate + (codePoint - kFirstPaired) / 0x400);
    units[1] = static_cast<char16_t>(kFirstLowSurrogate + codePoint % 0x400);
    return 2;
}

} // namespace Zandrel::utf16
