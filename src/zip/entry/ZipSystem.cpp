#include "zip/entry/ZipSystem.h"

namespace Zandrel {

ZipSystem::Reference ZipSystem::create() {
    return Reference(new ZipSystem);
}

ZipSystem::~ZipSystem() {
    for (const auto& zip : m_zips)
        zip->abandonEntries();
    m_zips.clear();
}

int ZipSystem::release() {
    if (m_references == 0)
        return 0;
    const int remaining = --m_references;
    if (remaining == 0)
        delete this;
    return remaining;
}

std::size_t ZipSystem::addEntry(std::unique_ptr<ClsZipEntry2> entry) {
    ClsZipEntry2* added = entry.get();
    const std::size_t index = m_entries.add(std::move(entry));
    if (added)
        added->setRegistryHint(index);
    return index;
}

void ZipSystem::removeZip(std::uint32_t id, std::size_t indexHint) {
    const std::unique_ptr<ZipEntryOwner> zip = m_zips.remove(id, indexHint);
    if (!zip)
        return;
    for (const auto& entry : m_entries) {
        if (entry->GetZip<ZipEntryOwner>() == zip.get())
            entry->clear();
    }
}

} // namespace Zandrel
