#pragma once

#include "base/ExtPtrArray.h"
#include "foundation/WindowsFile.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Zandrel {

/// The files or directories that match a pattern, in one directory or a whole tree: configure, build, then iterate.
/// Symbolic links inside the tree are passed over, and so is the content of a directory that cannot be read.
/// The current directory is never changed.
class FileList {
public:
    FileList();

    // What to list

    /// Sets the base directory and the pattern from a path whose last level may hold `*` and `?`. A directory's own
    /// path names all that is in it, and a path of one level leaves the base directory as it is.
    void setFilePattern(const XString& wildcardPath);

    /// The pattern alone, as `platform::matchesFilePattern` reads it. An empty one matches everything.
    void setPatternX(const XString& pattern) { m_pattern = pattern.utf8View(); }
    void setPatternUtf8(const char* pattern) { m_pattern = viewOf(pattern); }

    /// Until one is set, the base is the directory that is current when the list is built.
    void setBaseDir(const XString& directory);
    const char* getBaseDirUtf8() const { return m_baseDir.c_str(); }

    /// Subdirectories are walked and are listed too, whatever the pattern, unless that has a plain extension which
    /// they lack. One that a filter keeps out of the list is still walked.
    void setRecurse(bool recurse) { m_recurse = recurse; }

    /// Makes the pattern select directories instead of files.
    void setDirsOnly(bool dirsOnly) { m_dirsOnly = dirsOnly; }

    void setArchiveOnly(bool archiveOnly) { m_archiveOnly = archiveOnly; }
    void setIncludeHidden(bool includeHidden) { m_includeHidden = includeHidden; }
    void setIncludeSystem(bool includeSystem) { m_includeSystem = includeSystem; }

    /// Borrows the bare names, in any case, of subdirectories that a walk leaves out; null for none.
    void setExclusions(const ExtPtrArray<XString>* names) { m_exclusions = names; }

    // Building. These append to the list, and fail only when the base directory cannot be entered.
    // A limit counts the entries before the filters; 0 is no limit.

    /// Level by level: a directory's matches, then its subdirectories, each in the order of their names.
    [[nodiscard]] bool buildList() { return buildListMax(0); }
    [[nodiscard]] bool buildListMax(int maxEntries);

    /// The same entries, with each subdirectory followed at once by its content.
    [[nodiscard]] bool walkDepthFirst(int maxEntries);

    void clearList();

    // Iterating

    int getCount() const { return static_cast<int>(m_entries.size()); }
    void rewind() { m_position = 0; }
    bool hasCurrent() const { return m_position < m_entries.size(); }

    /// False when the end is passed.
    bool next();

    /// Of the current entry; null, 0 or false when there is none. The strings last until the list is cleared.
    const char* getFilenameUtf8() const { return hasCurrent() ? current().fileName.getUtf8() : nullptr; }
    const char* getFilenameAnsi() const { return hasCurrent() ? current().fileName.getAnsi() : nullptr; }
    const char* getRelativePathUtf8() const { return hasCurrent() ? current().relativePath.getUtf8() : nullptr; }
    const char* getRelativePathAnsi() const { return hasCurrent() ? current().relativePath.getAnsi() : nullptr; }
    const char* getFullPathUtf8() const { return hasCurrent() ? current().fullPath.getUtf8() : nullptr; }
    const char* getFullPathAnsi() const { return hasCurrent() ? current().fullPath.getAnsi() : nullptr; }
    bool isDirectory() const { return hasCurrent() && current().status.isDirectory(); }
    std::uint32_t getAttributes() const { return hasCurrent() ? current().status.attributes : 0; }
    std::uint64_t getFileSize() const { return hasCurrent() ? current().status.size : 0; }

    /// As `FileInfo::getDosDateTime`.
    void getDosDateTime(std::uint16_t& dosDate, std::uint16_t& dosTime) const;

    // Whole queries. These reset the list and its filters, append the full paths of one directory's matches to `out`,
    // and sort all of `out` byte by byte.

    [[nodiscard]] bool listFiles(const XString& wildcardPath, ExtPtrArray<StringBuffer>& out);
    [[nodiscard]] bool listDirs(const XString& wildcardPath, ExtPtrArray<StringBuffer>& out);
    [[nodiscard]] bool listFilesUtf8(const char* wildcardPath, ExtPtrArray<StringBuffer>& out);
    [[nodiscard]] bool listDirsUtf8(const char* wildcardPath, ExtPtrArray<StringBuffer>& out);

private:
    class Walk;

    const WindowsFile& current() const { return m_entries[m_position]; }
    bool prepareWalk();
    bool listPaths(const XString& wildcardPath, bool dirsOnly, ExtPtrArray<StringBuffer>& out);

    std::string m_pattern;
    std::string m_baseDir;
    bool m_baseDirSet = false;
    bool m_recurse = false;
    bool m_dirsOnly = false;
    bool m_archiveOnly = false;
    bool m_includeHidden = true;
    bool m_includeSystem = true;
    const ExtPtrArray<XString>* m_exclusions = nullptr;

    std::deque<WindowsFile> m_entries;
    std::size_t m_position = 0;
};

} // namespace Zandrel
