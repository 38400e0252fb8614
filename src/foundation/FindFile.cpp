#include "foundation/FindFile.h"

#include "platform/Paths.h"

namespace Zandrel {

bool FindFile::findFirst(const XString& wildcardPath) {
    const std::string_view directory = platform::directoryOf(wildcardPath.utf8View());
    return findFirst(directory.empty() ? "." : directory, platform::fileNameOf(wildcardPath.utf8View()));
}

bool FindFile::findFirst(std::string_view directory, std::string_view pattern) {
    *this = {};
    if (auto matches = platform::listDirectory(directory, pattern))
        m_matches = std::move(*matches);
    return findNext();
}

bool FindFile::findNext() {
    if (m_next == m_matches.size())
        return false;
    m_entry = std::move(m_matches[m_next++]);
    return true;
}

} // namespace Zandrel
