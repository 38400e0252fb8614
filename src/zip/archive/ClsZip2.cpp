/*
 * Manages the entries of a zip archive in memory, together with its comment and some of its
 * settings. A new entry comes in through `adopt`, which gives it to the zip system to own and then
 * puts it on the archive's list. Lookups walk that list and hand out plain pointers, which the
 * caller must not delete. Starting a new archive and closing one both empty the list through
 * `clearArchive`.
 */
#include "zip/archive/ClsZip2.h"

#include "base/CString.h"
#include "charset/SystemCodePages.h"
#include "zip/format/ZipNames.h"

#include <algorithm>

namespace Zandrel {

// `system` may be null: `adopt` checks for it through `requireSystem` before use.
ClsZip2::ClsZip2(ZipSystem* system) : m_system(system), m_codePage(oemCodePage()) {}

void ClsZip2::put_Encryption(std::uint32_t mode) {
    // The comment goes only when the mode really changes to `kNoAes`; setting that mode again
    // keeps it. The old mode must be compared before the assignment below.
    if (mode == ZipCryptParams::kNoAes && get_Encryption() != mode)
        m_comment.clear();
    m_settings.crypt.encryptionMode = mode;
}

void ClsZip2::put_ProxyX(const XString& text) {
    m_proxy = text.getUtf8Sb();
    m_proxy.trimWhitespace();
}

bool ClsZip2::NewZip(const XString& fileName) {
    const auto context = LogContext::forOperation(m_log, "NewZip");
    clearArchive();
    put_FileNameX(fileName);
    return true;
}

bool ClsZip2::CloseZip() {
    const auto context = LogContext::forOperation(m_log, "CloseZip");
    clearArchive();
    return true;
}

void ClsZip2::clearArchive() {
    m_entries.clear();
    m_comment.clear();
    clearSource();
}

// Directories are left out: with five entries of which two are directories, this gives 3.
int ClsZip2::get_NumFileEntries() const {
    const auto isFile = [](const ClsZipEntry2* entry) { return !entry->IsDirectory(); };
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), isFile));
}

std::uint64_t ClsZip2::totalUncompressedSize() const {
    // 64 bits wide, so that entries adding up to more than 4 GiB do not wrap.
    std::uint64_t total = 0;
    for (const ClsZipEntry2* entry : m_entries)
        total += entry->GetUncompressedSize();
    return total;
}

ClsZipEntry2* ClsZip2::FirstEntry() const {
    const auto context = LogContext::forOperation(m_log, "FirstEntry");
    // Null for an empty archive, since `at` gives null past the end.
    return m_entries.at(0);
}

ClsZipEntry2* ClsZip2::GetEntryByIndex(int index) const {
    const auto context = LogContext::forOperation(m_log, "GetEntryByIndex");
    // Valid indexes run from 0 to the count less one. For an empty archive each index is bad, and
    // `max_index` is logged as -1.
    if (index >= 0 && index < get_NumEntries())
        return m_entries.at(static_cast<std::size_t>(index));
    m_log.logDataLong("index", index);
    m_log.logDataLong("max_index", get_NumEntries() - 1);
    m_log.logError("Bad index");
    return nullptr;
}

ClsZipEntry2* ClsZip2::GetEntryByID(std::uint32_t id) const {
    const auto context = LogContext::forOperation(m_log, "GetEntryByID");
    return m_entries.withId(id);
}

ClsZipEntry2* ClsZip2::GetEntryByName(const XString& name) const {
    const auto context = LogContext::forOperation(m_log, "GetEntryByName");
    if (name.empty()) {
        m_log.logError("null parameter");
        return nullptr;
    }
    // The slashes are brought to one form before the search, so the log below shows the name as it
    // was looked for.
    const std::string wanted = zipNames::withSlashes(name.utf8View());
    if (ClsZipEntry2* entry = m_entries.withName(wanted))
        return entry;
    m_log.logData("filename", wanted.c_str());
    m_log.logError("File not found in zip archive");
    return nullptr;
}

ClsZipEntry2* ClsZip2::FirstMatchingEntry(const XString& pattern) const {
    const auto context = LogContext::forOperation(m_log, "FirstMatchingEntry");
    if (pattern.empty()) {
        m_log.logError("null parameter");
        return nullptr;
    }
    const std::string wanted = zipNames::withSlashes(pattern.utf8View());
    // The first match in list order wins.
    for (ClsZipEntry2* entry : m_entries) {
        if (matchesWildcard(entry->name(), wanted, false))
            return entry;
    }
    m_log.logData("pattern", wanted.c_str());
    m_log.logError("Matching file not found in zip archive.");
    return nullptr;
}

bool ClsZip2::nextEntryAfter(std::uint32_t entryId, std::size_t indexHint, std::uint32_t& nextId,
                             std::size_t& nextIndex) const {
    const ClsZipEntry2* hinted = m_entries.at(indexHint);
    // The hint spares a search while it still points at the entry with this id. If an earlier
    // entry was removed, so that the entry moved from 4 to 3, the hint 4 no longer fits; `indexOf`
    // finds 3 and the walk goes on from 4.
    std::size_t index = hinted && hinted->GetObjectId() == entryId ? indexHint : m_entries.indexOf(entryId);
    // An index equal to the size means that the id is not in the list. The outputs are left alone
    // whenever the result is false.
    if (index == m_entries.size() || m_entries.at(index)->IsCleared())
        return false;
    // The step comes before the read, so the entry itself is passed over; null past the end stops
    // the loop.
    while (const ClsZipEntry2* next = m_entries.at(++index)) {
        if (!next->IsCleared()) {
            nextId = next->GetObjectId();
            nextIndex = index;
            return true;
        }
    }
    return false;
}

// Only lists the entry: unlike `adopt`, it neither hands over ownership nor calls `entryAdded`.
// Null is ignored.
void ClsZip2::appendEntry(ClsZipEntry2* entry) {
    if (entry)
        m_entries.append(*entry);
}

bool ClsZip2::DeleteEntry(ClsZipEntry2* entry) {
    const auto context = LogContext::forOperation(m_log, "DeleteEntry");
    if (entry)
        m_entries.remove(*entry);
    return entry != nullptr;
}

// Reaches the entries listed now; the level is not remembered here for later ones.
void ClsZip2::SetCompressionLevel(int level) {
    const auto context = LogContext::forOperation(m_log, "SetCompressionLevel");
    for (ClsZipEntry2* entry : m_entries)
        entry->SetCompressionLevel(level);
}

ClsZipEntry2* ClsZip2::adopt(std::unique_ptr<ClsZipEntry2> entry) {
    if (!entry || !requireSystem())
        return nullptr;
    // Taken before the move, which leaves `entry` null. The object itself stays where it is, so
    // the reference holds.
    ClsZipEntry2& added = *entry;
    m_system->addEntry(std::move(entry));
    m_entries.append(added);
    entryAdded(added);
    return &added;
}

// Copies the helper's log into this one under `tag`. The result is false in each case, so that a
// caller can return it directly.
bool ClsZip2::failWithStoryOf(const ClsZip2& helper, const char* tag) {
    StringBuffer story;
    helper.GetTextLog(story);
    m_log.logData(tag, story.getString());
    return false;
}

bool ClsZip2::requireSystem() {
    return m_system || m_log.fail("Internal error: Zip system is missing.");
}

} // namespace Zandrel
