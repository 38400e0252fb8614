#include "base/CrcFolding.h"

#include "platform/Endian.h"

namespace Zandrel::crcFolding {
namespace {

constexpr std::size_t kSliceSize = sizeof(std::uint64_t);

/// Table n gives the effect of a byte that n more bytes follow, so the look-ups of one slice are independent.
constexpr auto kSliceTables = [] {
    std::array<Table, kSliceSize> tables{kStandardTable};
    for (std::size_t n = 1; n < kSliceSize; ++n) {
        for (std::size_t byte = 0; byte < kStandardTable.size(); ++byte)
            tables[n][byte] = foldByte(tables[n - 1][byte], 0);
    }
    return tables;
}();

std::uint32_t foldSlice(std::uint32_t value, const std::uint8_t* bytes) {
    const std::uint64_t slice = loadLittle<std::uint64_t>(bytes) ^ value;
    std::uint32_t folded = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kSliceSize; ++i)
        folded ^= kSliceTables[kSliceSize - 1 - i][(slice >> (8 * i)) & 0xFF];
    return folded;
}

} // namespace

std::uint32_t foldPortable(std::uint32_t value, ByteView data) {
    for (; data.size() >= kSliceSize; data = data.subspan(kSliceSize))
        value = foldSlice(value, data.data());
    for (const std::uint8_t byte : data)
        value = foldByte(value, byte);
    return value;
}

} // namespace Zandrel::crcFolding
