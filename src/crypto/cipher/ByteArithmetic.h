#pragma once

#include <array>
#include <cstdint>

namespace Zandrel {

/// A byte, or a word, for each value of a byte.
using ByteTable = std::array<std::uint8_t, 256>;
using WordTable = std::array<std::uint32_t, 256>;

/// Byte `index` of a word, the least significant first.
constexpr std::uint8_t byteOf(std::uint32_t word, std::size_t index) {
    return static_cast<std::uint8_t>(word >> (8 * index));
}

/// The product in the field of 256 elements that has the reducing `polynomial`.
constexpr std::uint8_t fieldProduct(unsigned left, unsigned right, unsigned polynomial) {
    unsigned product = 0;
    for (; right != 0; right >>= 1) {
        product ^= (right & 1) * left;
        left = (left << 1) ^ ((left >> 7) * polynomial);
    }
    return static_cast<std::uint8_t>(product);
}

/// Each byte of `column` times `factor` in that field.
constexpr std::uint32_t scaledColumn(std::uint32_t column, std::uint8_t factor, unsigned polynomial) {
    std::uint32_t scaled = 0;
    for (std::size_t row = 0; row < 4; ++row)
        scaled |= std::uint32_t{fieldProduct(factor, byteOf(column, row), polynomial)} << (8 * row);
    return scaled;
}

} // namespace Zandrel
