#include "zip/format/ZipWalk.h"

#include "base/HeldLog.h"
#include "compress/pipeline/ZipCryptParams.h"
#include "foundation/MemoryData.h"
#include "platform/Paths.h"
#include "zip/format/ReadAhead.h"
#include "zip/format/TrailingZip.h"
#include "zip/format/ZipNames.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Zandrel {
namespace {

constexpr std::size_t kWordSize = SignatureSearch::kSize;

/// An archive may begin at any of the first four words. Behind a longer prefix it is searched for.
constexpr std::uint64_t kLastStartWord = 12;

constexpr SignatureSearch kLocalHeader{ZipLocalHeader::kSignature, ZipLocalHeader::kSignature};
constexpr SignatureSearch kAnyHeader{ZipLocalHeader::kSignature, ZipCentralRecord::kSignature};
constexpr SignatureSearch kEndRecord{ZipEndRecord::kSignature, ZipEndRecord::kSignature};

constexpr const char* kUnmatchedRecord = "Failed to match directory entry with file header (1)";
constexpr const char* kNoLocalEntries = "Failed to match directory entry with file header (2)";
constexpr const char* kZip64EndRecord = "Zip64 archives are not supported (64-bit end record)";
constexpr const char* kBrokenDirectory = "Failed to read the central directory that the last end record gives";

/// A search for a descriptor that is not there reads to the end of the source, so it cannot be allowed to every entry.
constexpr int kMaxFruitlessSearches = 8;

bool isSignature(std::optional<std::uint32_t> found) {
    const std::uint32_t word = found.value_or(0);
    return word == ZipLocalHeader::kSignature || word == ZipCentralRecord::kSignature ||
           word == ZipEndRecord::kSignature;
}

bool holdsMarker(std::initializer_list<std::uint32_t> fields) {
    return std::find(fields.begin(), fields.end(), zipFormat::kZip64Marker) != fields.end();
}

bool hasZip64Field(const std::string& extra) {
    return findExtraField(asBytes(extra), zipFormat::kZip64FieldId).has_value();
}

/// Whether a record sends its reader to 64-bit values in its extra field, for the fields that hold the marker.
/// A marker without that field is a value like any other.
bool usesZip64(std::initializer_list<std::uint32_t> fields, const std::string& extra) {
    return holdsMarker(fields) && hasZip64Field(extra);
}

bool fits32Bits(std::uint64_t size) {
    return size <= UINT32_MAX;
}

bool isZip64End(std::optional<std::uint32_t> word) {
    return word && (*word == zipFormat::kZip64EndSignature || *word == zipFormat::kZip64LocatorSignature);
}

void recogniseEncryption(ZipWalkEntry& entry, ByteView localExtra) {
    if (const auto record = WholeDataRecord::findIn(localExtra)) {
        entry.makeUncommon().encryptionMode = record->encryptionMode;
        entry.uncommon->keyLength = record->keyLength;
    } else if (entry.local.method == zipFormat::kWinZipAes) {
        if (const auto field = WinZipAesField::findIn(localExtra)) {
            entry.makeUncommon().aesField = field;
            entry.uncommon->encryptionMode = ZipCryptParams::kWinZipAes;
            entry.uncommon->keyLength = field->keyLength;
        }
    }
}

/// The state of one walk.
class Walker {
public:
    Walker(MemoryData& source, LogBase& log, ZipWalk::Entries& entries, int codePage)
        : m_source(source), m_log(log), m_entries(entries), m_codePage(codePage) {}

    /// Reads the archive that begins at `start`, or else at the first signature.
    bool walk(std::optional<std::uint64_t> start, ZipEndRecord& endRecord, StringBuffer& comment);

    /// Reads the entries that the directory of `archive` lists, in its order, each from the local header it names, and
    /// fails at a record that names none or cannot be read.
    bool walkDirectory(const TrailingZip& archive, ZipEndRecord& endRecord, StringBuffer& comment);

    /// Where the walk began; nothing if it found no start.
    std::optional<std::uint64_t> start() const { return m_start; }

    /// Where the end record that the walk read stands; nothing if the bytes there were none.
    std::optional<std::uint64_t> endRecordOffset() const { return m_endRecordOffset; }

private:
    bool findZipData();
    bool readLocalEntries();
    bool readCentralDirectory();
    bool readEndRecord(ZipEndRecord& endRecord, StringBuffer& comment);

