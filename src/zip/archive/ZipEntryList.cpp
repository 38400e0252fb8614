#include "zip/archive/ZipEntryList.h"

#include "zip/entry/ClsZipEntry2.h"

#include <algorithm>

namespace Zandrel {

ClsZipEntry2* ZipEntryList::withName(const std::string& name) const {
    if (!m_names) {
        m_names.emplace();
        for (const auto& [id, rank] : m_rankById)
            m_names->emplace(at(indexOfRank(rank))->name(), rank);
    }
    // An entry that is cleared while it is listed loses its name without telling us.
    for (auto named = m_names->lower_bound({name, 0}); named != m_names->end() && named->first == name; ++named) {
        ClsZipEntry2* entry = at(indexOfRank(named->second));
        if (entry && entry->name() == name)
            return entry;
    }
    return nullptr;
}

std::size_t ZipEntryList::indexOf(std::uint32_t id) const {
    const auto found = m_rankById.find(id);
    return found == m_rankById.end() ? size() : indexOfRank(found->second);
}

void ZipEntryList::append(ClsZipEntry2& entry) {
    const Rank rank = m_ranks.empty() ? 0 : m_ranks.back() + 1;
    m_ranks.push_back(rank);
    m_entries.push_back(&entry);
    entry.addRef();
    if (m_rankById.try_emplace(entry.GetObjectId(), rank).second && m_names)
        m_names->emplace(entry.name(), rank);
}

void ZipEntryList::remove(ClsZipEntry2& entry) {
    const std::size_t first = indexOf(entry.GetObjectId());
    if (first == size())
        return;
    if (m_names)
        m_names->erase({entry.name(), m_ranks[first]});
    m_rankById.erase(entry.GetObjectId());

    std::size_t kept = first;
    for (std::size_t index = first; index < size(); ++index) {
        if (m_entries[index] == &entry) {
            entry.release();
            continue;
        }
        m_entries[kept] = m_entries[index];
        m_ranks[kept++] = m_ranks[index];
    }
    m_entries.resize(kept);
    m_ranks.resize(kept);
}

void ZipEntryList::clear() {
    for (ClsZipEntry2* entry : m_entries) {
        entry->release();
        if (entry->GetRefCount() == 0)
            entry->clear();
    }
    m_entries.clear();
    m_ranks.clear();
    m_rankById.clear();
    m_names.reset();
}

void ZipEntryList::noteRenaming(const ClsZipEntry2& entry, const std::string& oldName) {
    const auto listed = m_rankById.find(entry.GetObjectId());
    if (!m_names || listed == m_rankById.end())
        return;
    m_names->erase({oldName, listed->second});
    m_names->emplace(entry.name(), listed->second);
}

std::size_t ZipEntryList::indexOfRank(Rank rank) const {
    // Until an entry is removed, the two are the same.
    if (rank < size() && m_ranks[rank] == rank)
        return rank;
    return static_cast<std::size_t>(std::lower_bound(m_ranks.begin(), m_ranks.end(), rank) - m_ranks.begin());
}

} // namespace Zandrel
