#pragma once

#include "base/StringBuffer.h"
#include "base/ZandrelObject.h"
#include "platform/TimeRecords.h"

#include <cstdint>

namespace Zandrel {

class LogBase;

/// The name, attributes, size and times of one file or directory.
struct FileInfo : ZandrelObject {
    StringBuffer name; ///< UTF-8, as it was given.
    bool isDirectory = false;
    std::uint64_t size = 0;
    FILETIME lastWriteTime;
    FILETIME creationTime;
    FILETIME lastAccessTime;
    std::uint32_t attributes = 0; ///< The bits of namespace `attribute`.

    /// These reset the record and fill it. False for a file that is missing or cannot be opened for reading.
    [[nodiscard]] bool loadFileInfoUtf8(const char* path, LogBase& log);
    [[nodiscard]] bool loadFileInfoAnsi(const char* path, LogBase& log);
    [[nodiscard]] bool loadFileInfoUnicode(const char16_t* path, LogBase& log);

    /// The last-write time of a file or the creation time of a directory, in local time.
    void getDosDateTime(std::uint16_t& dosDate, std::uint16_t& dosTime) const;
};

} // namespace Zandrel
