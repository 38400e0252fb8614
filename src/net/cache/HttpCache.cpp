#include "net/cache/HttpCache.h"

#include "base/Ascii.h"
#include "base/Md5.h"
#include "net/cache/CacheFile.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Endian.h"

#include <tuple>

namespace Zandrel {

namespace {

std::string asRoot(std::string_view directory) {
    std::string root(directory);
    std::ranges::replace(root, '\\', '/');
    // The slashes at the end are trimmed before one is added, so `C:\web\` and `C:\web` both give
    // `C:/web/`, and `/` stays `/`.
    return std::string(ascii::trimRight(root, "/")) + '/';
}

// The prefix keeps a host's mark apart from an entry whose key is the bare host name, and the
// lower case gives `Example.com` and `example.com` one mark.
StringBuffer domainKey(const char* host) {
    StringBuffer key(host);
    key.toLowerCase();
    key.prepend("dns://");
    return key;
}

/// A name that did not resolve may resolve again. A record keeps only the hour in which it was written, so a mark
/// that a host does not resolve lasts from one to two hours.
constexpr std::int64_t kInvalidMarkSeconds = 2 * platform::kMinutesPerHour * platform::kSecondsPerMinute;
constexpr std::uint16_t kFirstCacheYear = 2000;

/// Whether the hour of the mark is not within the two hours before now. One of a later hour, which a clock set back
/// or a damaged record leaves, would otherwise never lapse.
bool hasLapsed(const CacheTime& stored) {
    SYSTEMTIME hour;
    hour.year = static_cast<std::uint16_t>(kFirstCacheYear + stored.yearsSince2000);
    hour.month = stored.month;
    hour.day = stored.day;
    hour.hour = stored.hour;
    const std::optional<std::int64_t> written = platform::toUnixSeconds(hour);
    const std::int64_t now = platform::Clock::now().unixSeconds();
    // A mark written at 10:59 is stored as 10:00 and lapses at 12:00, after 61 minutes; one
    // written at 10:00 lasts the full two hours. A stored date that does not exist gives no time
    // and counts as lapsed.
    return !written || *written > now || now - *written >= kInvalidMarkSeconds;
}

} // namespace

void HttpCache::setRoot(int index, const char* directory) {
    if (index >= 0 && index < getNumRoots())
        m_roots[static_cast<std::size_t>(index)] = asRoot(viewOf(directory));
    else
        m_roots.insert(m_roots.begin() + std::clamp(index, 0, getNumRoots()), asRoot(ascii::trim(viewOf(directory))));
}

bool HttpCache::getRoot(int index, StringBuffer& out) const {
    out.clear();
    if (index < 0 || index >= getNumRoots())
        return false;
    out.append(m_roots[static_cast<std::size_t>(index)]);
    return true;
}

bool HttpCache::getCachePath(const char* key, StringBuffer& out) const {
    const Md5::Digest digest = Md5::of(asBytes(viewOf(key)));
    out.clear();
    if (m_roots.empty())
        return false;
    // Bytes 3 to 6 of the digest form the number, as bytes 0 to 2 are used for the root and the
    // two directories. A value of 1234641 with 1000 files per directory gives 641. The `max`
    // prevents a division by zero.
    const std::uint32_t fileNumber = loadLittle<std::uint32_t>(&digest[3]) % std::max(m_filesPerDir, 1U);
    out.append(m_roots[digest[0] % m_roots.size()]);
    out.append(std::to_string(digest[1]) + '/' + std::to_string(digest[2]) + '/' + std::to_string(fileNumber) + ".caf");
    return true;
}

bool HttpCache::saveEntry(const char* key, const char* header, const DataBuffer& body, bool negative,
                          std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3, const char* tag) const {
    StringBuffer path;
    return getCachePath(key, path) &&
           CacheFile::saveEntry(path.getString(), key, header, body, negative, flag2, flag1, flag3, tag);
}

bool HttpCache::saveAsOnlyEntry(const char* key, const char* header, const DataBuffer& body, bool negative,
                                std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3, const char* tag) const {
    StringBuffer path;
    return getCachePath(key, path) &&
           CacheFile::saveAsOnlyEntry(path.getString(), key, header, body, negative, flag2, flag1, flag3, tag);
}

std::unique_ptr<CacheEntry> HttpCache::fetchEntry(const char* key, bool& negative, CacheEntrySummary& summary) const {
    // Set here because `CacheFile` is not called when there is no path.
    negative = false;
    StringBuffer path;
    return getCachePath(key, path) ? CacheFile::fetchEntry(path.getString(), key, negative, summary) : nullptr;
}

bool HttpCache::findEntrySummary(const char* key, CacheEntrySummary& summary) const {
    StringBuffer path;
    std::uint32_t offset = 0;
    return getCachePath(key, path) && CacheFile::findEntrySummary(path.getString(), key, offset, summary);
}

std::optional<CacheEntrySummary> HttpCache::findDomainMark(const char* host) const {
    CacheEntrySummary summary;
    if (!findEntrySummary(domainKey(host).getString(), summary))
        return std::nullopt;
    return summary;
}

bool HttpCache::checkDomain(const char* host, bool& invalid) const {
    const std::optional<CacheEntrySummary> mark = findDomainMark(host);
    // A lapsed mark leaves `invalid` false, yet the method still returns true, since the mark
    // exists. Callers must therefore read both results.
    invalid = mark && isInvalidMark(*mark) && !hasLapsed(mark->storedTime);
    return mark.has_value();
}

void HttpCache::markDomainInvalid(const char* host) const {
    const std::optional<CacheEntrySummary> mark = findDomainMark(host);
    // `std::ignore` drops the `[[nodiscard]]` result on purpose: a mark that cannot be saved only
    // means that the host is tried again.
    if (!mark)
        std::ignore = saveEntry(domainKey(host).getString(), "", {}, true, 0, 0, 0, "");
    else if (isInvalidMark(*mark)) // written afresh, so that its life begins again
        std::ignore = saveAsOnlyEntry(domainKey(host).getString(), "", {}, true, 0, 0, 0, "");
}

void HttpCache::markDomainValid(const char* host) const {
    const std::optional<CacheEntrySummary> mark = findDomainMark(host);
    // A host without a mark gets none, so these methods make a valid mark only out of an invalid
    // one. After that neither of them turns it back, because `markDomainInvalid` passes over hosts
    // marked valid.
    if (mark && isInvalidMark(*mark))
        std::ignore = saveAsOnlyEntry(domainKey(host).getString(), "", {}, false, 0, 0, 0, "");
}

} // namespace Zandrel
