#include "base/Numbers.h"

#include "base/Ascii.h"

#include <charconv>
#include <limits>
#include <utility>

namespace Zandrel {
namespace {

struct SignedText {
    bool negative;
    std::string_view magnitude;
};

SignedText splitSign(std::string_view text) {
    text = ascii::trimLeft(text, " \t\r\n\v\f");
    const bool negative = text.starts_with('-');
    return {negative, text.substr(negative || text.starts_with('+') ? 1 : 0)};
}

template <class Integer>
Integer readSaturating(SignedText number, int base) {
    using Limits = std::numeric_limits<Integer>;
    const std::string_view digits = number.magnitude;
    std::uint64_t magnitude = 0;
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base).ec;
    if (error == std::errc::result_out_of_range || magnitude > static_cast<std::uint64_t>(Limits::max()))
        return number.negative ? Limits::min() : Limits::max();
    const auto value = static_cast<Integer>(magnitude);
    return number.negative ? -value : value;
}

/// Of a number that no double can hold: whether it is too large rather than too small.
bool isHuge(std::string_view number) {
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const auto pointAt = static_cast<std::int64_t>(std::min(number.find('.'), exponentAt));
    const auto firstDigitAt = static_cast<std::int64_t>(number.find_first_not_of("0."));
    const std::int64_t exponent = exponentAt < number.size() ? leadingInt64(number.substr(exponentAt + 1)) : 0;
    return exponent > firstDigitAt - pointAt;
}

} // namespace

int leadingInt(std::string_view text) {
    return readSaturating<int>(splitSign(text), 10);
}

std::int64_t leadingInt64(std::string_view text) {
    return readSaturating<std::int64_t>(splitSign(text), 10);
}

int leadingHex(std::string_view text) {
    SignedText number = splitSign(text);
    if (ascii::startsWithNoCase(number.magnitude, "0x"))
        number.magnitude.remove_prefix(2);
    const bool negative = std::exchange(number.negative, false);
    const auto bits = readSaturating<std::uint32_t>(number, 16);
    return static_cast<int>(negative ? 0U - bits : bits);
}

double leadingDouble(std::string_view text) {
    const auto [negative, digits] = splitSign(text);
    if (digits.empty() || !(ascii::isDigit(digits.front()) || digits.front() == '.'))
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range)
        value = isHuge({digits.data(), end}) ? std::numeric_limits<double>::max() : 0;
    return negative ? -value : value;
}

std::string hexText(std::uint64_t number) {
    char digits[2 * sizeof number];
    return {digits, std::to_chars(digits, std::end(digits), number, 16).ptr};
}

} // namespace Zandrel
