#include "zip/archive/ZipEntryDn.h"

namespace Zandrel {

std::unique_ptr<ZipEntryDn> ZipEntryDn::NextEntry() const {
    const ClsZipEntry2* entry = lookup();
    std::uint32_t id = 0;
    // An entry's place in the registry is also its place in the list, until an entry is deleted or the list is emptied.
    std::size_t index = m_indexHint;
    return entry && entry->getNextEntry(id, index) ? std::make_unique<ZipEntryDn>(getZipSystem(), id, index) : nullptr;
}

void ZipEntryDn::GetComment(XString& out) const {
    if (const ClsZipEntry2* entry = lookup())
        fillX(out, [&](StringBuffer& text) { entry->GetComment(text); });
}

bool ZipEntryDn::SaveXmlLog(const XString& path) const {
    forward(&ClsZipEntry2::SaveXmlLog, path);
    return lookup() != nullptr;
}

} // namespace Zandrel
