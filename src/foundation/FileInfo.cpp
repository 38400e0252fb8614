#include "foundation/FileInfo.h"

#include "base/LogBase.h"
#include "foundation/FileSys.h"
#include "platform/DosDateTime.h"

namespace Zandrel {
namespace {

/// Which of the steps failed goes to `stepLog`; why a file could not be opened goes to `log`.
bool load(FileInfo& info, const XString& path, LogBase& log, LogBase& stepLog) {
    info = {};
    if (path.empty())
        return stepLog.fail("loadFileInfoAnsi failed: no filename");

    const auto named = platform::statusOf(path.utf8View());
    if (!named) {
        stepLog.logError("loadFileInfoAnsi failed: cannot get attributes");
        if (!FileSys::openForRead(path, stepLog))
            stepLog.logError("File does not exist.");
        stepLog.logData("filename", path.getUtf8());
        return false;
    }
    info.attributes = named->attributes;
    info.isDirectory = named->isDirectory();
    info.name.setString(path.utf8View());

    const platform::File file = FileSys::openForReadInfo(path, log);
    const auto opened = file ? file.status() : std::nullopt;
    if (!opened) {
        stepLog.logError(file ? "loadFileInfoAnsi failed: cannot get file time"
                              : "loadFileInfoAnsi failed: cannot open for reading");
        stepLog.logData("filename", path.getUtf8());
        return false;
    }
    info.size = opened->size;
    info.creationTime = opened->creationTime;
    info.lastWriteTime = opened->lastWriteTime;
    info.lastAccessTime = opened->lastAccessTime;
    return true;
}

} // namespace

bool FileInfo::loadFileInfoUtf8(const char* path, LogBase& log) {
    const XString whole = XString::fromUtf8(path);
    LogNull quiet;
    return path && load(*this, whole, log, whole.isAnsiLossless() ? log : quiet);
}

bool FileInfo::loadFileInfoAnsi(const char* path, LogBase& log) {
    return load(*this, XString::fromAnsi(path), log, log);
}

bool FileInfo::loadFileInfoUnicode(const char16_t* path, LogBase& log) {
    LogNull quiet;
    return load(*this, XString::fromUnicode(path), log, quiet);
}

void FileInfo::getDosDateTime(std::uint16_t& dosDate, std::uint16_t& dosTime) const {
    const auto stamp = platform::DosDateTime::fromUtc(isDirectory ? creationTime : lastWriteTime);
    dosDate = stamp.date;
    dosTime = stamp.time;
}

} // namespace Zandrel
