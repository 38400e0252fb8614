#include "foundation/MemoryData.h"

#include "foundation/SignatureSearch.h"

namespace Zandrel {

void MemoryData::setData(ByteView block) {
    clear();
    m_isFile = false;
    m_block = block;
}

void MemoryData::setData(DataBuffer&& block) {
    setData(block.view());
    m_ownBlock = std::move(block);
}

void MemoryData::setOwnsData(bool owns) {
    if (!owns || m_block.data() == m_ownBlock.getData())
        return;
    m_ownBlock = DataBuffer(m_block);
    m_block = m_ownBlock.view();
}

bool MemoryData::openFile(const char* utf8Name, LogBase& log) {
    m_windowOffset.reset();
    if (!m_file.openUtf8(utf8Name, log))
        return false;
    m_isFile = true;
    m_filename.setString(utf8Name);
    return true;
}

const std::uint8_t* MemoryData::getBytes(std::uint64_t offset, std::size_t count) {
    if (!m_isFile)
        return offset < m_block.size() && count <= m_block.size() - offset ? &m_block[offset] : nullptr;
    if (windowHolds(offset, count))
        return m_window.ensureData();
    return moveWindow(m_file.readExact(offset, count, m_window), offset);
}

const std::uint8_t* MemoryData::getBytesUpTo(std::uint64_t offset, std::size_t count, std::size_t& got) {
    if (!m_isFile) {
        got = offset < m_block.size() ? std::min<std::uint64_t>(count, m_block.size() - offset) : 0;
        return getBytes(offset, got);
    }
    const bool filled = windowHolds(offset, count) || m_file.readUpTo(offset, count, m_window);
    got = std::min(count, m_window.getSize());
    return moveWindow(filled, offset);
}

const std::uint8_t* MemoryData::findEitherSignature(std::uint64_t& position, std::uint32_t first,
                                                    std::uint32_t second) {
    if (!m_isFile)
        return findInBlock(position, first, second);
    const bool found = m_file.findEitherSignature(position, first, second, m_window);
    return moveWindow(found, position);
}

void MemoryData::clear() {
    m_block = {};
    m_ownBlock.clearAndFree();
    m_file.close();
    m_window.clearAndFree();
    m_windowOffset.reset();
}

bool MemoryData::windowHolds(std::uint64_t offset, std::size_t count) const {
    return m_windowOffset == offset && count <= m_window.getSize();
}

const std::uint8_t* MemoryData::moveWindow(bool filled, std::uint64_t offset) {
    m_windowOffset = filled ? std::optional(offset) : std::nullopt;
    return filled ? m_window.ensureData() : nullptr;
}

const std::uint8_t* MemoryData::findInBlock(std::uint64_t& position, std::uint32_t first, std::uint32_t second) const {
    if (position >= m_block.size() || m_block.size() - position < SignatureSearch::kSize)
        return nullptr;
    const auto at = SignatureSearch{first, second}.in(m_block.subspan(position));
    position = at ? position + *at : m_block.size() - SignatureSearch::kSize + 1;
    return at ? &m_block[position] : nullptr;
}

} // namespace Zandrel
