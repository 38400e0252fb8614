#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

// Lenient readers of the number at the start of a text, whatever the locale. White space and a sign may come first
// and anything may follow. No number reads as 0, and one that is too large as the type's nearest limit.
namespace Zandrel {

int leadingInt(std::string_view text);
std::int64_t leadingInt64(std::string_view text);

/// Digits of either case, with or without "0x", read as an unsigned 32-bit number whose bits the result keeps:
/// "ffffffff" is -1, and so is anything larger. A minus sign negates modulo 2^32.
int leadingHex(std::string_view text);

/// Decimal, with an optional fraction and exponent. Words such as "information" are not numbers.
double leadingDouble(std::string_view text);

/// The other way: lower-case hexadecimal digits, without leading zeros.
std::string hexText(std::uint64_t number);

/// The sum, or the limit of `int` that it would pass.
constexpr int saturatingAdd(int a, int b) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

} // namespace Zandrel
