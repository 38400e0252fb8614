/*
 * Converts the fixed-size records between structs and little-endian bytes. Each `fieldsOf`
 * overload states a record's layout once, and reading and writing both step through it with
 * `forEachField`, so they cannot disagree. Fields are copied one by one, which keeps the
 * compiler's padding out of the stored form.
 */
#include "zip/format/ZipRecords.h"

#include "platform/Endian.h"

#include <tuple>

namespace Zandrel {
namespace {

// The fields of each record, in the order in which they are stored.

auto fieldsOf(ZipLocalHeader& r) {
    return std::tie(r.signature, r.versionNeeded, r.flags, r.method, r.modified.time, r.modified.date, r.crc,
                    r.compressedSize, r.uncompressedSize, r.nameSize, r.extraSize);
}

// The signature is no field here, since it may be absent: `Walker::descriptorBefore` reads these
// 12 bytes and looks for the word in front of them itself.
auto fieldsOf(ZipDataDescriptor& r) {
    return std::tie(r.crc, r.compressedSize, r.uncompressedSize);
}

auto fieldsOf(ZipWideDataDescriptor& r) {
    return std::tie(r.crc, r.compressedSize, r.uncompressedSize);
}

auto fieldsOf(ZipCentralRecord& r) {
    return std::tie(r.signature, r.versionMadeBy, r.versionNeeded, r.flags, r.method, r.modified.time, r.modified.date,
                    r.crc, r.compressedSize, r.uncompressedSize, r.nameSize, r.extraSize, r.commentSize, r.disk,
                    r.internalAttributes, r.externalAttributes, r.localHeaderOffset);
}

auto fieldsOf(ZipEndRecord& r) {
    return std::tie(r.signature, r.disk, r.directoryDisk, r.entriesOnDisk, r.entries, r.directorySize,
                    r.directoryOffset, r.commentSize);
}

// `std::tie` yields references, so a visitor can assign to the record. The comma fold visits from
// left to right, which is what makes the tuple's order the stored order.
template <class Record, class Visit>
void forEachField(Record& record, Visit visit) {
    std::apply(
        [&](auto&... field) {
            // Catches a field that is left out or has the wrong width, but not two fields of equal
            // width that are swapped.
            static_assert((sizeof field + ...) == Record::kSize);
            (visit(field), ...);
        },
        fieldsOf(record));
}

template <class Record>
Record readRecord(const std::uint8_t* bytes) {
    Record record;
    // The type of each field decides how many bytes are loaded: 8 for the sizes of a wide
    // descriptor, 4 for those of a narrow one. `bytes` is captured by reference, so it advances
    // from field to field.
    forEachField(record, [&]<class Field>(Field& field) {
        field = loadLittle<Field>(bytes);
        bytes += sizeof field;
    });
    return record;
}

// Takes a copy because `fieldsOf` needs a mutable record, while `toBytes` is const.
template <class Record>
std::array<std::uint8_t, Record::kSize> bytesOf(Record record) {
    std::array<std::uint8_t, Record::kSize> bytes{};
    std::uint8_t* next = bytes.data();
    forEachField(record, [&](auto field) {
        storeLittle(next, field);
        next += sizeof field;
    });
    return bytes;
}

} // namespace

ZipLocalHeader ZipLocalHeader::read(const std::uint8_t* bytes) {
    return readRecord<ZipLocalHeader>(bytes);
}

ZipDataDescriptor ZipDataDescriptor::read(const std::uint8_t* bytes) {
    return readRecord<ZipDataDescriptor>(bytes);
}

ZipWideDataDescriptor ZipWideDataDescriptor::read(const std::uint8_t* bytes) {
    return readRecord<ZipWideDataDescriptor>(bytes);
}

ZipCentralRecord ZipCentralRecord::read(const std::uint8_t* bytes) {
    return readRecord<ZipCentralRecord>(bytes);
}

ZipEndRecord ZipEndRecord::read(const std::uint8_t* bytes) {
    return readRecord<ZipEndRecord>(bytes);
}

std::array<std::uint8_t, ZipLocalHeader::kSize> ZipLocalHeader::toBytes() const {
    return bytesOf(*this);
}

std::array<std::uint8_t, ZipCentralRecord::kSize> ZipCentralRecord::toBytes() const {
    return bytesOf(*this);
}

// The first five fields take 4 + 2 + 2 + 2 + 2 = 12 bytes, so `directorySize` lands at 12,
// `directoryOffset` at 16 and `commentSize` at 20, 22 in all. The signature is written as it
// stands, so the caller must have set it.
std::array<std::uint8_t, ZipEndRecord::kSize> ZipEndRecord::toBytes() const {
    return bytesOf(*this);
}

} // namespace Zandrel
