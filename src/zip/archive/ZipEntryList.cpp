#include "zip/archive/ZipEntryList.h"

#include "zip/entry/ClsZipEntry2.h"

#include <algorithm>

namespace Zandrel {

ClsZipEntry2* ZipEntryList::withName(const std::string& name) const {
    if (!m_names) {
        m_names.emplace();
        m_names->reserve(m_rankById.size());
        m_rankById.forEachPair(
            [this](std::uint32_t, Rank rank) { m_names->insert(hashOf(at(indexOfRank(rank))->name()), rank); });
    }
    // An entry that is cleared while it is listed loses its name without telling us, and names can share a hash.
    std::size_t first = size();
    m_names->forEach(hashOf(name), [&](Rank rank) {
        const std::size_t index = indexOfRank(rank);
        if (index < first && m_entries[index]->name() == name)
            first = index;
    });
    return at(first);
}

std::size_t ZipEntryList::indexOf(std::uint32_t id) const {
    const Rank* found = m_rankById.find(id);
    return found ? indexOfRank(*found) : size();
}

void ZipEntryList::makeRoomFor(std::size_t count) {
    m_entries.reserve(size() + count);
    m_ranks.reserve(size() + count);
    m_rankById.reserve(m_rankById.size() + count);
}

void ZipEntryList::append(ClsZipEntry2& entry) {
    if (!m_ranks.empty() && m_ranks.back() == kLastRank)
        renumber();
    const Rank rank = m_ranks.empty() ? m_firstRank : m_ranks.back() + 1;
    m_ranks.push_back(rank);
    m_entries.push_back(&entry);
    entry.addRef();
    if (m_rankById.find(entry.GetObjectId()))
        return;
    m_rankById.assign(entry.GetObjectId(), rank);
    if (m_names)
        m_names->insert(hashOf(entry.name()), rank);
}

void ZipEntryList::remove(ClsZipEntry2& entry) {
    const std::size_t first = indexOf(entry.GetObjectId());
    if (first == size())
        return;
    forgetName(entry.name(), m_ranks[first]);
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
    abandon();
}

void ZipEntryList::abandon() {
    m_entries.clear();
    m_ranks.clear();
    m_rankById.clear();
    m_names.reset();
}

void ZipEntryList::noteRenaming(const ClsZipEntry2& entry, const std::string& oldName) {
    const Rank* listed = m_rankById.find(entry.GetObjectId());
    if (!m_names || !listed)
        return;
    forgetName(oldName, *listed);
    m_names->insert(hashOf(entry.name()), *listed);
}

void ZipEntryList::forgetName(const std::string& name, Rank rank) {
    if (!m_names)
        return;
    static_cast<void>(m_names->eraseIf(hashOf(name), [rank](Rank named) { return named == rank; }));
}

/// The first listing of an entry answers for its id, as it does when the entry is appended twice.
void ZipEntryList::renumber() {
    m_rankById.clear();
    m_names.reset();
    for (std::size_t index = 0; index < size(); ++index) {
        m_ranks[index] = static_cast<Rank>(index);
        if (!m_rankById.find(m_entries[index]->GetObjectId()))
            m_rankById.assign(m_entries[index]->GetObjectId(), m_ranks[index]);
    }
}

std::size_t ZipEntryList::indexOfRank(Rank rank) const {
    // Until an entry is removed, the two are the same.
    if (rank < size() && m_ranks[rank] == rank)
        return rank;
    return static_cast<std::size_t>(std::lower_bound(m_ranks.begin(), m_ranks.end(), rank) - m_ranks.begin());
}

} // namespace Zandrel
