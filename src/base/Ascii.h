#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// Character classes and text searches that know ASCII only, whatever the locale.
namespace Zandrel::ascii {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kWhitespace = " \t\r\n";
constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isLetter(char c) {
    return isLower(c) || isUpper(c);
}
constexpr bool isLetterOrDigit(char c) {
    return isLetter(c) || isDigit(c);
}
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool isWhitespace(char c) {
    return isBlank(c) || c == '\r' || c == '\n';
}
constexpr char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The value of a hexadecimal digit of either case, or -1.
constexpr int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    const char lower = toLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// Two of `digits` for each byte, the high one first.
inline std::string toHex(std::string_view bytes, std::string_view digits) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    return hex;
}

constexpr bool is7bit(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char byte) { return byte < 0x80; });
}

/// A set of bytes that answers in constant time.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view members) {
        for (const unsigned char byte : members)
            m_words[byte / 64] |= std::uint64_t{1} << byte % 64;
    }

    constexpr bool contains(char c) const {
        const auto byte = static_cast<unsigned char>(c);
        return (m_words[byte / 64] >> byte % 64 & 1) != 0;
    }

private:
    std::array<std::uint64_t, 4> m_words{};
};

/// The byte that the two hexadecimal digits at the start of `text` spell, or -1 when there are not two.
constexpr int hexPairValue(std::string_view text) {
    if (text.size() < 2 || hexValue(text[0]) < 0 || hexValue(text[1]) < 0)
        return -1;
    return hexValue(text[0]) * 16 + hexValue(text[1]);
}

/// Appends `marker` and the two upper-case hexadecimal digits of `byte`, as in "%2F" and "=E9".
inline void appendHexEscape(std::string& out, char marker, char byte) {
    const auto value = static_cast<unsigned char>(byte);
    out += {marker, kUpperHexDigits[value >> 4], kUpperHexDigits[value & 15]};
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return toLower(x) == toLower(y); });
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

/// As `std::string_view::find`, ignoring case.
constexpr std::size_t findNoCase(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    for (std::size_t at = from; at <= text.size() && pattern.size() <= text.size() - at; ++at) {
        if (startsWithNoCase(text.substr(at), pattern))
            return at;
    }
    return std::string_view::npos;
}

constexpr std::string_view trimLeft(std::string_view text, std::string_view set) {
    return text.substr(std::min(text.find_first_not_of(set), text.size()));
}

constexpr std::string_view trimRight(std::string_view text, std::string_view set) {
    return text.substr(0, text.find_last_not_of(set) + 1);
}

constexpr std::string_view trim(std::string_view text, std::string_view set) {
    return trimRight(trimLeft(text, set), set);
}

/// Without a set, these trim white space.
constexpr std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && isWhitespace(text.front()))
        text.remove_prefix(1);
    return text;
}

constexpr std::string_view trimRight(std::string_view text) {
    while (!text.empty() && isWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view trim(std::string_view text) {
    return trimRight(trimLeft(text));
}

/// A NUL-terminated string without the white space round it; null reads as empty.
constexpr std::string_view trimmed(const char* text) {
    return text ? trim(text) : std::string_view();
}

inline std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), toLower);
    return lower;
}

} // namespace Zandrel::ascii
