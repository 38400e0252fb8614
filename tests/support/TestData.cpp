/*
 * Converts test data between bytes and hex text, and makes long inputs that come out the same on
 * each run.
 */
#include "support/TestData.h"

#include "base/Ascii.h"

#include <random>

namespace Zandrel::test {

std::string toHex(ByteView bytes) {
    std::string digits;
    for (const std::uint8_t byte : bytes) {
        digits += ascii::kLowerHexDigits[byte >> 4];
        digits += ascii::kLowerHexDigits[byte & 0xF];
    }
    return digits;
}

std::string toHex(std::string_view bytes) {
    return toHex(asBytes(bytes));
}

std::string fromHex(std::string_view digits) {
    std::string bytes;
    // Blanks may stand between pairs but not inside one: "0a 1B" gives the bytes 0x0A and 0x1B,
    // while an odd last digit makes substr(2) throw std::out_of_range.
    for (digits = ascii::trimLeft(digits); !digits.empty(); digits = ascii::trimLeft(digits.substr(2)))
        bytes += static_cast<char>(std::stoi(std::string(digits.substr(0, 2)), nullptr, 16));
    return bytes;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    // Each byte keeps the low eight bits of one draw.
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace Zandrel::test
