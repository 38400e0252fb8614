#pragma once

#include "base/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Zandrel {

/// A set that remembers each string by no more than the first eight bytes of its MD5 digest.
class StringSeen {
public:
    /// The set grows as needed, whatever its first size.
    explicit StringSeen(std::size_t slotCount = 16);

    /// These remember a string, and tell whether it was new.
    bool addString(const StringBuffer& text) { return add(text.view()); }
    bool addStr(const char* text) { return add(viewOf(text)); }

    bool contains(const StringBuffer& text) const { return holds(text.view()); }
    bool containsStr(const char* text) const { return holds(viewOf(text)); }

    /// These ignore case and one trailing slash.
    bool addUrlSb(const StringBuffer& url);
    bool containsUrlSb(const StringBuffer& url) const;

    // Files of one entry a line, with ANSI names. Each new entry is appended to the file `newPath`, unless that is
    // null. False when either file fails; nothing is added when one cannot be opened.

    [[nodiscard]] bool addLinesFromFile(const char* path, const char* newPath);
    [[nodiscard]] bool addUrlsFromFile(const char* path);

    /// Adds the registered domain of each host name or URL. An empty one counts too.
    [[nodiscard]] bool addDomainsFromFile(const char* path, const char* newPath);

    /// Adds the registered domain, in lower case, of each URL that has one.
    [[nodiscard]] bool addHostDomainsFromFile(const char* path, const char* newPath);

private:
    /// Turns a line into the entry that it stands for. False when it stands for none.
    using LineFilter = bool (*)(StringBuffer& line);

    bool add(std::string_view text);
    bool holds(std::string_view text) const;
    bool addFromFile(const char* path, const char* newPath, LineFilter toEntry);

    /// The slot that holds `digest`, or else the free one where it belongs.
    std::size_t slotFor(std::uint64_t digest) const;
    void grow();

    std::vector<std::uint64_t> m_slots; ///< a power of two of them, probed linearly and never all in use
    std::size_t m_count = 0;
};

} // namespace Zandrel
