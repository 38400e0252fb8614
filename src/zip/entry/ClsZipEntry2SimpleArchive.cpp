// Copying an entry into a simple archive.

#include "zip/entry/ClsZipEntry2.h"
#include "zip/format/ZipNames.h"
#include "zip/simple/SimpleArchive.h"

namespace Zandrel {

bool ClsZipEntry2::AddToSimpleArchive(SimpleArchive& archive, LogBase& log) {
    const Kind kind = GetEntryType();
    if (kind == Kind::Cleared)
        return false;
    const std::string recordName = kind == Kind::Mapped ? name() : zipNames::withSlashes(nameInArchive());
    if (recordName.empty() && m_isDirectory)
        return true; // its path was discarded
    if (kind == Kind::File)
        return archive.addFile(filePath().fullPath.c_str(), recordName.c_str());

    const bool isDirectory = m_isDirectory || zipNames::namesDirectory(recordName);
    if (kind == Kind::Data) {
        return isDirectory ? archive.addDirectoryNow(recordName.c_str())
                           : archive.addDataNow(recordName.c_str(), altData().getData());
    }

    const FILETIME time = mapping().localTime().toUtc();
    const std::uint32_t attributes = mapping().record->getAttributes();
    if (isDirectory)
        return archive.addDirectory(recordName.c_str(), time, attributes);
    DataBuffer plain;
    return InflateCore(plain, log) && archive.addData(recordName.c_str(), plain.view(), time, attributes);
}

} // namespace Zandrel
