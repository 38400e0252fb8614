/*
 * Reads from a borrowed block of memory, with `m_position` marking how far reading and marker
 * searches have come.
 */
#include "base/MemoryDataSource.h"

#include "platform/Endian.h"

#include <algorithm>
#include <cstring>

namespace Zandrel {

void MemoryDataSource::setData(ByteView data) {
    m_data = data;
    m_position = 0;
}

bool MemoryDataSource::readSource(ByteSpan buffer, std::size_t& got) {
    // A buffer that is the source block itself already holds the data, so it is delivered whole,
    // without copying, and only from the start.
    const bool inPlace = buffer.data() == m_data.data() && buffer.size() == m_data.size();
    got = inPlace && m_position > 0 ? 0 : std::min(buffer.size(), m_data.size() - m_position);
    if (got == 0)
        return inPlace && m_data.empty();
    if (!inPlace)
        std::memmove(buffer.data(), m_data.data() + m_position, got);
    m_position += got;
    countDelivered(got);
    return true;
}

// Success leaves the position just past the marker; failure leaves it where fewer than four bytes
// remain.
bool MemoryDataSource::skipToMarker(std::uint32_t marker, std::uint64_t& skipped) {
    for (skipped = 0; m_data.size() - m_position >= sizeof marker; ++m_position, ++skipped) {
        if (loadLittle<std::uint32_t>(m_data.data() + m_position) == marker) {
            m_position += sizeof marker;
            return true;
        }
    }
    return false;
}

} // namespace Zandrel
