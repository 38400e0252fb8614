#include "zip/format/ZipWalkEntry.h"

#include "platform/FileStatus.h"
#include "zip/format/ZipNames.h"

namespace Zandrel {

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
