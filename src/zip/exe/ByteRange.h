#pragma once

#include "platform/Bytes.h"

#include <optional>

namespace Zandrel {

/// Nothing unless all `size` bytes at `offset` are there. Both numbers may come straight from a file.
inline std::optional<ByteView> rangeOf(ByteView bytes, std::uint64_t offset, std::uint64_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset)
        return std::nullopt;
    return bytes.subspan(offset, size);
}

/// `unit` is not 0.
constexpr std::uint64_t roundUp(std::uint64_t value, std::uint64_t unit) {
    return (value + unit - 1) / unit * unit;
}

} // namespace Zandrel
