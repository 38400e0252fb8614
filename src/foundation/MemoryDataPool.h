#pragma once

#include "foundation/MemoryData.h"

#include <map>
#include <string>

namespace Zandrel {

/// Keeps files open, so that all who read one of them share a single `MemoryData`.
class MemoryDataPool {
public:
    /// Lends the object for exactly this name, opening the file on first use. Null when that fails.
    MemoryData* getForFile(const char* utf8Name, LogBase& log);

private:
    std::map<std::string, MemoryData> m_files;
};

} // namespace Zandrel
