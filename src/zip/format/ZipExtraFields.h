#pragma once

#include "platform/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Zandrel {

/// The first field of `extra` with the id, its id and size included, and cut short where `extra` ends.
std::optional<ByteView> findExtraField(ByteView extra, std::uint16_t id);

/// Describes an entry of method 99, in both of its headers.
struct WinZipAesField {
    static constexpr std::size_t kSize = 11;

    /// The version whose entries have no CRC, and the one that we write.
    static constexpr std::uint16_t kVersionWithoutCrc = 2;

    /// Looks through all the fields of `extra`.
    static std::optional<WinZipAesField> findIn(ByteView extra);
    std::array<std::uint8_t, kSize> toBytes() const;

    std::uint16_t version = kVersionWithoutCrc;
    std::uint32_t keyLength = 0; ///< in bits; any but 192 and 256 means 128
    std::uint16_t method = 0;
};

/// The 64-bit sizes of a local header whose 32-bit sizes hold the zip64 marker. Its zip64 field holds 8 bytes for each
/// size that is so marked, the uncompressed size first, and nothing for the others.
struct Zip64Sizes {
    /// Nothing when `extra` has no zip64 field, or one too short for the marked sizes. An unmarked size is kept.
    static std::optional<Zip64Sizes> findIn(ByteView extra, std::uint32_t uncompressedSize,
                                            std::uint32_t compressedSize);

    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
};

/// Marks an entry whose whole data are encrypted, in its local header only. It lacks the id and the size with which
/// other fields begin, so it must be the whole extra field.
struct WholeDataRecord {
    static constexpr std::size_t kSize = 20;

    static std::optional<WholeDataRecord> findIn(ByteView extra);
    std::array<std::uint8_t, kSize> toBytes() const;

    std::uint32_t encryptionMode = 0;
    std::uint32_t keyLength = 0;
};

} // namespace Zandrel
