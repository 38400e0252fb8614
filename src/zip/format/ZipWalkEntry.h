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
    /// The fields of the central record that say more than the local header, or that a new central record keeps.
    /// Its sizes, offset and method are left out: the local header, the descriptor and the walk say those.
    struct CentralFields {
        static CentralFields of(const ZipCentralRecord& record);

        /// The fields that are left out are 0, as they are all when the central directory does not list the entry.
        ZipCentralRecord toRecord() const;

        bool listed = false;
        std::uint16_t versionMadeBy = 0;
        std::uint16_t versionNeeded = 0;
        std::uint16_t flags = 0;
        std::uint16_t disk = 0;
        std::uint16_t internalAttributes = 0;
        platform::DosDateTime modified;
        std::uint32_t crc = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint32_t externalAttributes = 0;
    };

    /// What few entries have: a comment, or a cipher.
    struct Uncommon {
        std::string comment;              ///< UTF-8
        std::uint32_t encryptionMode = 0; ///< as in `ZipCryptParams`
        std::uint32_t keyLength = 0;      ///< in bits; 0 in mode 0
        std::optional<WinZipAesField> aesField;
        std::optional<PwdProtect::Header> encryptionHeader;
    };

    /// These three are the data descriptor's if one was read, and else the local header's. Sizes that the local header
    /// leaves to its zip64 field are the central record's, or else that field's or the descriptor's.
    std::uint32_t getCrc() const { return stated.crc; }
    std::uint32_t getCompressedSize() const { return stated.compressedSize; }
    std::uint32_t getUncompressedSize() const { return stated.uncompressedSize; }

    /// As in `ZipCryptParams`: 0 unless the local extra field names a cipher.
    std::uint32_t encryptionMode() const { return uncommon ? uncommon->encryptionMode : 0; }
    /// In bits; 0 in mode 0.
    std::uint32_t keyLength() const { return uncommon ? uncommon->keyLength : 0; }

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
    bool hasCentralRecord() const { return central.listed; }

    /// The bits of namespace `attribute` that fit one byte.
    std::uint8_t getAttributes() const { return static_cast<std::uint8_t>(central.externalAttributes); }

    /// By its attributes, or by a name that ends with a separator.
    bool isDirectory() const;

    /// Whether it has the traditional cipher.
    bool isPwdProtected() const {
        return local.method != zipFormat::kWinZipAes && (local.flags & zipFormat::kEncryptedFlag) != 0;
    }
    bool isEncrypted() const { return encryptionMode() != 0 || isPwdProtected(); }

    /// Tries the password on `encryptionHeader()`; false without one. One wrong password in 256 passes.
    bool checkPassword(const char* password) const;

    // In an order that leaves no gaps: a record takes 120 bytes, which a heap rounds to 128.
    ZipLocalHeader local;
    ZipDataDescriptor stated; ///< the descriptor's fields, or else the local header's, as `getCrc` says
    /// All zero when the central directory does not list the entry.
    CentralFields central;
    std::string name; ///< UTF-8, with the separators as they are stored. Not safe as a path.
    std::uint64_t dataOffset = 0;
    std::unique_ptr<Uncommon> uncommon; ///< null while all of it is empty
};

} // namespace Zandrel
