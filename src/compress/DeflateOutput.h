#pragma once

#include "compress/DeflateFormat.h"
#include "platform/Bytes.h"
#include "platform/Endian.h"

#include <algorithm>
#include <vector>

namespace Zandrel {

/// Packs bits into bytes, lowest first. It checks no bounds, and is small so that a copy can live in registers.
struct BitPacker {
    /// At most 56 bits may be added between two flushes.
    void add(std::uint64_t value, unsigned n) {
        bits |= value << count;
        count += n;
    }

    /// Moves the whole bytes to `next`, spoiling up to eight bytes after them.
    void flush() {
        storeLittle(next, bits);
        next += count / 8;
        bits >>= count / 8 * 8;
        count %= 8;
    }

    void put(std::uint64_t value, unsigned n) {
        add(value, n);
        flush();
    }

    void alignToByte() { put(0, (8 - count) % 8); }

    std::uint8_t* next = nullptr;
    std::uint64_t bits = 0;
    unsigned count = 0;
};

/// Holds a compressed block until it has been handed out. Only when it is empty may the next be written.
class DeflateOutput {
public:
    DeflateOutput() = default;
    DeflateOutput(const DeflateOutput&) = delete;
    DeflateOutput& operator=(const DeflateOutput&) = delete;

    BitPacker& packer() { return m_packer; }

    /// The bits of an unfinished byte do not count: they wait for the next block.
    bool empty() const { return m_packer.next == m_buffer.data(); }

    /// Moves as many bytes to `room` as fit, and gives their number.
    std::size_t handOut(ByteSpan room) {
        const std::size_t held = m_packer.next - m_buffer.data();
        const std::size_t count = std::min(held - m_handedOut, room.size());
        std::copy_n(&m_buffer[m_handedOut], count, room.data());
        m_handedOut += count;
        if (m_handedOut == held) {
            m_packer.next = m_buffer.data();
            m_handedOut = 0;
        }
        return count;
    }

private:
    /// The longest stored block, with its header and what a flush spoils.
    static constexpr std::size_t kCapacity = deflate::kMaxStoredSize + 16;

    std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(kCapacity);
    BitPacker m_packer{m_buffer.data()};
    std::size_t m_handedOut = 0;
};

} // namespace Zandrel
