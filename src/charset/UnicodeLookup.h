#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Zandrel {

/// Decodes one code page: the UTF-16 unit of every byte and, in a multi-byte page, of every pair of bytes.
/// A unit of 0 means "no mapping", except for byte 0, which always stands for U+0000.
///
/// No character is longer than two bytes. In a multi-byte page the bytes below 0x80 are ASCII and start no pair.
struct UnicodeLookup {
    /// By byte. The ASCII range is filled in like any other.
    std::array<char16_t, 256> units{};

    /// By lead byte * 256 + trail byte; empty for a single-byte page.
    std::vector<char16_t> pairUnits;

    bool isMultiByte() const { return !pairUnits.empty(); }

    /// Only for a multi-byte page.
    char16_t unitOfPair(std::uint8_t lead, std::uint8_t trail) const { return pairUnits[lead * 256U + trail]; }
};

} // namespace Zandrel
