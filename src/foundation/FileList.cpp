#include "foundation/FileList.h"

#include "base/Ascii.h"
#include "foundation/FileInfo.h"
#include "foundation/FindFile.h"
#include "platform/Paths.h"

namespace Zandrel {
namespace {

/// With its dot; empty when the pattern has none, or one with a wildcard.
std::string_view plainExtensionOf(std::string_view pattern) {
    const std::string_view extension = pattern.substr(std::min(pattern.rfind('.'), pattern.size()));
    return platform::hasWildcard(extension) ? std::string_view() : extension;
}

bool compareNames(const StringBuffer& a, const StringBuffer& b) {
    return a.view() < b.view();
}

} // namespace

/// One pass over the tree, which adds what it finds to the list.
class FileList::Walk {
public:
    Walk(FileList& list, int maxEntries)
        : m_list(list), m_extension(plainExtensionOf(list.m_pattern)), m_limit(maxEntries) {}

    void breadthFirst() {
        for (std::deque<std::string> waiting(1); !waiting.empty() && !isFull(); waiting.pop_front()) {
            for (Item& subdirectory : scan(waiting.front())) {
                offer(subdirectory);
                waiting.push_back(std::move(subdirectory.relativePath));
            }
        }
    }

    void depthFirst() {
        std::deque<Item> waiting = scan({});
        while (!waiting.empty() && !isFull()) {
            offer(waiting.front());
            const std::deque<Item> below = scan(waiting.front().relativePath);
            waiting.pop_front();
            waiting.insert(waiting.begin(), below.begin(), below.end());
        }
    }

private:
    struct Item {
        std::string relativePath;
        platform::FileStatus status;
    };

    /// Offers the directory's matches, and gives the subdirectories to walk.
    std::deque<Item> scan(const std::string& directory) {
        const std::string prefix = directory.empty() ? "" : directory + '\\';
        const std::string_view pattern = m_list.m_pattern;
        std::deque<Item> subdirectories;
        FindFile search;
        bool found = search.findFirst(fullPathOf(directory), m_list.m_recurse ? "*" : pattern);
        for (; found; found = search.findNext()) {
            const auto& [name, status] = search.entry();
            if (status.isDirectory() == m_list.m_dirsOnly && platform::matchesFilePattern(name, pattern))
                offer({prefix + name, status});
            if (status.isDirectory() && m_list.m_recurse && !isExcluded(name))
                subdirectories.push_back({prefix + name, status});
        }
        return subdirectories;
    }

    void offer(const Item& item) {
        if (isFull())
            return;
        ++m_offered;
        if (ascii::endsWithNoCase(item.relativePath, m_extension) && passesFilters(item.status.attributes))
            addEntry(item);
    }

    void addEntry(const Item& item) {
        WindowsFile& entry = m_list.m_entries.emplace_back();
        entry.fullPath.setFromUtf8(fullPathOf(item.relativePath));
        entry.fileName.setFromUtf8(platform::fileNameOf(item.relativePath));
        entry.relativePath.setFromUtf8(item.relativePath);
        entry.status = item.status;
        entry.compact();
    }

    bool passesFilters(std::uint32_t attributes) const {
        const std::uint32_t unwanted = attribute::kOffline | attribute::kSparse |
                                       (m_list.m_includeHidden ? 0 : attribute::kHidden) |
                                       (m_list.m_includeSystem ? 0 : attribute::kSystem);
        return (attributes & unwanted) == 0 && (!m_list.m_archiveOnly || (attributes & attribute::kArchive) != 0);
    }

    bool isExcluded(std::string_view name) const {
        const ExtPtrArray<XString>* names = m_list.m_exclusions;
        return names && std::any_of(names->begin(), names->end(), [&](const auto& excluded) {
                   return excluded && ascii::equalsNoCase(excluded->utf8View(), name);
               });
    }

    std::string fullPathOf(std::string_view relativePath) const {
        return platform::nativePath(platform::joinPath(m_list.m_baseDir, relativePath));
    }

    bool isFull() const { return m_limit > 0 && m_offered >= m_limit; }

    FileList& m_list;
    std::string_view m_extension;
    int m_limit;
    std::int64_t m_offered = 0;
};

FileList::FileList() : m_baseDir(platform::currentDirectory()) {}

void FileList::setFilePattern(const XString& wildcardPath) {
    const std::string_view path = wildcardPath.utf8View();
    if (!platform::hasWildcard(path) && platform::canEnterDirectory(path)) {
        setBaseDir(wildcardPath);
        m_pattern = "*";
        return;
    }
    m_pattern = platform::fileNameOf(path);
    if (const std::string_view directory = platform::directoryOf(path); !directory.empty())
        setBaseDir(XString::fromUtf8(directory));
}

void FileList::setBaseDir(const XString& directory) {
    const std::string written(directory.utf8View());
    m_baseDir = platform::canEnterDirectory(written) ? platform::resolvedPath(written).value_or(written) : written;
    m_baseDirSet = true;
}

bool FileList::buildListMax(int maxEntries) {
    if (!prepareWalk())
        return false;
    Walk(*this, maxEntries).breadthFirst();
    return true;
}

bool FileList::walkDepthFirst(int maxEntries) {
    if (!prepareWalk())
        return false;
    Walk(*this, maxEntries).depthFirst();
    return true;
}

bool FileList::prepareWalk() {
    if (m_pattern.empty())
        m_pattern = "*.*";
    if (!m_baseDirSet)
        m_baseDir = platform::currentDirectory();
    return platform::canEnterDirectory(m_baseDir);
}

void FileList::clearList() {
    m_entries.clear();
    rewind();
}

bool FileList::next() {
    if (hasCurrent())
        ++m_position;
    return hasCurrent();
}

void FileList::getDosDateTime(std::uint16_t& dosDate, std::uint16_t& dosTime) const {
    dosDate = dosTime = 0;
    if (!hasCurrent())
        return;
    FileInfo info;
    info.isDirectory = isDirectory();
    info.creationTime = current().status.creationTime;
    info.lastWriteTime = current().status.lastWriteTime;
    info.getDosDateTime(dosDate, dosTime);
}

bool FileList::listFiles(const XString& wildcardPath, ExtPtrArray<StringBuffer>& out) {
    return listPaths(wildcardPath, false, out);
}

bool FileList::listDirs(const XString& wildcardPath, ExtPtrArray<StringBuffer>& out) {
    return listPaths(wildcardPath, true, out);
}

bool FileList::listFilesUtf8(const char* wildcardPath, ExtPtrArray<StringBuffer>& out) {
    return listFiles(XString::fromUtf8(wildcardPath), out);
}

bool FileList::listDirsUtf8(const char* wildcardPath, ExtPtrArray<StringBuffer>& out) {
    return listDirs(XString::fromUtf8(wildcardPath), out);
}

bool FileList::listPaths(const XString& wildcardPath, bool dirsOnly, ExtPtrArray<StringBuffer>& out) {
    clearList();
    m_recurse = m_archiveOnly = false;
    m_includeHidden = m_includeSystem = true;
    setFilePattern(wildcardPath);
    m_dirsOnly = dirsOnly;
    const bool built = buildList();
    m_dirsOnly = false;
    if (!built)
        return false;

    for (const WindowsFile& entry : m_entries)
        out.emplace(entry.fullPath.utf8View());
    out.sortPtrs(compareNames);
    return true;
}

} // namespace Zandrel
