#include "base/ZipCRC.h"

#include "base/CrcFolding.h"
#include "platform/Cpu.h"

#include <algorithm>

namespace Zandrel {
namespace {

std::uint32_t fold(std::uint32_t value, ByteView data) {
#if defined(__x86_64__)
    if (platform::cpuFeatures().carrylessMultiply)
        return crcFolding::foldCarryless(value, data);
#endif
    return crcFolding::foldPortable(value, data);
}

ZipCRC::Verdict judge(ByteView data) {
    const auto isText = [](std::uint8_t byte) { return byte >= '\a' && byte < 0x80; };
    const auto textCount = static_cast<std::size_t>(std::count_if(data.begin(), data.end(), isText));
    return data.size() - textCount > textCount / 4 ? ZipCRC::Verdict::Binary : ZipCRC::Verdict::Text;
}

} // namespace

void ZipCRC::moreData(ByteView data) {
    m_value = fold(m_value, data);
}

std::uint32_t ZipCRC::getCRC(ByteView data, Verdict* verdict) {
    if (verdict)
        *verdict = judge(data);
    return ~fold(kInitialValue, data);
}

std::uint32_t ZipCRC::reflect(std::uint32_t value, unsigned bitCount) {
    std::uint32_t reflected = 0;
    for (unsigned i = 0; i < bitCount; ++i, value >>= 1)
        reflected = (reflected << 1) | (value & 1);
    return reflected;
}

} // namespace Zandrel