    bool readLocalHeader(ZipWalkEntry& entry);
    bool takeLocalHeader(ZipWalkEntry& entry, std::string& extra);
    bool takeZip64Sizes(ZipWalkEntry& entry, const std::string& extra);
    bool skipData(ZipWalkEntry& entry, bool hasZip64Field);
    std::optional<ZipWideDataDescriptor> descriptorBefore(std::uint64_t header, std::uint64_t dataOffset, bool isWide);

    bool readCentralRecord();
    bool takeCentralRecord(ZipCentralRecord& record, std::string& name);
    bool attachCentralRecord(ZipWalkEntry& entry, const ZipCentralRecord& record);
    ZipWalkEntry* matchLocalEntry(const std::string& name);
    void logUnmatched(const char* text, const std::string& name);
    std::optional<int> findEntry(std::string_view name, int firstIndex);

    bool moveTo(SignatureSearch search);
    bool takeText(std::size_t size, std::string& text, const char* failure);
    bool failHere(const char* text);

    template <class Record>
    bool takeRecord(Record& record) {
        const auto bytes = m_source.bytesAt(m_position, Record::kSize);
        if (bytes) {
            record = Record::read(bytes->data());
            m_position += Record::kSize;
        }
        return bytes.has_value();
    }

    ReadAhead m_source;
    LogBase& m_log;
    ZipWalk::Entries& m_entries;
    int m_codePage;

