#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zandrel {

/// A ring of bytes with a fixed capacity, which is 0 until `allocate`.
class StreamingBuffer {
public:
    /// The held bytes in order. `second` is empty unless they wrap round the end of the storage.
    struct Regions {
        ByteView first;
        ByteView second;
    };

    StreamingBuffer() = default;
    StreamingBuffer(const StreamingBuffer&) = delete;
    StreamingBuffer& operator=(const StreamingBuffer&) = delete;

    /// Replaces the storage; what was held is lost.
    void allocate(std::size_t capacity);
    void freeBuffer() { allocate(0); }

    /// Forgets what is held and keeps the storage.
    void reset();

    /// Stores as much as fits and gives that count.
    [[nodiscard]] std::size_t write(ByteView data);

    /// Moves the oldest bytes into `buffer` and gives their count.
    [[nodiscard]] std::size_t read(ByteSpan buffer);

    /// For working in place. The bytes stay valid until they are consumed.
    Regions getReadRegions() const;

    /// Discards the oldest `count` bytes, or all when fewer are held.
    void consume(std::size_t count);

    std::size_t getCount() const { return m_count; }
    std::size_t getFree() const { return m_capacity - m_count; }

private:
    std::size_t wrapped(std::size_t index) const { return index < m_capacity ? index : index - m_capacity; }

    std::unique_ptr<std::uint8_t[]> m_storage;
    std::size_t m_capacity = 0;
    std::size_t m_start = 0;
    std::size_t m_count = 0;
};

} // namespace Zandrel
