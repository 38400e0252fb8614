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
