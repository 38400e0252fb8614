#pragma once

#include <cstdint>

/// Tests on the eight bytes of a word at once, for scans where the processor has no wider comparison.
namespace Zandrel::wordbytes {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

/// Every byte of the word is `c`.
constexpr std::uint64_t spread(char c) {
    return kOnes * static_cast<unsigned char>(c);
}

/// The high bit of the lowest zero byte is set, and those of the bytes below it are clear; bytes above it may be
/// wrongly marked, so only the lowest mark is to be trusted.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighBits;
}

} // namespace Zandrel::wordbytes
