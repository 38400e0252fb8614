#pragma once

#include "base/StringBuffer.h"

#include <cstdint>

namespace Zandrel {

/// What the hooks of a `ZipCallback` are told of one entry, and what they answer.
struct ZippedFileInfo {
    StringBuffer name; ///< with `\` for its separators
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    bool answer = false; ///< to exclude or to abort, as the hook has it
};

} // namespace Zandrel