    std::uint64_t m_position = 0;
    std::optional<std::uint64_t> m_start;
    std::optional<std::uint64_t> m_endRecordOffset;
    int m_fruitlessSearches = 0;
    int m_hint = 0; ///< the entry that the next central record is expected to describe
    std::vector<std::pair<std::string_view, int>> m_sortedNames; ///< made when the hint first fails
    std::unordered_set<const ZipWalkEntry*> m_wideEntries; ///< whose local sizes are in a zip64 field or descriptor
};

bool Walker::walk(std::optional<std::uint64_t> start, ZipEndRecord& endRecord, StringBuffer& comment) {
    m_position = start.value_or(0);
    if (!start && !findZipData())
        return false;
    m_start = m_position;
    return readLocalEntries() && readCentralDirectory() && readEndRecord(endRecord, comment);
}

bool Walker::walkDirectory(const TrailingZip& archive, ZipEndRecord& endRecord, StringBuffer& comment) {
    m_start = archive.start;
    const std::uint64_t readableEnd = archive.unreadableFrom.value_or(archive.directoryEnd);
    for (std::uint64_t offset = archive.directory; offset < readableEnd;) {
        m_position = offset;
        ZipCentralRecord record;
        std::string name;
        if (!takeCentralRecord(record, name))
            return false;
        // As a record that matches no local header fails an archive read from the front, so does one here that names
        // none with its name: the entries that an update replaced must not stand in for it.
        if (offset == archive.damagedRecord) {
            logUnmatched(kUnmatchedRecord, name);
            m_log.logDataLong("filePosition", static_cast<std::int64_t>(offset));
            return false;
        }
        const std::uint64_t rest = m_position;
        auto entry = std::make_unique<ZipWalkEntry>();
        m_position = archive.origin + record.localHeaderOffset;
        std::string extra;
        if (!takeLocalHeader(*entry, extra))
            return false;
        // The record has the values that a descriptor would give, and several records may name one local header, so
        // searching the data for its descriptor would cost each of them the rest of the source.
        if (entry->hasDataDescriptor())
            entry->stated = {.crc = record.crc,
                             .compressedSize = record.compressedSize,
                             .uncompressedSize = record.uncompressedSize};
        m_position = rest;
        if (!attachCentralRecord(*entry, record))
            return false;
        m_entries.appendPtr(std::move(entry));
        offset = m_position;
    }
    m_position = readableEnd;
    if (archive.unreadableFrom)
        return failHere(archive.needsZip64 ? kZip64EndRecord : kBrokenDirectory);
    return readEndRecord(endRecord, comment);
}

bool Walker::findZipData() {
    if (!m_source.bytesAt(0, kLastStartWord + kWordSize))
        return m_log.fail("Failed to read Zip (11)");
    while (m_position < kLastStartWord && !isSignature(m_source.wordAt(m_position)))
        m_position += kWordSize;
    return moveTo(kLocalHeader);
}

bool Walker::readLocalEntries() {
    while (moveTo(kAnyHeader)) {
        if (m_source.wordAt(m_position) != ZipLocalHeader::kSignature)
            return true;
        auto entry = std::make_unique<ZipWalkEntry>();
        if (!readLocalHeader(*entry))
            return false;
        m_entries.appendPtr(std::move(entry));
        if (!m_source.wordAt(m_position))
            return m_log.fail("Failed to read Zip (10)");
    }
    return false;
}

bool Walker::readCentralDirectory() {
    auto word = m_source.wordAt(m_position);
    if (!word)
        return m_log.fail("Failed to read Zip (12)");
    for (; word == ZipCentralRecord::kSignature; ++m_hint) {
        if (!readCentralRecord())
            return false;
        word = m_source.wordAt(m_position);
        if (!word)
            return m_log.fail("Failed to read Zip (13)");
    }
    return true;
}

/// The records of the 64-bit extension, where a writer adds them to an archive that does not need them, are passed over
/// to the end record, as long as that holds real values.
bool Walker::readEndRecord(ZipEndRecord& endRecord, StringBuffer& comment) {
    const std::uint64_t zip64End = m_position;
    const bool hasZip64End = isZip64End(m_source.wordAt(m_position));
    if (hasZip64End) {
        const auto end = m_source.find(kEndRecord, m_position);
        if (!end)
            return failHere(kZip64EndRecord);
        m_position = *end;
    }
    const std::uint64_t offset = m_position;
    if (!takeRecord(endRecord))
        return m_log.fail("Failed to get end-of-directory record.");
    if (hasZip64End && endRecord.leavesValuesToZip64()) {
        m_position = zip64End;
        return failHere(kZip64EndRecord);
    }
    if (endRecord.signature != ZipEndRecord::kSignature)
        return true;
    m_endRecordOffset = offset;
    comment.append(asText(m_source.bytesAt(m_position, endRecord.commentSize).value_or(ByteView())));
    return true;
}

bool Walker::readLocalHeader(ZipWalkEntry& entry) {
    std::string extra;
    return takeLocalHeader(entry, extra) && skipData(entry, entry.hasDataDescriptor() && hasZip64Field(extra));
}

/// Takes the header, its name and extra field, and leaves the position at the data.
bool Walker::takeLocalHeader(ZipWalkEntry& entry, std::string& extra) {
    if (!takeRecord(entry.local))
        return failHere("Failed to get file header");
    if (!takeText(entry.local.nameSize, entry.name, "Failed to get filename after file header") ||
        !takeText(entry.local.extraSize, extra, "Failed to get extra field after file header"))
        return false;
    const ZipLocalHeader& local = entry.local;
    entry.stated = {
        .crc = local.crc, .compressedSize = local.compressedSize, .uncompressedSize = local.uncompressedSize};
    const bool hasWideSizes = usesZip64({local.compressedSize, local.uncompressedSize}, extra);
    if (hasWideSizes && !entry.hasDataDescriptor() && !takeZip64Sizes(entry, extra))
        return failHere("Zip64 archives are not supported (64-bit entry sizes)");
    entry.name = zipNames::decode(entry.name, m_codePage, zipFormat::isUtf8(local.flags));
    entry.dataOffset = m_position;

    recogniseEncryption(entry, asBytes(extra));
    if (entry.isPwdProtected()) {
        if (const auto header = m_source.bytesAt(m_position, PwdProtect::kHeaderSize))
            std::copy(header->begin(), header->end(), entry.makeUncommon().encryptionHeader.emplace().begin());
    }
    if (hasWideSizes)
        m_wideEntries.insert(&entry);
    return true;
}

/// A writer that cannot tell the sizes before it has written the data states them here, as zip from a pipe does.
bool Walker::takeZip64Sizes(ZipWalkEntry& entry, const std::string& extra) {
    const auto sizes = Zip64Sizes::findIn(asBytes(extra), entry.local.uncompressedSize, entry.local.compressedSize);
    if (!sizes || !fits32Bits(sizes->compressedSize) || !fits32Bits(sizes->uncompressedSize))
        return false;
    entry.stated.compressedSize = static_cast<std::uint32_t>(sizes->compressedSize);
    entry.stated.uncompressedSize = static_cast<std::uint32_t>(sizes->uncompressedSize);
    return true;
}

/// The descriptor of an entry with a zip64 field has 64-bit sizes, though not from every writer.
bool Walker::skipData(ZipWalkEntry& entry, bool hasZip64Field) {
    m_position = entry.dataOffset + entry.stated.compressedSize;
    if (!entry.hasDataDescriptor())
        return true;

    // Some writers set the flag, but state the sizes and write no descriptor.
    if (entry.local.compressedSize != 0 && isSignature(m_source.wordAt(m_position)))
        return true;

    for (auto header = m_source.find(kAnyHeader, entry.dataOffset + ZipDataDescriptor::kSize); header;
         header = m_source.find(kAnyHeader, *header + kWordSize)) {
        auto descriptor = hasZip64Field ? descriptorBefore(*header, entry.dataOffset, true) : std::nullopt;
        if (!descriptor)
            descriptor = descriptorBefore(*header, entry.dataOffset, false);
        if (descriptor) {
            if (!fits32Bits(descriptor->compressedSize) || !fits32Bits(descriptor->uncompressedSize))
                return failHere("Zip64 archives are not supported (64-bit entry sizes)");
            entry.stated = {.crc = descriptor->crc,
                            .compressedSize = static_cast<std::uint32_t>(descriptor->compressedSize),
                            .uncompressedSize = static_cast<std::uint32_t>(descriptor->uncompressedSize)};
            m_position = *header;
            return true;
        }
    }
    return ++m_fruitlessSearches <= kMaxFruitlessSearches ||
           failHere("Failed to get data descriptor after file header");
}

/// The data may hold signatures of their own, as a stored archive does. Only a descriptor that states its own distance
/// from the start of the data ends them.
std::optional<ZipWideDataDescriptor> Walker::descriptorBefore(std::uint64_t header, std::uint64_t dataOffset,
                                                              bool isWide) {
    const std::size_t size = isWide ? ZipWideDataDescriptor::kSize : ZipDataDescriptor::kSize;
    const std::uint64_t start = header - size;
    const auto bytes = m_source.bytesAt(start, size);
    if (!bytes)
        return std::nullopt;
    const auto descriptor = isWide ? ZipWideDataDescriptor::read(bytes->data())
                                   : ZipWideDataDescriptor::of(ZipDataDescriptor::read(bytes->data()));
    const std::uint64_t dataEnd = dataOffset + descriptor.compressedSize;
    if (dataEnd == start || (dataEnd + kWordSize == start && m_source.wordAt(dataEnd) == ZipDataDescriptor::kSignature))
        return descriptor;
    return std::nullopt;
}

bool Walker::readCentralRecord() {
    ZipCentralRecord record;
    std::string name;
    if (!takeCentralRecord(record, name))
        return false;
    ZipWalkEntry* entry = matchLocalEntry(name);
    return entry && attachCentralRecord(*entry, record);
}

/// Takes the record and its name, in UTF-8, and leaves the position at its extra field.
bool Walker::takeCentralRecord(ZipCentralRecord& record, std::string& name) {
    const std::uint64_t offset = m_position;
    if (!takeRecord(record))
        return failHere("Failed to get directory entry");
    if (record.nameSize == 0) {
        m_position = offset;
        return failHere("No filename for directory entry.");
    }
    if (!takeText(record.nameSize, name, "Failed to get directory entry filename"))
        return false;
    name = zipNames::decode(name, m_codePage, zipFormat::isUtf8(record.flags));
    return true;
}

/// Takes the extra field and comment of `record`, which describes `entry`.
bool Walker::attachCentralRecord(ZipWalkEntry& entry, const ZipCentralRecord& record) {
    entry.central = ZipWalkEntry::CentralFields::of(record);
    std::string extra;
    std::string comment;
    if (!takeText(record.extraSize, extra, "Failed to get directory entry extra field") ||
        !takeText(record.commentSize, comment, "Failed to get directory entry comment"))
        return false;
    if (usesZip64({record.compressedSize, record.uncompressedSize, record.localHeaderOffset}, extra))
        return failHere("Zip64 archives are not supported (64-bit entry sizes or offset)");
    // Where the local header left its sizes to the extension, this record's real ones are the word of the archive.
    if (!m_wideEntries.empty() && m_wideEntries.contains(&entry)) {
        entry.stated.compressedSize = record.compressedSize;
        entry.stated.uncompressedSize = record.uncompressedSize;
    }
    if (!comment.empty())
        entry.makeUncommon().comment = zipNames::decode(comment, m_codePage, zipFormat::isUtf8(record.flags));
    else if (entry.uncommon)
        entry.uncommon->comment.clear();
    return true;
}

/// Looks onward from the hint first, so that entries of one name are matched in their order.
/// Some writers leave the directories out of the local name.
ZipWalkEntry* Walker::matchLocalEntry(const std::string& name) {
    const auto findFrom = [&](int firstIndex) {
        const auto whole = findEntry(name, firstIndex);
        return whole ? whole : findEntry(platform::fileNameOf(name), firstIndex);
    };
    if (const auto onward = findFrom(m_hint)) {
        m_hint = *onward;
        return m_entries.elementAt(m_hint);
    }
    if (const auto earlier = findFrom(0))
        return m_entries.elementAt(*earlier);

    logUnmatched(m_entries.empty() ? kNoLocalEntries : kUnmatchedRecord, name);
    return nullptr;
}

void Walker::logUnmatched(const char* text, const std::string& name) {
    m_log.logError(text);
    m_log.logData("filename", name.c_str());
}

std::optional<int> Walker::findEntry(std::string_view name, int firstIndex) {
    if (const ZipWalkEntry* expected = m_entries.elementAt(firstIndex); expected && expected->name == name)
        return firstIndex;

    if (m_sortedNames.empty()) {
        for (int index = 0; index < m_entries.getSize(); ++index)
            m_sortedNames.emplace_back(m_entries.elementAt(index)->name, index);
        std::sort(m_sortedNames.begin(), m_sortedNames.end());
    }
    const auto found = std::lower_bound(m_sortedNames.begin(), m_sortedNames.end(), std::pair(name, firstIndex));
    return found != m_sortedNames.end() && found->first == name ? std::optional(found->second) : std::nullopt;
}

/// Stays where it is if any record begins there.
bool Walker::moveTo(SignatureSearch search) {
    if (isSignature(m_source.wordAt(m_position)))
        return true;
    const auto found = m_source.find(search, m_position);
    m_position = found.value_or(m_position);
    return found || m_log.fail("Zip file is corrupt");
}

bool Walker::takeText(std::size_t size, std::string& text, const char* failure) {
    const auto bytes = m_source.bytesAt(m_position, size);
    if (!bytes)
        return failHere(failure);
    text = asText(*bytes);
    m_position += size;
    return true;
}

bool Walker::failHere(const char* text) {
    m_log.logError(text);
    m_log.logDataLong("filePosition", static_cast<std::int64_t>(m_position));
    return false;
}

/// What one walk found, kept apart until it is known to be the archive.
struct Reading {
    ZipWalk::Entries entries;
    StringBuffer comment;
    ZipEndRecord endRecord;
    bool succeeded = false;
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> endRecordOffset;

