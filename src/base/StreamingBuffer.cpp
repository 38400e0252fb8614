#include "base/StreamingBuffer.h"

#include <algorithm>

namespace Zandrel {

void StreamingBuffer::allocate(std::size_t capacity) {
    m_storage = capacity > 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(capacity) : nullptr;
    m_capacity = capacity;
    reset();
}

void StreamingBuffer::reset() {
    m_start = 0;
    m_count = 0;
}

std::size_t StreamingBuffer::write(ByteView data) {
    const std::size_t stored = std::min(data.size(), getFree());
    const std::size_t end = wrapped(m_start + m_count);
    const std::size_t beforeWrap = std::min(stored, m_capacity - end);
    std::copy_n(data.data(), beforeWrap, m_storage.get() + end);
    std::copy_n(data.data() + beforeWrap, stored - beforeWrap, m_storage.get());
    m_count += stored;
    return stored;
}

std::size_t StreamingBuffer::read(ByteSpan buffer) {
    const Regions held = getReadRegions();
    const std::size_t copied = std::min(buffer.size(), m_count);
    const std::size_t beforeWrap = std::min(copied, held.first.size());
    std::copy_n(held.first.data(), beforeWrap, buffer.data());
    std::copy_n(held.second.data(), copied - beforeWrap, buffer.data() + beforeWrap);
    consume(copied);
    return copied;
}

StreamingBuffer::Regions StreamingBuffer::getReadRegions() const {
    const std::size_t beforeWrap = std::min(m_count, m_capacity - m_start);
    return {{m_storage.get() + m_start, beforeWrap}, {m_storage.get(), m_count - beforeWrap}};
}

void StreamingBuffer::consume(std::size_t count) {
    // An emptied ring starts over, so that the next write is one region.
    if (count >= m_count) {
        reset();
        return;
    }
    m_start = wrapped(m_start + count);
    m_count -= count;
}

} // namespace Zandrel
