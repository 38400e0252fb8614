#pragma once

#include "platform/DosDateTime.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zandrel {

/// The numbers of the zip format: one disk, and 32-bit sizes and offsets. Of the 64-bit extension only the records are
/// read that stand beside real 32-bit values; an archive that needs its 64-bit values is refused.
namespace zipFormat {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kImploded = 6;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kWinZipAes = 99; ///< the real method is in the `WinZipAesField`

/// We only store or deflate.
constexpr std::uint16_t writableMethod(std::uint32_t wanted) {
    return wanted == kStored ? kStored : kDeflated;
}

constexpr std::uint16_t kEncryptedFlag = 0x01;
constexpr std::uint16_t kLargeDictionaryFlag = 0x02; ///< of imploded data
constexpr std::uint16_t kLiteralTreeFlag = 0x04;     ///< of imploded data
constexpr std::uint16_t kDescriptorFlag = 0x08;
constexpr std::uint16_t kUtf8Flag = 0x0800; ///< the entry's name and comment are UTF-8, not in the archive's code page

constexpr bool isUtf8(std::uint16_t flags) {
    return (flags & kUtf8Flag) != 0;
}

/// The systems of "version made by". Readers take a name from an archive made on FAT for code page 437, flagged or
/// not, so an entry in UTF-8 is said to be made on NTFS, whose attributes are those of FAT. Other systems keep theirs.
constexpr std::uint16_t kMadeOnMask = 0xFF00;
constexpr std::uint16_t kMadeOnFat = 0;
constexpr std::uint16_t kMadeOnNtfs = 11 << 8;

constexpr std::uint16_t kVersionForDirectories = 10;
constexpr std::uint16_t kVersionForFiles = 20;

/// The greatest size or offset. Other readers take the next number for a sign of the 64-bit extension.
constexpr std::uint64_t kMaxSize = 0xFFFF'FFFE;
constexpr std::size_t kMaxEntries = 0xFFFF;
constexpr std::size_t kMaxTextSize = 0xFFFF; ///< of a name or a comment

/// A size or an offset of this value, beside an extra field of `kZip64FieldId`, stands for a 64-bit one in that field.
/// So does a count of `kZip64CountMarker` in an end record that follows a `kZip64EndSignature` record.
constexpr std::uint32_t kZip64Marker = 0xFFFF'FFFF;
constexpr std::uint16_t kZip64CountMarker = 0xFFFF;
constexpr std::uint16_t kZip64FieldId = 0x0001;

/// The records of the 64-bit extension that stand between the central directory and the end record: the 64-bit end
/// record, whose size is that of its fixed fields unless a writer adds data of its own, and then its locator.
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;

} // namespace zipFormat

// The records of fixed size. `read` takes `kSize` bytes and checks nothing. A new record is all zero, its signature
// too.

/// Followed by the name, the extra field and the data.
struct ZipLocalHeader {
    static constexpr std::uint32_t kSignature = 0x04034B50;
    static constexpr std::size_t kSize = 30;

    static ZipLocalHeader read(const std::uint8_t* bytes);
    std::array<std::uint8_t, kSize> toBytes() const;

    std::uint32_t signature = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    platform::DosDateTime modified;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0; ///< with all that encryption adds
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameSize = 0;
    std::uint16_t extraSize = 0;
};

/// What a writer that cannot go back puts after the data, with or without `kSignature` before it. We only read it.
struct ZipDataDescriptor {
    static constexpr std::uint32_t kSignature = 0x08074B50;
    static constexpr std::size_t kSize = 12;

    static ZipDataDescriptor read(const std::uint8_t* bytes);

    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

/// The descriptor that follows an entry whose local header has a zip64 field: the sizes take 64 bits each.
struct ZipWideDataDescriptor {
    static constexpr std::size_t kSize = 20;

    static ZipWideDataDescriptor read(const std::uint8_t* bytes);
    static ZipWideDataDescriptor of(const ZipDataDescriptor& narrow) {
        return {narrow.crc, narrow.compressedSize, narrow.uncompressedSize};
    }

    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

/// Followed by the name, the extra field and the entry's comment.
struct ZipCentralRecord {
    static constexpr std::uint32_t kSignature = 0x02014B50;
    static constexpr std::size_t kSize = 46;

    static ZipCentralRecord read(const std::uint8_t* bytes);
    std::array<std::uint8_t, kSize> toBytes() const;

    std::uint32_t signature = 0;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    platform::DosDateTime modified;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameSize = 0;
    std::uint16_t extraSize = 0;
    std::uint16_t commentSize = 0;
    std::uint16_t disk = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0; ///< from the start of the file, whatever precedes the archive
};

/// Followed by the archive's comment.
struct ZipEndRecord {
    static constexpr std::uint32_t kSignature = 0x06054B50;
    static constexpr std::size_t kSize = 22;

    static ZipEndRecord read(const std::uint8_t* bytes);
    std::array<std::uint8_t, kSize> toBytes() const;

    /// Whether a count, size or offset holds the marker that, behind the records of the 64-bit extension, leaves the
    /// real value to them.
    bool leavesValuesToZip64() const {
        return entriesOnDisk == zipFormat::kZip64CountMarker || entries == zipFormat::kZip64CountMarker ||
               directorySize == zipFormat::kZip64Marker || directoryOffset == zipFormat::kZip64Marker;
    }

    std::uint32_t signature = 0;
    std::uint16_t disk = 0;
    std::uint16_t directoryDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentSize = 0;
};

} // namespace Zandrel
