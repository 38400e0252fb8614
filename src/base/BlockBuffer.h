#pragma once

#include "platform/Bytes.h"

#include <algorithm>
#include <array>

namespace Zandrel {

/// The front end that message digests share: it cuts a stream into blocks and pads the last one.
/// `compress(ByteView)` is given one or more whole blocks at a time, straight from the input where possible.
template <std::size_t kBlockSize>
class BlockBuffer {
public:
    /// The length of the message so far, modulo 2^64.
    std::uint64_t bitCount() const { return m_byteCount * 8; }

    template <typename Compress>
    void update(ByteView data, Compress compress) {
        if (pendingSize() != 0) {
            data = data.subspan(keep(data));
            if (pendingSize() != 0)
                return;
            compress(ByteView(m_block));
        }
        const ByteView wholeBlocks = data.first(data.size() - data.size() % kBlockSize);
        if (!wholeBlocks.empty())
            compress(wholeBlocks);
        m_byteCount += wholeBlocks.size();
        keep(data.subspan(wholeBlocks.size()));
    }

    /// Ends the message with `marker`, then as few zeros as let `trailer` end a block. Forgets the message.
    template <typename Compress>
    void finish(std::uint8_t marker, ByteView trailer, Compress compress) {
        const std::size_t used = pendingSize() + 1;
        m_block[used - 1] = marker;
        std::fill(m_block.begin() + used, m_block.end(), 0);
        if (used + trailer.size() > kBlockSize) {
            compress(ByteView(m_block));
            m_block = {};
        }
        std::copy(trailer.begin(), trailer.end(), m_block.end() - trailer.size());
        compress(ByteView(m_block));
        *this = {};
    }

private:
    std::size_t pendingSize() const { return m_byteCount % kBlockSize; }

    /// Adds as much of `data` as fits to the pending block, and says how much that was.
    std::size_t keep(ByteView data) {
        const std::size_t size = std::min(data.size(), kBlockSize - pendingSize());
        std::copy_n(data.begin(), size, m_block.begin() + pendingSize());
        m_byteCount += size;
        return size;
    }

    std::uint64_t m_byteCount = 0;
    std::array<std::uint8_t, kBlockSize> m_block{};
};

} // namespace Zandrel
