#pragma once

#include "platform/Bytes.h"
#include "platform/Endian.h"

#include <cstddef>
#include <vector>

namespace Zandrel {

class DataSource;

/// A place in a run of bits, lowest first. It checks no bounds, and is small so that a copy can live in registers.
struct BitCursor {
    /// Reads the eight bytes at `next`. Afterwards all of `bits` is input, and at least 56 bits may be skipped.
    void refill() {
        bits |= loadLittle<std::uint64_t>(next) << count;
        next += (63 - count) / 8;
        count |= 56;
    }

    void skip(unsigned n) {
        bits >>= n;
        count -= n;
    }

    unsigned take(unsigned n) {
        const auto value = static_cast<unsigned>(bits & ((std::uint64_t{1} << n) - 1));
        skip(n);
        return value;
    }

    const std::uint8_t* next = nullptr;
    std::uint64_t bits = 0;
    unsigned count = 0; ///< how many of `bits` come from bytes before `next`
};

/// The compressed bytes of one stream, from a borrowed block or source.
/// A few zeros follow the input, so that decoding need not watch for its end: it asks `overran` before it believes
/// what it has decoded.
class InflateInput {
public:
    explicit InflateInput(ByteView data);
    explicit InflateInput(DataSource& source);
    InflateInput(const InflateInput&) = delete;
    InflateInput& operator=(const InflateInput&) = delete;

    BitCursor& cursor() { return m_cursor; }

    /// The cursor may refill itself while its `next` lies before this. Valid after `refill`.
    const std::uint8_t* refillLimit() const { return m_refillLimit; }

    /// Refills the cursor, fetching input as needed, and leaves it before the limit. False when the cursor has overrun.
    [[nodiscard]] bool refill();

    /// Fills `out` with the bytes at the cursor, which must stand between two bytes. False when they run out.
    [[nodiscard]] bool readBytes(ByteSpan out);

    /// Moves the cursor to the start of the next whole byte, handing back the bits that it had loaded beyond it, so
    /// that what follows a stream can be read with `readAligned`.
    void alignToByte() { m_cursor = {m_cursor.next - m_cursor.count / 8}; }

    /// After `alignToByte`: fills as much of `out` as the input has, and gives how much that was.
    [[nodiscard]] std::size_t readAligned(ByteSpan out);

    /// Whether bits that lie beyond the input have been consumed.
    bool overran() const { return (m_cursor.next - m_end) * 8 > static_cast<std::ptrdiff_t>(m_cursor.count); }

    /// Whether the input has no bytes at all. To be asked before anything is read.
    bool isEmpty();

    /// Whether all of the input has been consumed, or more: what a stream that was cut short leaves.
    bool ranOut();

    /// A failed read ends the input.
    bool hadReadError() const { return m_readError; }

private:
    std::size_t bytesLeft() const { return m_end > m_cursor.next ? m_end - m_cursor.next : 0; }
    void fetchIfLow();
    std::size_t readSome(ByteSpan room);

    BitCursor m_cursor;
    const std::uint8_t* m_end = nullptr;
    const std::uint8_t* m_refillLimit = nullptr;
    DataSource* m_source = nullptr;
    std::vector<std::uint8_t> m_buffer; ///< what the source gave, or the last bytes of the block
    bool m_ended = false;               ///< all the input has been fetched, and the zeros lie behind it
    bool m_readError = false;
};

} // namespace Zandrel
