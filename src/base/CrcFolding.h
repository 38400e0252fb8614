#pragma once

#include "platform/Bytes.h"

#include <array>

/// The arithmetic behind the CRC classes. Everything is reflected: the top bit of a value is the coefficient of x^0.
namespace Zandrel::crcFolding {

using Table = std::array<std::uint32_t, 256>;

constexpr std::uint32_t kStandardPolynomial = 0xEDB88320;

/// `value` times x^`power`, modulo `polynomial`.
constexpr std::uint32_t timesPowerOfX(std::uint32_t value, unsigned power, std::uint32_t polynomial) {
    for (unsigned i = 0; i < power; ++i)
        value = (value >> 1) ^ ((value & 1) != 0 ? polynomial : 0);
    return value;
}

constexpr Table makeTable(std::uint32_t polynomial) {
    Table table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte)
        table[byte] = timesPowerOfX(byte, 8, polynomial);
    return table;
}

inline constexpr Table kStandardTable = makeTable(kStandardPolynomial);

constexpr std::uint32_t foldByte(std::uint32_t value, std::uint8_t byte, const Table& table = kStandardTable) {
    return (value >> 8) ^ table[(value ^ byte) & 0xFF];
}

/// Folds `data` into the running value of a standard CRC-32, with no complement before or after.
std::uint32_t foldPortable(std::uint32_t value, ByteView data);

#if defined(__x86_64__)
/// The same, on a processor with `CpuFeatures::carrylessMultiply`.
std::uint32_t foldCarryless(std::uint32_t value, ByteView data);
#endif

} // namespace Zandrel::crcFolding
