/*
 * Parses the slot table at the head of a cache file, from disk or from memory. Both entry points
 * wrap their source in a reader that fails unless it fills the whole buffer, and one shared parser
 * checks the counts against the file size before it loads the slots.
 */
#include "net/cache/CacheFileDir.h"

#include "foundation/MemoryData.h"
#include "platform/Endian.h"
#include "platform/File.h"

#include <algorithm>

namespace Zandrel {

bool CacheFileDir::readFromFile(const platform::File& file) {
    return read(file.size().value_or(0), [&](std::uint64_t position, ByteSpan buffer) {
        return file.readAt(position, buffer) == buffer.size();
    });
}

bool CacheFileDir::readFromMemory(MemoryData& data) {
    return read(data.getSize(), [&](std::uint64_t position, ByteSpan buffer) {
        const std::uint8_t* bytes = data.getBytes(position, buffer.size());
        if (bytes)
            std::copy_n(bytes, buffer.size(), buffer.begin());
        return bytes != nullptr;
    });
}

bool CacheFileDir::read(std::uint64_t fileSize, const Reader& readAt) {
    *this = {};
    std::array<std::uint8_t, positionOfSlot(0)> counts{};
    if (!readAt(0, counts))
        return false;
    const auto capacity = loadLittle<std::uint32_t>(counts.data());
    const auto count = loadLittle<std::uint32_t>(&counts[kCountPosition]);
    // Checked before the slots are allocated, so a damaged count cannot ask for more than the file
    // holds. With capacity 100 and count 3, the file needs at least 8 + 8 * 100 = 808 bytes.
    if (positionOfSlot(std::max(capacity, count)) > fileSize)
        return false;

    std::vector<std::uint8_t> bytes(count * kSlotSize);
    if (count > 0 && !readAt(positionOfSlot(0), bytes))
        return false;
    for (std::size_t at = 0; at < bytes.size(); at += kSlotSize)
        m_slots.push_back({loadLittle<std::uint32_t>(&bytes[at]), loadLittle<std::uint32_t>(&bytes[at + 4])});
    // Set last, so that a failed read leaves the capacity at 0.
    m_capacity = capacity;
    return true;
}

CacheFileDir::Slot CacheFileDir::slotAt(int index) const {
    return index >= 0 && index < std::ssize(m_slots) ? m_slots[static_cast<std::size_t>(index)] : Slot{};
}

} // namespace Zandrel
