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

} // namespace Zandrel
