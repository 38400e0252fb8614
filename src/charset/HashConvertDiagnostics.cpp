/*
 * Provides two outputs for inspecting or storing the map: a text histogram of how full the slots
 * are, and a compressed binary dump of the slots in use.
 */
#include "base/LittleEndianFields.h"
#include "base/ZandrelBzip2.h"
#include "charset/HashConvert.h"
#include "platform/File.h"

#include <algorithm>
#include <array>

namespace Zandrel {

bool HashConvert::writeStats(const char* path) const {
    std::array<std::size_t, 100> slotsHolding{};
    // The last counter gathers every slot with 99 or more entries.
    for (std::size_t slot = 0; slot < m_buckets.size(); ++slot)
        ++slotsHolding[std::min(bucketEntryCount(slot), slotsHolding.size() - 1)];

    std::string report = "# hash slots = " + std::to_string(m_buckets.size()) + "\r\n";
    for (std::size_t entries = 0; entries < slotsHolding.size(); ++entries)
        report += std::to_string(entries) + ": " + std::to_string(slotsHolding[entries]) + "\r\n";
    platform::File file = platform::File::open(viewOf(path), platform::File::Mode::Write);
    return file.write(asBytes(report)) && file.close();
}

bool HashConvert::serialize(DataBuffer& out) const {
    out.clear();
    if (m_buckets.empty())
        return true;
    DataBuffer dump;
    appendLittle(dump, static_cast<std::uint32_t>(m_buckets.size()));
    for (std::size_t slot = 0; slot < m_buckets.size(); ++slot) {
        const std::size_t size = bucketSize(slot);
        if (size == 0)
            continue;
        // The index fits 16 bits because `init` takes a 16-bit slot count.
        appendLittle(dump, static_cast<std::uint16_t>(slot));
        appendLittle(dump, static_cast<std::uint32_t>(size));
        // `size` counts one byte more than the bucket's length, the terminator that `c_str`
        // guarantees. An entry "A" to "B" takes 4 bytes, so 5 are dumped.
        dump.append(std::string_view(m_buckets[slot].c_str(), size));
    }
    return ZandrelBzip2::compressBuffer(dump, out);
}

} // namespace Zandrel
