#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Zandrel {

class MemoryData;

namespace platform {
class File;
}

/// The directory at the start of a `CacheFile`: its capacity, the count of slots in use, and for each slot the offset
/// of a record and the CRC of its key. All are 32 bits, little-endian.
class CacheFileDir {
public:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t keyCrc = 0;

        bool operator==(const Slot&) const = default;
    };

    static constexpr std::uint64_t kCountPosition = 4;
    static constexpr std::uint64_t kSlotSize = 8;

    /// Where a slot lies in the file.
    static constexpr std::uint64_t positionOfSlot(std::uint32_t index) { return 8 + kSlotSize * index; }

    /// False, with the directory empty, when it counts or has room for more slots than the file can hold.
    [[nodiscard]] bool readFromFile(const platform::File& file);
    [[nodiscard]] bool readFromMemory(MemoryData& data);

    std::uint32_t getCapacity() const { return m_capacity; }
    std::uint32_t getCount() const { return static_cast<std::uint32_t>(m_slots.size()); }
    const std::vector<Slot>& slots() const { return m_slots; }

    /// 0 when there is no such slot.
    std::uint32_t getOffsetAt(int index) const { return slotAt(index).offset; }
    std::uint32_t getKeyCrcAt(int index) const { return slotAt(index).keyCrc; }

private:
    /// Fills the whole buffer from a position, or gives false.
    using Reader = std::function<bool(std::uint64_t position, ByteSpan buffer)>;

    bool read(std::uint64_t fileSize, const Reader& readAt);
    Slot slotAt(int index) const;

    std::uint32_t m_capacity = 0;
    std::vector<Slot> m_slots;
};

} // namespace Zandrel
