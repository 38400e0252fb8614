/*
 * Builds the entries of an archive and keeps the state they share whatever their kind: name,
 * comment, method, level and the link to the owner. The kind is the index of the content variant,
 * and the accessors branch on it to ask the archive record, the file system or the bytes in
 * memory. A mapped entry reads its name and comment from its record until `keepOwnTexts` copies
 * them, which has to happen before the record goes. Clearing drops content and owner together, so
 * code that works without an owner tests for it.
 */
#include "zip/entry/ClsZipEntry2.h"

#include "foundation/XString.h"
#include "platform/FileStatus.h"
#include "zip/entry/StoredEntry.h"
#include "zip/entry/ZipEntryOwner.h"
#include "zip/format/ZipNames.h"

#include <atomic>

namespace Zandrel {
namespace {

constexpr int kBestLevel = 9;

// The counter is atomic, so entries made on several threads get different ids until the 32 bits
// wrap round.
std::uint32_t nextEntryId() {
    static std::atomic<std::uint32_t> next = 1;
    return next++;
}

} // namespace

// `m_written` is initialised through `GetEntryType`, which reads `m_validity` and `m_content`;
// both must stay declared before it in the class.
ClsZipEntry2::ClsZipEntry2(ZipEntryOwner& owner, std::string_view entryName, Content content)
    : m_objectId(nextEntryId()), m_owner(&owner), m_content(std::move(content)),
      m_written(GetEntryType() == Kind::Data) {
    // The record's name serves only if it needs no change: `a/b.txt` is read from the record,
    // while `a\b.txt` gets an own copy as `a/b.txt`. The test of the kind comes first because
    // `mapping()` throws for other kinds.
    m_nameInRecord = GetEntryType() == Kind::Mapped && entryName == mapping().record->name &&
                     entryName.find('\\') == std::string_view::npos;
    if (!m_nameInRecord)
        setOwnName(zipNames::withSlashes(entryName));
}

std::unique_ptr<ClsZipEntry2> ClsZipEntry2::create(ZipEntryOwner& owner, std::string_view name, Content content) {
    // The constructor is private, so `std::make_unique` cannot call it.
    return std::unique_ptr<ClsZipEntry2>(new ClsZipEntry2(owner, name, std::move(content)));
}

std::unique_ptr<ClsZipEntry2> ClsZipEntry2::createFileEntry(ZipEntryOwner& owner, std::string_view name,
                                                            std::string_view fullPath) {
    return create(owner, name, std::make_unique<EntryFilePath>(EntryFilePath{std::string(fullPath)}));
}

std::unique_ptr<ClsZipEntry2> ClsZipEntry2::createDataEntry(ZipEntryOwner& owner, std::string_view name,
                                                            ByteView bytes) {
    AltData data;
    data.setData(bytes);
    return create(owner, name, std::make_unique<AltData>(std::move(data)));
}

// Empty input counts as valid and gives an entry without bytes. Invalid input returns null before
// an object id is used up.
std::unique_ptr<ClsZipEntry2> ClsZipEntry2::createFromDeflated(ZipEntryOwner& owner, std::string_view name,
                                                               ByteView deflated, LogBase& log) {
    AltData data;
    return data.setFromDeflated(deflated, log) ? create(owner, name, std::make_unique<AltData>(std::move(data)))
                                               : nullptr;
}

std::unique_ptr<ClsZipEntry2> ClsZipEntry2::createMappedEntry(ZipEntryOwner& owner,
                                                              std::unique_ptr<ZipWalkEntry> record) {
    // The record lies on the heap and moves only by its pointer, so this reference stays good
    // after the entry has taken it over.
    const ZipWalkEntry& found = *record;
    auto entry = create(owner, found.name, EntryMapping{std::move(record), owner.sourceSerial(), std::nullopt});
    // Assigned directly, because `SetCompressionMethod` would turn methods other than 0 into
    // deflate.
    entry->m_method = found.getMethod();
    entry->m_isDirectory = found.isDirectory();
    return entry;
}

ClsZipEntry2::Kind ClsZipEntry2::GetEntryType() const {
    m_validity.check();
    // The cast holds only while `Kind` and the alternatives of `Content` have the same order.
    return static_cast<Kind>(m_content.index());
}

void ClsZipEntry2::clear() {
    // With this flag left on, `name()` would look for a record that is gone and throw. The id and
    // the reference count survive clearing.
    m_nameInRecord = false;
    m_owner = nullptr;
    m_content = std::monostate();
    m_name.reset();
    m_comment.reset();
    m_cache.reset();
}

bool ClsZipEntry2::getNextEntry(std::uint32_t& id, std::size_t& index) const {
    // `index` is passed twice, as the hint and as the place for the result. Without an owner both
    // arguments stay as they were.
    return m_owner && m_owner->nextEntryAfter(m_objectId, index, id, index);
}

std::string_view ClsZipEntry2::comment() const {
    // A comment that was set wins even when it is empty, so setting an empty one hides the
    // record's.
    if (m_comment)
        return *m_comment;
    return GetEntryType() == Kind::Mapped ? mapping().record->comment() : std::string_view();
}

void ClsZipEntry2::keepOwnTexts() {
    if (m_nameInRecord)
        setOwnName(mapping().record->name);
    m_nameInRecord = false;
    if (!m_comment && !comment().empty())
        m_comment = std::make_unique<std::string>(comment());
}

// Leaves `m_nameInRecord` alone; while that is true `name()` ignores the own name, so callers make
// sure that it is or becomes false.
void ClsZipEntry2::setOwnName(std::string name) {
    m_name = name.empty() ? nullptr : std::make_unique<std::string>(std::move(name));
}

const ZipWalkEntry* ClsZipEntry2::getRecord() const {
    return GetEntryType() == Kind::Mapped ? mapping().record.get() : nullptr;
}

void ClsZipEntry2::getFileNameSb(StringBuffer& out) const {
    out.setString(zipNames::withBackslashes(name()));
}

void ClsZipEntry2::GetFileName(XString& out) const {
    out.setFromUtf8(zipNames::withBackslashes(name()));
}

void ClsZipEntry2::SetFileName(const XString& newName) {
    keepOwnTexts();
    // This must be a copy, since `setOwnName` replaces the string that `name()` refers to. The
    // owner is told only once the new name is in place.
    const std::string oldName = name();
    setOwnName(zipNames::withSlashes(newName.utf8View()));
    m_renamed = true;
    if (m_owner)
        m_owner->entryRenamed(*this, oldName);
}

std::uint64_t ClsZipEntry2::GetUncompressedSize() const {
    switch (GetEntryType()) {
    case Kind::Mapped: return mapping().record->getUncompressedSize();
    case Kind::File: return platform::statusOf(filePath().fullPath).value_or(platform::FileStatus()).size;
    case Kind::Data: return altData().getDataSize();
    default: return 0;
    }
}

std::uint64_t ClsZipEntry2::GetCompressedSize() const {
    if (const ZipWalkEntry* record = getRecord())
        return record->getCompressedSize();
    return GetEntryType() == Kind::Data ? altData().getCompressedSize() : 0;
}

void ClsZipEntry2::SetCompressionMethod(std::uint32_t method) {
    m_method = zipFormat::writableMethod(method);
}

void ClsZipEntry2::SetCompressionLevel(int level) {
    // For example, 0 and 9 stay, while 3, 12 and -1 become 6.
    m_level = level == 0 || (level >= kDefaultLevel && level <= kBestLevel) ? level : kDefaultLevel;
}

void ClsZipEntry2::getCryptParams(ZipCryptParams& out) const {
    if (m_owner)
        out.copyFrom(m_owner->entrySettings().crypt);
}

void ClsZipEntry2::GetXmlLogX(XString& out, bool crlf) const {
    if (m_owner)
        m_owner->GetXmlLogX(out, crlf);
}

void ClsZipEntry2::GetHtmlLogX(XString& out, bool crlf) const {
    if (m_owner)
        m_owner->GetHtmlLogX(out, crlf);
}

void ClsZipEntry2::GetTextLogX(XString& out, bool crlf) const {
    if (m_owner)
        m_owner->GetTextLogX(out, crlf);
}

void ClsZipEntry2::SaveXmlLog(const XString& path) const {
    static_cast<void>(ownLog().saveXmlToFile(path.getUtf8()));
}

// The static null log gives a cleared entry a valid reference, so callers need no test of their
// own.
LogBase& ClsZipEntry2::ownLog() const {
    static LogNull none;
    return m_owner ? m_owner->getLog() : none;
}

// Only for a mapped entry, which also has an owner. The offsets in the record fit only the source
// that was open when the entry was made: an entry with serial 3 is refused once the owner is at 4,
// as it would read unrelated bytes. `CopyCompressed` declares its pool before the result, so that
// the pool outlives it.
std::optional<StoredEntry> ClsZipEntry2::openStored(MemoryDataPool& pool, const char* failure, LogBase& log) const {
    const bool isCurrent = mapping().sourceSerial == m_owner->sourceSerial();
    MemoryData* archive = isCurrent ? m_owner->accessSource(pool, log) : nullptr;
    if (!archive) {
        log.logError(failure);
        return std::nullopt;
    }
    return StoredEntry(*mapping().record, *archive, m_owner->sourcePassword().getString(),
                       m_owner->entrySettings().tempDir.getString());
}

} // namespace Zandrel
