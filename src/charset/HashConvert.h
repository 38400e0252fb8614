#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class DataBuffer;

/// A hash map from short byte strings to short byte strings, in which a code-page table is put together before it
/// is flattened for use. A key may be present several times; its earliest entry counts.
class HashConvert {
public:
    static constexpr std::size_t kMaxLength = 255;

    /// Empties the map and gives it its slots. A map without slots stores nothing.
    void init(std::uint16_t slotCount);

    /// Drops the entries and the slots.
    void clear() { m_buckets.clear(); }

    /// In ASCII mode the bytes and units below 0x80 stand for each other, whatever the entries say.
    void setAsciiMode(bool on) { m_asciiMode = on; }
    bool isAsciiMode() const { return m_asciiMode; }

    /// Ignores an empty key, and a key or value longer than `kMaxLength`.
    void insert(std::string_view key, std::string_view value);

    /// Removes every entry of the key.
    void remove(std::string_view key);

    /// The value, valid until the next change; empty when the key is absent.
    std::string_view lookup(std::string_view key) const;

    /// Calls `visit(key, value)` slot by slot, and within a slot in the order of insertion.
    template <typename Visitor>
    void forEach(Visitor visit) const {
        for (std::string_view bucket : m_buckets) {
            while (!bucket.empty()) {
                const Entry entry = takeEntry(bucket);
                visit(entry.key, entry.value);
            }
        }
    }

    /// Inserts every entry into another map with key and value exchanged, in the order of `forEach`.
    void invertInto(HashConvert& destination) const;

    /// The bytes of a slot's entries with their final 0, as `serialize` writes them; 0 for an empty slot.
    std::size_t bucketSize(std::size_t slot) const;
    std::size_t bucketEntryCount(std::size_t slot) const;

    /// Writes a text file that tells how many slots hold 0, 1, ... 99 or more entries.
    [[nodiscard]] bool writeStats(const char* path) const;

    /// Replaces `out` with a bzip2-wrapped dump: the slot count (32 bits), then the index (16 bits), size (32 bits)
    /// and bytes of each slot in use, all little-endian. Empty for a map without slots.
    [[nodiscard]] bool serialize(DataBuffer& out) const;

private:
    struct Entry {
        std::string_view key;
        std::string_view value;
    };

    static Entry takeEntry(std::string_view& bucket);
    std::size_t slotOf(std::string_view key) const;

    /// Each holds its entries end to end: key length, key, value length, value.
    std::vector<std::string> m_buckets;
    bool m_asciiMode = false;
};

} // namespace Zandrel
