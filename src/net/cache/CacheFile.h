#pragma once

#include "net/cache/CacheEntry.h"
#include "net/cache/CacheFileDir.h"

#include <memory>

namespace Zandrel {

/// A ".caf" file: a `CacheFileDir` of ten slots, and then the records of `CacheEntry`. Paths are UTF-8.
/// A file is opened and closed within each call, and is not locked. Only its owner may read it.
class CacheFile {
public:
    /// Builds an entry for `writeEntry`.
    [[nodiscard]] static bool saveEntry(const char* path, const char* key, const char* header, const DataBuffer& body,
                                        bool negative, std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3,
                                        const char* tag);

    /// The same, after deleting the file and with it the entries of other keys.
    [[nodiscard]] static bool saveAsOnlyEntry(const char* path, const char* key, const char* header,
                                              const DataBuffer& body, bool negative, std::uint8_t flag2,
                                              std::uint8_t flag1, std::uint8_t flag3, const char* tag);

    /// Appends, creating the file and its directories if need be; a full file starts again with this entry alone.
    /// An earlier entry of the key stays, and is the one that a look-up finds.
    [[nodiscard]] static bool writeEntry(const char* path, const CacheEntry& entry);

    static bool findEntrySummary(const char* path, const char* key, std::uint32_t& offset, CacheEntrySummary& summary);

    /// Null when the key has no entry that can be read, and for a negative entry, which sets `negative`.
    static std::unique_ptr<CacheEntry> fetchEntry(const char* path, const char* key, bool& negative,
                                                  CacheEntrySummary& summary);

    [[nodiscard]] static bool readDirectory(MemoryData& data, std::uint32_t& capacity, std::uint32_t& count,
                                            std::vector<CacheFileDir::Slot>& slots);
};

} // namespace Zandrel
