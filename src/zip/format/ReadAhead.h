#pragma once

#include "foundation/SignatureSearch.h"

namespace Zandrel {

class MemoryData;

/// Serves the many small reads of a walk from a few large ones. Nobody else may use the source meanwhile.
class ReadAhead {
public:
    explicit ReadAhead(MemoryData& source) : m_source(source) {}

    /// Nothing unless all the bytes are there. They last until the next call.
    std::optional<ByteView> bytesAt(std::uint64_t offset, std::size_t count);

    /// The little-endian number there.
    std::optional<std::uint32_t> wordAt(std::uint64_t offset);

    /// The offset of the first match at or after `start`.
    std::optional<std::uint64_t> find(SignatureSearch search, std::uint64_t start);

private:
    /// At least `count` bytes, unless the source ends first.
    ByteView windowFrom(std::uint64_t offset, std::size_t count);

    MemoryData& m_source;
    ByteView m_window;
    std::uint64_t m_windowOffset = 0;
};

} // namespace Zandrel