    void take(const Walker& walker, bool walked) {
        succeeded = walked;
        start = walker.start();
        endRecordOffset = walker.endRecordOffset();
    }

    /// Whether another archive may stand behind: the walk failed, or bytes follow its end record and comment.
    bool mayBeFollowed(MemoryData& source) const {
        return !succeeded || (archiveEnd() && *archiveEnd() != source.getSize());
    }

    /// Where the bytes that follow the end record and comment that the walk read begin.
    std::optional<std::uint64_t> archiveEnd() const {
        return endRecordOffset ? std::optional(*endRecordOffset + ZipEndRecord::kSize + endRecord.commentSize)
                               : std::nullopt;
    }

    /// A tool that updates an archive by appending to it leaves the former directory and end record in place, where
    /// a walk from the front ends.
    bool endsBefore(const TrailingZip& archive) const {
        return succeeded && endRecordOffset && *endRecordOffset < archive.endRecord;
    }
};

/// Walks from `start`, or else from the first signature.
Reading walkForward(MemoryData& source, std::optional<std::uint64_t> start, LogBase& log, int codePage) {
    Reading reading;
    Walker walker(source, log, reading.entries, codePage);
    reading.take(walker, walker.walk(start, reading.endRecord, reading.comment));
    return reading;
}

/// Reads `archive` as its directory gives it, which is the archive now: should that fail, the earlier directory that
/// the walk from the front read is out of date all the same.
Reading walkDirectory(MemoryData& source, const TrailingZip& archive, LogBase& log, int codePage) {
    Reading reading;
    Walker walker(source, log, reading.entries, codePage);
    reading.take(walker, walker.walkDirectory(archive, reading.endRecord, reading.comment));
    if (reading.succeeded) {
        log.logInfo("Read the archive as its last directory gives it, which was appended behind an earlier one");
        log.logDataLong("directoryOffset", static_cast<std::int64_t>(archive.directory));
    }
    return reading;
}

/// Reads the archive that ends the source, from its first local header as its directory gives it, where the walk from
/// the first signature failed: a prefix, such as a program, may hold signatures of its own. Nothing is logged, since
/// the failure that was met first is the one to tell.
std::optional<Reading> walkFromEnd(MemoryData& source, std::optional<std::uint64_t> triedStart,
                                   const TrailingZip& archive, int codePage) {
    if (!archive.isWhole() || archive.start == triedStart)
        return std::nullopt;
    LogNull quiet;
    Reading reading = walkForward(source, archive.start, quiet, codePage);
    return reading.succeeded ? std::optional(std::move(reading)) : std::nullopt;
}

/// The directory that ends the source, or else one that an update behind the archive that `reading` read whole gives
/// from its last end record, which a tool may have followed with other bytes.
std::optional<TrailingZip> findLaterDirectory(MemoryData& source, const Reading& reading, int codePage) {
    if (auto trailing = findTrailingDirectory(source, codePage))
        return trailing;
    return reading.succeeded && reading.archiveEnd()
               ? findDirectoryAppendedBehind(source, *reading.archiveEnd(), codePage)
               : std::nullopt;
}

/// Replaces `reading` with what `archive`, the last directory of the source, says where that is more than `reading`
/// saw.
void readTrailingZip(MemoryData& source, const TrailingZip& archive, Reading& reading, LogBase& log, int codePage) {
    if (!reading.succeeded) {
        auto fromEnd = walkFromEnd(source, reading.start, archive, codePage);
        if (!fromEnd)
            return;
        reading = std::move(*fromEnd);
        log.logInfo("Read the archive that ends the data from its directory");
        log.logDataLong("archiveStart", static_cast<std::int64_t>(archive.start));
    }
    if (reading.endsBefore(archive))
        reading = walkDirectory(source, archive, log, codePage);
}

} // namespace

