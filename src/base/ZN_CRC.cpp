#include "base/ZN_CRC.h"

#include "base/CrcFolding.h"

#include <numeric>

namespace Zandrel {
namespace {

constexpr crcFolding::Table kTable = crcFolding::makeTable(0xDEBB20E3);

} // namespace

std::uint32_t ZN_CRC::computeCrc(ByteView data) {
    return ~updateCrc(0xFFFFFFFF, data);
}

std::uint32_t ZN_CRC::updateCrc(std::uint32_t value, ByteView data) {
    return std::accumulate(data.begin(), data.end(), value, updateCrcByte);
}

std::uint32_t ZN_CRC::updateCrcByte(std::uint32_t value, std::uint8_t byte) {
    return crcFolding::foldByte(value, byte, kTable);
}

} // namespace Zandrel
