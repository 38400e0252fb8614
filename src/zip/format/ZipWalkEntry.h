#pragma once

#include "compress/pipeline/PwdProtect.h"
#include "zip/format/ZipExtraFields.h"
#include "zip/format/ZipRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

/// One entry as a `ZipWalk` found it. Offsets say where things really are, whatever the records claim.
///
/// A large archive keeps one of these for each entry, so what most entries lack lies out of line, and the extra
/// fields, which nothing needs once the walk has read them, are not kept.
struct ZipWalkEntry {
    /// What few entries have: a comment, or a cipher.
    struct Uncommon {
        std::string comment; ///< UTF-8
        std::optional<WinZipAesField> aesField;
        std::optional<PwdProtect::Header> encryptionHeader;
    };

    /// These three are the data descriptor's if one was read, and else the local header's.
    std::uint32_t getCrc() const { return descriptor ? descriptor->crc : local.crc; }
    std::uint32_t getCompressedSize() const { return descriptor ? descriptor->compressedSize : local.compressedSize; }
    std::uint32_t getUncompressedSize() const {
        return descriptor ? descriptor->uncompressedSize : local.uncompressedSize;
    }

    /// How the data are compressed, under any encryption.
    std::uint16_t getMethod() const { return aesField() ? aesField()->method : local.method; }

    /// UTF-8; empty when the central directory gives none, or does not list the entry.
    std::string_view comment() const { return uncommon ? std::string_view(uncommon->comment) : std::string_view(); }

    /// Null when the local extra field has none.
    const WinZipAesField* aesField() const { return uncommon && uncommon->aesField ? &*uncommon->aesField : nullptr; }

    /// The traditional cipher's header before the data; null unless `isPwdProtected` and the bytes are there.
    const PwdProtect::Header* encryptionHeader() const {
        return uncommon && uncommon->encryptionHeader ? &*uncommon->encryptionHeader : nullptr;
    }

    /// Made when the first of its parts is set.
    Uncommon& makeUncommon() {
        if (!uncommon)
            uncommon = std::make_unique<Uncommon>();
        return *uncommon;
    }

    std::uint64_t localHeaderOffset() const {
        return dataOffset - ZipLocalHeader::kSize - local.nameSize - local.extraSize;
    }

    /// Whether the local header announces one.
    bool hasDataDescriptor() const { return (local.flags & zipFormat::kDescriptorFlag) != 0; }
    bool hasCentralRecord() const { return central.signature != 0; }

    /// The bits of namespace `attribute` that fit one byte.
    std::uint8_t getAttributes() const { return static_cast<std::uint8_t>(central.externalAttributes); }

    /// By its attributes, or by a name that ends with a separator.
    bool isDirectory() const;

    /// Whether it has the traditional cipher.
    bool isPwdProtected() const {
        return local.method != zipFormat::kWinZipAes && (local.flags & zipFormat::kEncryptedFlag) != 0;
    }
    bool isEncrypted() const { return encryptionMode != 0 || isPwdProtected(); }

    /// Tries the password on `encryptionHeader()`; false without one. One wrong password in 256 passes.
    bool checkPassword(const char* password) const;

    ZipLocalHeader local;
    std::string name; ///< UTF-8, with the separators as they are stored. Not safe as a path.
    std::uint64_t dataOffset = 0;
    std::optional<ZipDataDescriptor> descriptor;

    /// All zero when the central directory does not list the entry.
    ZipCentralRecord central;

    std::uint32_t encryptionMode = 0; ///< as in `ZipCryptParams`
    std::uint32_t keyLength = 0;      ///< in bits; 0 in mode 0
    std::unique_ptr<Uncommon> uncommon; ///< null while all of it is empty
};

} // namespace Zandrel
