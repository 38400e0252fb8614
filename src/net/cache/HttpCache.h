#pragma once

#include "net/cache/CacheEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel {

/// The response cache that also remembers failures: keys without a usable response, and host names that did not
/// resolve. The MD5 digest of a key picks its root and its `CacheFile` below that, so a few keys share each file.
///
/// Nothing in it expires. Roots and paths are UTF-8. Without a root, every operation gives false or null.
class HttpCache {
public:
    /// Replaces the root at `index`, or else adds one. It is kept with forward slashes, and one at its end.
    void setRoot(int index, const char* directory);

    /// Replaces `out`; with nothing, and false, when there is no such root.
    bool getRoot(int index, StringBuffer& out) const;

    int getNumRoots() const { return static_cast<int>(m_roots.size()); }
    void clearRoots() { m_roots.clear(); }

    /// Entries that were saved under another number are no longer found. 0 counts as 1.
    std::uint32_t getFilesPerDir() const { return m_filesPerDir; }
    void setFilesPerDir(std::uint32_t count) { m_filesPerDir = count; }

    /// Replaces `out` by a path such as "root/17/203/641.caf".
    [[nodiscard]] bool getCachePath(const char* key, StringBuffer& out) const;

    // The operations of `CacheFile`, on the key's file

    [[nodiscard]] bool saveEntry(const char* key, const char* header, const DataBuffer& body, bool negative,
                                 std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3, const char* tag) const;
    [[nodiscard]] bool saveAsOnlyEntry(const char* key, const char* header, const DataBuffer& body, bool negative,
                                       std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3,
                                       const char* tag) const;
    std::unique_ptr<CacheEntry> fetchEntry(const char* key, bool& negative, CacheEntrySummary& summary) const;
    bool findEntrySummary(const char* key, CacheEntrySummary& summary) const;

    // Domain marks, which ignore case. One that cannot be written is lost without a word.

    /// Whether the host has a mark; `invalid` tells whether that says it does not resolve. Such a mark lapses one to
    /// two hours after it was written (a record keeps the hour alone), and the host may then be tried again: it holds
    /// only while its hour lies within the two hours before now, so that one of an hour yet to come lapses at once.
    bool checkDomain(const char* host, bool& invalid) const;

    /// Does nothing to a host that is marked valid. An invalid mark, lapsed or not, is written afresh.
    void markDomainInvalid(const char* host) const;

    /// Does nothing unless the host is marked invalid, lapsed or not.
    void markDomainValid(const char* host) const;

private:
    std::optional<CacheEntrySummary> findDomainMark(const char* host) const;
    static bool isInvalidMark(const CacheEntrySummary& mark) { return mark.flags[0] != 0; }

    std::uint32_t m_filesPerDir = 1000;
    std::vector<std::string> m_roots;
};

} // namespace Zandrel
