#pragma once

#include "platform/Bytes.h"
#include "platform/File.h"

#include <cstdint>
#include <optional>

namespace Zandrel {

/// A search for the first four bytes that spell either of two numbers, little-endian.
struct SignatureSearch {
    static constexpr std::size_t kSize = sizeof(std::uint32_t);

    enum class Outcome { Found, Absent, ReadError };

    struct Result {
        Outcome outcome;
        std::uint64_t offset; ///< of the match, or else the first that could not be tried
    };

    std::uint32_t first;
    std::uint32_t second;

    std::optional<std::size_t> in(ByteView bytes) const;

    /// Leaves the file's position alone.
    Result in(const platform::File& file, std::uint64_t start) const;
};

} // namespace Zandrel