bool ZipWalk::walk(MemoryData& source, LogBase& log, Entries& entries, StringBuffer& comment, ZipEndRecord& endRecord,
                   int codePage) {
    HeldLog story;
    Reading reading = walkForward(source, std::nullopt, story, codePage);
    const bool firstSucceeded = reading.succeeded;
    if (firstSucceeded)
        story.tellTo(log);
    if (reading.mayBeFollowed(source)) {
        if (const auto trailing = findLaterDirectory(source, reading, codePage))
            readTrailingZip(source, *trailing, reading, log, codePage);
    }
    if (!firstSucceeded && !reading.succeeded)
        story.tellTo(log);

    for (auto& entry : reading.entries.removeAllNoDelete())
        entries.appendPtr(std::move(entry));
    if (reading.succeeded) {
        comment.append(reading.comment.view());
        endRecord = reading.endRecord;
    }
    return reading.succeeded;
}

bool ZipWalk::walkFile(const char* utf8Path, LogBase& log, Entries& entries, StringBuffer& comment,
                       ZipEndRecord& endRecord, int codePage) {
    MemoryData source;
    return source.openFile(utf8Path, log) && walk(source, log, entries, comment, endRecord, codePage);
}

bool ZipWalk::walkMemory(ByteView data, LogBase& log, Entries& entries, StringBuffer& comment, ZipEndRecord& endRecord,
                         int codePage) {
    MemoryData source;
    source.setData(data);
    return walk(source, log, entries, comment, endRecord, codePage);
}

} // namespace Zandrel
