#include "base/OutputDataBuffer.h"

#include "base/DataBuffer.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr std::uint64_t kLargestBlock = PTRDIFF_MAX;

void appendZeros(DataBuffer& buffer, std::size_t count) {
    std::fill_n(buffer.room(count).data(), count, 0);
    buffer.commit(count);
}

} // namespace

OutputDataBuffer::OutputDataBuffer(DataBuffer* target) : m_target(target), m_position(target ? target->getSize() : 0) {}

bool OutputDataBuffer::seekToEnd() {
    return m_target && seek(m_target->getSize());
}

bool OutputDataBuffer::seek(std::uint64_t position) {
    if (!m_target)
        return false;
    m_position = position;
    return true;
}

std::size_t OutputDataBuffer::write(ByteView data) {
    if (!m_target || data.empty() || m_position > kLargestBlock - data.size())
        return 0;
    const auto position = static_cast<std::size_t>(m_position);
    if (position > m_target->getSize())
        appendZeros(*m_target, position - m_target->getSize());
    const std::size_t overwritten = std::min(data.size(), m_target->getSize() - position);
    std::copy_n(data.data(), overwritten, m_target->getData() + position);
    m_target->append(data.subspan(overwritten));
    m_position += data.size();
    return data.size();
}

} // namespace Zandrel
