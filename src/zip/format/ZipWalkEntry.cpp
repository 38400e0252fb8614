#include "zip/format/ZipWalkEntry.h"

#include "platform/FileStatus.h"
#include "zip/format/ZipNames.h"

namespace Zandrel {

ZipWalkEntry::CentralFields ZipWalkEntry::CentralFields::of(const ZipCentralRecord& record) {
    return {.listed = record.signature != 0,
            .versionMadeBy = record.versionMadeBy,
            .versionNeeded = record.versionNeeded,
            .flags = record.flags,
            .disk = record.disk,
            .internalAttributes = record.internalAttributes,
            .modified = record.modified,
            .crc = record.crc,
            .uncompressedSize = record.uncompressedSize,
            .externalAttributes = record.externalAttributes};
}

ZipCentralRecord ZipWalkEntry::CentralFields::toRecord() const {
    return {.signature = listed ? ZipCentralRecord::kSignature : 0,
            .versionMadeBy = versionMadeBy,
            .versionNeeded = versionNeeded,
            .flags = flags,
            .modified = modified,
            .crc = crc,
            .uncompressedSize = uncompressedSize,
            .disk = disk,
            .internalAttributes = internalAttributes,
            .externalAttributes = externalAttributes};
}

bool ZipWalkEntry::isDirectory() const {
    return (getAttributes() & attribute::kDirectory) != 0 || zipNames::namesDirectory(name);
}

bool ZipWalkEntry::checkPassword(const char* password) const {
    if (!encryptionHeader())
        return false;
    PwdProtect cipher;
    cipher.setPassword(password);
    cipher.initKeys();
    return cipher.checkHeader(*encryptionHeader(), local.modified.time, local.crc, hasDataDescriptor());
}

} // namespace Zandrel
