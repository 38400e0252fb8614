#pragma once

#include "zip/entry/FlatIndex.h"
#include "zip/entry/IdIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class ClsZipEntry2;

/// The entries of an archive in their order, indexed by id and by name. It borrows them, and holds one reference to
/// each. Where several entries answer a search, the first does.
class ZipEntryList {
public:
    ZipEntryList() = default;
    /// For a test of a list whose ranks run out: ranks start at `firstRank` instead of 0.
    explicit ZipEntryList(std::uint32_t firstRank) : m_firstRank(firstRank) {}
    ZipEntryList(const ZipEntryList&) = delete;
    ZipEntryList& operator=(const ZipEntryList&) = delete;
    ~ZipEntryList() { clear(); }

    std::size_t size() const { return m_entries.size(); }

    /// A loop that calls out to a hook goes by `at`, since the hook may change the list.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    /// These give null when there is no such entry. `name` has `/` for its separators.
    ClsZipEntry2* at(std::size_t index) const { return index < size() ? m_entries[index] : nullptr; }
    ClsZipEntry2* withId(std::uint32_t id) const { return at(indexOf(id)); }
    ClsZipEntry2* withName(const std::string& name) const;

    /// `size` when no entry has the id.
    std::size_t indexOf(std::uint32_t id) const;

    /// Makes room for `count` more entries, so that opening a large archive grows nothing again and again.
    void makeRoomFor(std::size_t count);

    void append(ClsZipEntry2& entry);

    /// Takes the entry out wherever it stands, and leaves it usable.
    void remove(ClsZipEntry2& entry);

    /// Empties the list, and clears the entries that no other list holds.
    void clear();

    /// Empties the list without touching the entries, for when they are destroyed at once.
    void abandon();

    void noteRenaming(const ClsZipEntry2& entry, const std::string& oldName);

private:
    /// Grows along the list. Unlike an index, it stays as it is when an earlier entry goes. Half the size of a
    /// `std::size_t`, which keeps the indexes small; when the ranks run out, the list numbers its entries again. The
    /// largest number of the type is not a rank: the indexes mark a free slot with it.
    using Rank = std::uint32_t;
    static constexpr Rank kLastRank = ~Rank{0} - 1;

    /// Entries by the hash of their name. A hash says where to look, not what is there: the entry's own name decides,
    /// so half of one does, and keeps the index small in a cache.
    using NameHash = std::uint32_t;
    using NameIndex = FlatIndex<NameHash, Rank>;

    static NameHash hashOf(std::string_view name) { return static_cast<NameHash>(std::hash<std::string_view>()(name)); }

    std::size_t indexOfRank(Rank rank) const;
    void renumber();
    void forgetName(const std::string& name, Rank rank);

    Rank m_firstRank = 0;
    std::vector<ClsZipEntry2*> m_entries;
    std::vector<Rank> m_ranks;
    IdIndex<Rank> m_rankById;
    mutable std::optional<NameIndex> m_names; ///< made by the first search for a name
};

} // namespace Zandrel
