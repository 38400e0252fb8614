#include "zip/format/TrailingZip.h"

#include "foundation/MemoryData.h"
#include "platform/Endian.h"
#include "zip/format/ZipNames.h"
#include "zip/format/ZipRecords.h"

#include <algorithm>

namespace Zandrel {
namespace {

template <class Record>
std::optional<Record> recordAt(MemoryData& file, std::uint64_t offset) {
    const std::uint8_t* bytes = file.getBytes(offset, Record::kSize);
    if (!bytes)
        return std::nullopt;
    const Record record = Record::read(bytes);
    return record.signature == Record::kSignature ? std::optional(record) : std::nullopt;
}

std::optional<std::string> textAt(MemoryData& file, std::uint64_t offset, std::size_t size) {
    const std::uint8_t* bytes = size == 0 ? nullptr : file.getBytes(offset, size);
    return bytes ? std::optional(std::string(asText({bytes, size}))) : std::nullopt;
}

struct Ending {
    std::uint64_t offset;
    ZipEndRecord record;
};

/// How many zero bytes end `bytes`.
std::size_t zeroPaddingOf(const std::uint8_t* bytes, std::size_t size) {
    std::size_t padding = 0;
    while (padding < size && bytes[size - 1 - padding] == 0)
        ++padding;
    return padding;
}

/// Where readers look for the end record: the longest comment fits, and padding takes room from it.
constexpr std::size_t kEndSearchSize = ZipEndRecord::kSize + 64 * 1024;

/// The bytes of `file` in which readers look for its end record.
struct Tail {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::uint64_t fileSize = 0;

    explicit Tail(MemoryData& file) : fileSize(file.getSize()) {
        size = std::min<std::uint64_t>(fileSize, kEndSearchSize);
        bytes = file.getBytes(fileSize - size, size);
        size = bytes ? size : 0;
    }

