/*
 * Copies UTF-16 units to and from little-endian bytes without checking surrogates.
 */
#include "charset/EncodingUtf16.h"

#include "platform/Endian.h"

#include <algorithm>

namespace Zandrel {

EncodingBase::Progress EncodingUtf16::decode(ByteView bytes, std::size_t limit, char16_t* units) const {
    // A unit that starts before `limit` is read whole: with 10 bytes, limit 3 gives (3 + 1) / 2 =
    // 2 units, 4 bytes.
    const std::size_t count = std::min(limit + 1, bytes.size()) / 2;
    const std::uint8_t* const data = bytes.data();
    for (std::size_t i = 0; i < count; ++i)
        units[i] = loadLittle<std::uint16_t>(data + 2 * i);
    return {2 * count, count};
}

EncodingBase::Progress EncodingUtf16::encode(std::u16string_view units, std::uint8_t* bytes) const {
    for (std::size_t i = 0; i < units.size(); ++i)
        storeLittle<std::uint16_t>(bytes + 2 * i, units[i]);
    return {units.size(), 2 * units.size()};
}

} // namespace Zandrel
