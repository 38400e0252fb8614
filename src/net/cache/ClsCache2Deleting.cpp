/*
 * Removes cache files, either the one that belongs to a key or all those that a rule selects. The
 * single deletions find their file through `pathOf`, as saving and fetching do. The three bulk
 * deletions differ only in the rule they hand to `purge`, which walks from the roots down to the
 * present level and applies it to each file with a cache file's name.
 */
#include "base/Ascii.h"
#include "base/Md5.h"
#include "net/cache/ClsCache2.h"
#include "platform/Calendar.h"
#include "platform/Directory.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

namespace Zandrel {

using platform::DirectoryEntry;
using platform::FileStatus;

namespace {

// A directory that cannot be listed counts as empty, so a purge goes on with the others.
std::vector<DirectoryEntry> entriesOf(const std::string& directory) {
    return platform::listDirectory(directory).value_or(std::vector<DirectoryEntry>());
}

std::vector<std::string> subdirectoriesOf(const std::vector<std::string>& directories) {
    std::vector<std::string> found;
    for (const std::string& directory : directories) {
        for (const DirectoryEntry& entry : entriesOf(directory)) {
            if (entry.status.isDirectory())
                found.push_back(platform::joinPath(directory, entry.name));
        }
    }
    return found;
}

bool hasExpired(const std::string& path, const FileStatus& /*status*/) {
    const auto file = platform::File::open(path, platform::File::Mode::Read);
    ResourceHeader::ExpirationField field{};
    // Only the expiration field is read, not the whole header. A file too short to hold that field
    // does not count as expired and stays.
    return file.readAt(ResourceHeader::kExpirationPosition, field) == field.size() &&
           ResourceHeader::hasPassed(ResourceHeader::decodeExpiration(field.data()));
}

} // namespace

bool ClsCache2::DeleteFromCache(const XString& key) const {
    const auto context = LogContext::forOperation(m_log, "DeleteFromCache");
    const auto path = pathOf(bytesOfKey(key), m_log);
    if (!path)
        return false;
    // A failed removal is an error only if something still lies at the path; otherwise the key had
    // no file, and the goal is met.
    if (!platform::removeFile(*path) && platform::linkStatusOf(*path))
        return failNamingFile("Failed to delete file", *path, m_log);
    m_log.logData("filename", path->c_str());
    return true;
}

bool ClsCache2::deleteQuiet(const StringBuffer& key) {
    m_lastErrorText.clear();
    LogNull log;
    const auto path = pathOf(key.getString(), log);
    if (!path) {
        m_lastErrorText = m_roots.empty() ? "No roots" : "Failed to get filename";
        return false;
    }
    if (platform::removeFile(*path))
        return true;
    // Fetched before the message is put together, since a later system call could replace the last
    // error.
    const std::string reason = platform::lastErrorText();
    m_lastErrorText = "(" + *path + ") " + reason;
    return false;
}

void ClsCache2::DeleteAll(int& count) const {
    const auto always = [](const std::string&, const FileStatus&) { return true; };
    purge("DeleteAll", always, count);
}

void ClsCache2::DeleteOlder(const SYSTEMTIME& time, int& count) const {
    // A time that cannot be converted gives the limit 0, and as no unsigned tick count is below 0,
    // nothing is deleted. A file written exactly at the limit stays too.
    const std::uint64_t limit = platform::toFileTime(time).value_or(FILETIME()).ticks;
    const auto isOlder = [&](const std::string&, const FileStatus& status) {
        return status.lastWriteTime.ticks < limit;
    };
    purge("DeleteOlder", isOlder, count);
}

void ClsCache2::DeleteAllExpired(int& count) const {
    purge("DeleteAllExpired", hasExpired, count);
}

bool ClsCache2::isOurFileName(std::string_view name) {
    constexpr std::size_t kDigitCount = 2 * sizeof(Md5::Digest);
    // An MD5 digest has 16 bytes, so the first character that is no upper-case hex digit must be
    // at index 32, and `.dat` must follow to the end. Names with 31 or 33 digits fail, as do those
    // with lower-case digits.
    return name.find_first_not_of(ascii::kUpperHexDigits) == kDigitCount && name.substr(kDigitCount) == kExtension;
}

void ClsCache2::purge(const char* operation, const PurgeRule& mustGo, int& count) const {
    const auto context = LogContext::forOperation(m_log, operation);
    std::vector<std::string> directories = m_roots;
    // Each pass replaces the list by its subdirectories, so at level 2 only directories two steps
    // below a root remain.
    for (int level = 0; level < m_level; ++level)
        directories = subdirectoriesOf(directories);

    count = 0;
    for (const std::string& directory : directories) {
        for (const DirectoryEntry& entry : entriesOf(directory)) {
            if (!entry.status.isFile() || !isOurFileName(entry.name))
                continue;
            const std::string path = platform::joinPath(directory, entry.name);
            // A file that the rule selects but that cannot be removed is passed over and not
            // counted.
            if (mustGo(path, entry.status) && platform::removeFile(path))
                ++count;
        }
    }
    m_log.logDataLong("NumFilesDeleted", count);
}

} // namespace Zandrel
