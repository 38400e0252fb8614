#include "foundation/MemoryDataPool.h"

namespace Zandrel {

MemoryData* MemoryDataPool::getForFile(const char* utf8Name, LogBase& log) {
    const auto [place, isNew] = m_files.try_emplace(std::string(viewOf(utf8Name)));
    if (!isNew || place->second.openFile(utf8Name, log))
        return &place->second;
    m_files.erase(place);
    return nullptr;
}

} // namespace Zandrel
