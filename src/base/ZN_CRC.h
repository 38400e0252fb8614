#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

/// A 32-bit CRC with the reflected polynomial 0xDEBB20E3. Its results differ from the standard ones of `ZipCRC`.
class ZN_CRC {
public:
    /// Starts from all ones and complements the result.
    static std::uint32_t computeCrc(ByteView data);

    /// These fold bytes into `value`, with no complement before or after.
    static std::uint32_t updateCrc(std::uint32_t value, ByteView data);
    static std::uint32_t updateCrcByte(std::uint32_t value, std::uint8_t byte);
};

} // namespace Zandrel
