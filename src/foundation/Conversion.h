#pragma once

#include "base/DataBuffer.h"
#include "charset/EncodingConvert.h"
#include "platform/Bytes.h"

#include <bit>
#include <string_view>

namespace Zandrel {

static_assert(std::endian::native == std::endian::little, "UTF-16 units are handed to the converter as they lie");

/// The units as UTF-16LE.
inline ByteView bytesOfUnits(std::u16string_view units) {
    return {reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * sizeof(char16_t)};
}

/// The text in another code page, less what cannot be converted.
inline DataBuffer converted(int fromCodePage, int toCodePage, ByteView bytes) {
    DataBuffer out;
    EncodingConvert().convert(fromCodePage, toCodePage, bytes, out);
    return out;
}

} // namespace Zandrel