    /// The end record whose signature begins `fromEnd` bytes before the end of the file, if one does.
    std::optional<Ending> endingAt(std::size_t fromEnd) const {
        const ZipEndRecord record = ZipEndRecord::read(bytes + (size - fromEnd));
        return record.signature == ZipEndRecord::kSignature ? std::optional(Ending{fileSize - fromEnd, record})
                                                            : std::nullopt;
    }
};

/// The last end record whose comment ends the file, else the last one that only zero bytes follow, as a writer that
/// pads its output to whole blocks leaves it.
std::optional<Ending> findEnding(MemoryData& file) {
    const Tail tail(file);
    const std::size_t padding = tail.bytes ? zeroPaddingOf(tail.bytes, tail.size) : 0;
    std::optional<Ending> padded;
    for (std::size_t fromEnd = ZipEndRecord::kSize; fromEnd <= tail.size; ++fromEnd) {
        const auto ending = tail.endingAt(fromEnd);
        if (!ending)
            continue;
        const std::size_t recordSize = ZipEndRecord::kSize + ending->record.commentSize;
        if (recordSize == fromEnd)
            return ending;
        if (!padded && recordSize < fromEnd && fromEnd - recordSize <= padding)
            padded = ending;
    }
    return padded;
}

/// The last end record in the tail, whatever follows it and wherever its comment would end.
std::optional<Ending> findLastEnding(MemoryData& file) {
    const Tail tail(file);
    for (std::size_t fromEnd = ZipEndRecord::kSize; fromEnd <= tail.size; ++fromEnd) {
        if (const auto ending = tail.endingAt(fromEnd))
            return ending;
    }
    return std::nullopt;
}

bool holdsWord(MemoryData& file, std::uint64_t offset, std::uint32_t word) {
    const std::uint8_t* bytes = file.getBytes(offset, sizeof word);
    return bytes && loadLittle<std::uint32_t>(bytes) == word;
}

/// Where the central directory ends: at the end record, or at the records of the 64-bit extension that a writer put
/// before it, as zip does when it reads from a pipe.
std::uint64_t directoryEnd(MemoryData& file, const Ending& ending) {
    constexpr std::uint64_t kZip64Records = zipFormat::kZip64EndSize + zipFormat::kZip64LocatorSize;
    const std::uint64_t zip64End = ending.offset - std::min(ending.offset, kZip64Records);
    const bool hasZip64Records =
        ending.offset >= kZip64Records && holdsWord(file, zip64End, zipFormat::kZip64EndSignature) &&
        holdsWord(file, zip64End + zipFormat::kZip64EndSize, zipFormat::kZip64LocatorSignature);
    return hasZip64Records ? zip64End : ending.offset;
}

std::uint64_t sizeWithFields(const ZipCentralRecord& central) {
    return ZipCentralRecord::kSize + central.nameSize + central.extraSize + central.commentSize;
}

/// Whether two stored names are one name. A tool that rewrites the directory may store a record's name in UTF-8 where
/// its local header keeps the bytes of the code page, so names whose bytes differ are compared as the text that each
/// one's flag reads them as.
bool sameName(const std::string& localName, std::uint16_t localFlags, const std::string& centralName,
              std::uint16_t centralFlags, int codePage) {
    return localName == centralName || zipNames::decode(localName, codePage, zipFormat::isUtf8(localFlags)) ==
                                           zipNames::decode(centralName, codePage, zipFormat::isUtf8(centralFlags));
}

bool describes(MemoryData& file, const ZipCentralRecord& central, std::uint64_t centralOffset,
               std::uint64_t localOffset, int codePage) {
    const auto local = recordAt<ZipLocalHeader>(file, localOffset);
    if (!local)
        return false;
    const auto localName = textAt(file, localOffset + ZipLocalHeader::kSize, local->nameSize);
    const auto centralName = textAt(file, centralOffset + ZipCentralRecord::kSize, central.nameSize);
    if (!localName || !centralName)
        return localName == centralName;
    return sameName(*localName, local->flags, *centralName, central.flags, codePage);
}

/// The directory that `ending` gives, read as far as its records can be.
TrailingZip directoryOf(MemoryData& file, const Ending& ending, int codePage) {
    const std::uint64_t end = directoryEnd(file, ending);
    TrailingZip archive{.start = end, .directory = end, .directoryEnd = end, .endRecord = ending.offset};
    archive.needsZip64 = end != ending.offset && ending.record.leavesValuesToZip64();
    if (archive.needsZip64 || std::uint64_t{ending.record.directoryOffset} + ending.record.directorySize > end) {
        archive.unreadableFrom = end;
        return archive;
    }
    archive.directory = archive.start = end - ending.record.directorySize;
    archive.origin = archive.directory - ending.record.directoryOffset;

    for (std::uint64_t offset = archive.directory; offset < end;) {
        const auto central = recordAt<ZipCentralRecord>(file, offset);
        if (!central || offset + sizeWithFields(*central) > end) {
            archive.unreadableFrom = offset;
            break;
        }
        const std::uint64_t local = archive.origin + central->localHeaderOffset;
        if (local < archive.directory && describes(file, *central, offset, local, codePage))
            archive.start = std::min(archive.start, local);
        else if (!archive.damagedRecord)
            archive.damagedRecord = offset;
        offset += sizeWithFields(*central);
    }
    return archive;
}

} // namespace

std::optional<TrailingZip> findTrailingDirectory(MemoryData& file, int codePage) {
    const auto ending = findEnding(file);
    return ending ? std::optional(directoryOf(file, *ending, codePage)) : std::nullopt;
}

std::optional<TrailingZip> findDirectoryAppendedBehind(MemoryData& file, std::uint64_t archiveEnd, int codePage) {
    const auto ending = findLastEnding(file);
    if (!ending || ending->offset < archiveEnd)
        return std::nullopt;
    const TrailingZip archive = directoryOf(file, *ending, codePage);
    // Where the end record leaves the directory's place to the 64-bit extension, only its records tell where it is.
    const std::uint64_t directorySize = archive.needsZip64 ? 0 : ending->record.directorySize;
    const bool liesBehind = directorySize <= archive.directoryEnd && archive.directoryEnd - directorySize >= archiveEnd;
    return liesBehind ? std::optional(archive) : std::nullopt;
}

std::optional<TrailingZip> findTrailingZip(MemoryData& file, int codePage) {
    const auto archive = findTrailingDirectory(file, codePage);
    return archive && archive->isWhole() ? archive : std::nullopt;
}

} // namespace Zandrel
