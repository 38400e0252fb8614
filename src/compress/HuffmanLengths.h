#pragma once

#include <cstdint>
#include <span>

namespace Zandrel {

/// Chooses the code lengths, none above `maxBits`, for up to 288 symbols that occur as often as `counts` says.
/// The code is always complete: where fewer than two symbols occur, others fill in. The remaining lengths are 0.
void chooseCodeLengths(std::span<const std::uint32_t> counts, unsigned maxBits, std::span<std::uint8_t> lengths);

} // namespace Zandrel
