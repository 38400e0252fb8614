#include "foundation/FileSys.h"

#include "base/LogBase.h"
#include "foundation/CF.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/SystemFailure.h"
#include "platform/Directory.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"

#include <cerrno>

namespace Zandrel {

using platform::File;
using platform::FileStatus;

namespace {

File openNamed(const XString& name, File::Mode mode, LogBase& log) {
    return name.empty() ? File() : CF::createFile(name, mode, log);
}

std::optional<std::uint32_t> sizeOfNamed(const XString& name, LogBase& log) {
    const File file = openNamed(name, File::Mode::Read, log);
    return file ? FileSys::sizeOf(file, name, log) : std::nullopt;
}

bool getTime(const XString& name, FILETIME FileStatus::*which, FILETIME& out, LogBase& log) {
    const File file = FileSys::openForRead(name, log);
    if (!file)
        return false;
    const auto status = file.status();
    if (!status)
        return failWithSystemError(log);
    out = (*status).*which;
    return true;
}

bool deleteOrReport(const XString& name, const char* callLabel, LogBase& log) {
    if (name.empty())
        return log.fail("Cannot delete file, filename is null or empty");
    if (!FileSys::openForRead(name, log)) {
        log.logData("delete_filename", name.getUtf8());
        log.logInfo("Cannot delete file, file does not exist");
        return false;
    }
    if (FileSys::deleteFile(name))
        return true;
    const std::string reason = callLabel + platform::lastErrorText();
    log.logInfo("Cannot delete file");
    log.logData("delete_filename", name.getUtf8());
    log.logInfo(reason.c_str());
    return false;
}

} // namespace

File FileSys::openForRead(const XString& name, LogBase& log) {
    if (name.empty())
        log.logError("Cannot open file, filename is empty.");
    return openNamed(name, File::Mode::Read, log);
}

File FileSys::openForReadInfo(const XString& name, LogBase& log) {
    return openNamed(name, File::Mode::Inspect, log);
}

File FileSys::openForWrite(const XString& name, LogBase& log) {
    return openNamed(name, File::Mode::Write, log);
}

File FileSys::openForReadWrite(const XString& name, LogBase& log) {
    return openNamed(name, File::Mode::ReadWrite, log);
}

File FileSys::createFileW2(const XString& name, LogBase& log) {
    return openNamed(name, File::Mode::Change, log);
}

void FileSys::getFullPathName(const XString& path, XString& out) {
    if (const auto absolute = platform::absolutePath(path.utf8View()))
        out.setFromUtf8(*absolute);
    else
        out.copyFrom(path);
}

void FileSys::getCurrentDirectory(XString& out) {
    out.setFromUtf8(platform::currentDirectory());
}

void FileSys::getTempPath(XString& out) {
    out.setFromUtf8(platform::temporaryDirectory());
}

void FileSys::getModuleFileName(XString& out) {
    out.setFromUtf8(platform::executablePath());
}

bool FileSys::moveFile(const XString& from, const XString& to) {
    return platform::moveFile(from.utf8View(), to.utf8View());
}

bool FileSys::copyFile(const XString& from, const XString& to, bool failIfExists) {
    return platform::copyFile(from.utf8View(), to.utf8View(), failIfExists);
}

bool FileSys::createDirectory(const XString& name) {
    return platform::createDirectory(name.utf8View());
}

bool FileSys::setCurrentDirectory(const XString& directory) {
    return platform::setCurrentDirectory(directory.utf8View());
}

bool FileSys::setFileAttributes(const XString& name, std::uint32_t attributes) {
    return platform::setAttributes(name.utf8View(), attributes);
}

bool FileSys::isValidFilename(const char* name, LogBase& log) {
    static constexpr std::pair<char, const char*> kRefusals[] = {
        {'<', "Filename cannot contain a '<'"},
        {'>', "Filename cannot contain a '>'"},
        {'"', "Filename cannot contain a double-quote character"},
        {'?', "Filename cannot contain a question-mark character"},
        {'*', "Filename cannot contain a * character"},
        {'|', "Filename cannot contain a | character"},
    };
    if (!name)
        return false;
    for (const auto& [character, message] : kRefusals) {
        if (viewOf(name).find(character) != std::string_view::npos)
            return log.fail(message);
    }
    return true;
}

bool FileSys::prepareOutputPath(const char* ansiPath, LogBase& log) {
    const XString path = XString::fromAnsi(ansiPath);
    return ansiPath && isValidFilename(path.getUtf8(), log) && zdir_ensureFileDirExists(path.getUtf8(), log);
}

std::optional<std::uint32_t> FileSys::sizeOf(const File& file) {
    const auto status = file.status();
    if (!status)
        return std::nullopt;
    // A pipe or a device claims a size of 0 whatever it has to give, and would load as an empty file.
    const bool hasSize = status->kind != FileStatus::Kind::Other;
    if (hasSize && status->size <= kMaxFileSize)
        return static_cast<std::uint32_t>(status->size);
    platform::setLastErrorCode(hasSize ? EFBIG : ESPIPE);
    return std::nullopt;
}

std::optional<std::uint32_t> FileSys::sizeOf(const File& file, const XString& name, LogBase& log) {
    const auto size = sizeOf(file);
    if (!size) {
        failWithSystemError(log);
        log.logData("filename", name.getUtf8());
        log.logError("Failed to get file size");
    }
    return size;
}

std::optional<std::uint32_t> FileSys::getFileSizeOfHandle(const File& file, LogBase& log) {
    const auto size = sizeOf(file);
    if (!size) {
        failWithSystemError(log);
        log.logError("Failed to get file size");
    }
    return size;
}

std::optional<std::uint32_t> FileSys::getFileSizeUtf8(const char* name, LogBase& log) {
    return sizeOfNamed(XString::fromUtf8(name), log);
}

std::optional<std::uint32_t> FileSys::getFileSizeAnsi(const char* name, LogBase& log) {
    return sizeOfNamed(XString::fromAnsi(name), log);
}

std::optional<std::uint32_t> FileSys::getFileSizeW(const char16_t* name, LogBase& log) {
    return sizeOfNamed(XString::fromUnicode(name), log);
}

bool FileSys::fileExistsUtf8(const char* name, LogBase& log) {
    return openNamed(XString::fromUtf8(name), File::Mode::Read, log).isOpen();
}

bool FileSys::fileExists(const char* ansiName, LogBase& log) {
    return openNamed(XString::fromAnsi(ansiName), File::Mode::Read, log).isOpen();
}

bool FileSys::fileExistsW(const char16_t* name, LogBase& log) {
    return name && openForRead(XString::fromUnicode(name), log);
}

bool FileSys::getLastModTime(const XString& name, FILETIME& out, LogBase& log) {
    return getTime(name, &FileStatus::lastWriteTime, out, log);
}

bool FileSys::getCreateTime(const XString& name, FILETIME& out, LogBase& log) {
    return getTime(name, &FileStatus::creationTime, out, log);
}

bool FileSys::deleteFile(const XString& name) {
    return platform::removeFile(name.utf8View());
}

bool FileSys::deleteFileUtf8(const char* name, LogBase& log) {
    const XString path = XString::fromUtf8(name);
    return deleteOrReport(path, path.isAnsiLossless() ? "DeleteFile: " : "DeleteFileW: ", log);
}

bool FileSys::deleteFileAnsi(const char* name, LogBase& log) {
    return deleteOrReport(XString::fromAnsi(name), "DeleteFile: ", log);
}

bool FileSys::deleteFileW(const char16_t* name, LogBase& log) {
    return deleteOrReport(XString::fromUnicode(name), "DeleteFileW: ", log);
}

void FileSys::deleteDirContentsAnsi(const char* directory) {
    platform::removeDirectoryContents(XString::fromAnsi(directory).utf8View());
}

} // namespace Zandrel
