#pragma once

#include <array>
#include <cstdint>

namespace Zandrel {

/// Encodes into one code page: the code of every UTF-16 unit.
struct CodeLookup {
    /// By unit. A code up to 0xFF is one byte; a larger one is lead byte * 256 + trail byte. 0 means "no mapping",
    /// except for U+0000, which is always byte 0. The ASCII range is filled in like any other.
    std::array<std::uint16_t, 65536> codes{};
};

} // namespace Zandrel
