#include "foundation/MemDataObjSource.h"

#include "foundation/MemoryData.h"

#include <cstring>

namespace Zandrel {

void MemDataObjSource::setSource(MemoryData& data, std::uint64_t start, std::uint64_t length) {
    m_data = &data;
    m_offset = start;
    m_remaining = length;
    setReadError(false);
}

bool MemDataObjSource::readSource(ByteSpan buffer, std::size_t& got) {
    got = 0;
    if (buffer.empty() || endOfStream())
        return false;
    const std::uint8_t* bytes =
        m_data->getBytesUpTo(m_offset, std::min<std::uint64_t>(buffer.size(), m_remaining), got);
    if (got == 0) {
        m_remaining = 0;
        setReadError(true);
        return false;
    }
    std::memcpy(buffer.data(), bytes, got);
    m_offset += got;
    m_remaining -= got;
    return true;
}

} // namespace Zandrel
