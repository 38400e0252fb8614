#pragma once

#include "foundation/XString.h"
#include "platform/Directory.h"

#include <vector>

namespace Zandrel {

/// Steps through the entries of one directory that match a pattern, as `platform::listDirectory` finds them.
class FindFile {
public:
    /// These move to the first match. False when there is none, or the directory cannot be read.
    [[nodiscard]] bool findFirst(const XString& wildcardPath);
    [[nodiscard]] bool findFirst(std::string_view directory, std::string_view pattern);

    /// False, with the entry unchanged, after the last.
    [[nodiscard]] bool findNext();

    /// The current entry, which is blank until one is found.
    const platform::DirectoryEntry& entry() const { return m_entry; }

    void getFileName(XString& out) const { out.setFromUtf8(m_entry.name); }
    std::uint32_t getAttributes() const { return m_entry.status.attributes; }
    std::uint32_t getFileSizeLow() const { return static_cast<std::uint32_t>(m_entry.status.size); }
    FILETIME getCreationTime() const { return m_entry.status.creationTime; }
    FILETIME getLastWriteTime() const { return m_entry.status.lastWriteTime; }

private:
    platform::DirectoryEntry m_entry;
    std::vector<platform::DirectoryEntry> m_matches;
    std::size_t m_next = 0;
};

} // namespace Zandrel
