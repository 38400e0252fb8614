#include "platform/FileOperations.h"

#include "platform/Paths.h"
#include "platform/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <tuple>

namespace Zandrel::platform {
namespace {

constexpr std::size_t kReadChunkSize = 16 * 1024;

bool failWith(int reason) {
    errno = reason;
    return false;
}

/// Takes back the file that a failed operation has made, and keeps the reason for that failure.
bool failAndRemove(std::string_view path) {
    const int reason = errno;
    ::unlink(nativePath(path).c_str());
    return failWith(reason);
}

/// Devices, other users' files and some file systems refuse a mode or a time. The copy is good without them.
void imitate(File& file, const FileStatus& original) {
    const auto status = file.status();
    if (!status || !status->isFile())
        return;
    std::ignore = file.setPermissions(original.permissions);
    std::ignore = file.setTimes(original.lastAccessTime, original.lastWriteTime);
}

bool copyContent(const File& source, File& target) {
    const auto original = source.status();
    if (!original || !target.writeContentOf(source))
        return false;
    imitate(target, *original);
    return target.close();
}

bool renameToNewName(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // This file system cannot test and rename in one step.
    return linkStatusOf(to) ? failWith(EEXIST) : ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::optional<std::string> readFile(std::string_view path) {
    File file = File::open(path, File::Mode::Read);
    if (!file)
        return std::nullopt;
    std::string content;
    std::uint8_t chunk[kReadChunkSize];
    while (const auto count = file.read(chunk)) {
        content += asText({chunk, *count});
        if (*count < sizeof chunk)
            return content;
    }
    return std::nullopt;
}

bool replaceFile(std::string_view path, ByteView content, Privacy privacy) {
    auto replacement = TemporaryFile::createBeside(path);
    return replacement && replacement->file().write(content) && replacement->replace(path, privacy);
}

bool copyFile(std::string_view from, std::string_view to, bool failIfExists) {
    const File source = File::open(from, File::Mode::Read);
    if (!source)
        return false;
    if (source.isAt(to))
        return failWith(EEXIST);

    // The copy stays private until it is whole and takes the source's mode.
    if (File created = File::open(to, File::Mode::CreateNew, Privacy::OwnerOnly))
        return copyContent(source, created) || failAndRemove(to);
    if (failIfExists || errno != EEXIST)
        return false;
    File existing = File::open(to, File::Mode::Write);
    return existing && copyContent(source, existing);
}

bool moveFile(std::string_view from, std::string_view to) {
    if (renameToNewName(nativePath(from), nativePath(to)))
        return true;
    return errno == EXDEV && copyFile(from, to, true) && (removeFile(from) || failAndRemove(to));
}

bool removeFile(std::string_view path) {
    return ::unlink(nativePath(path).c_str()) == 0;
}

bool setAttributes(std::string_view path, std::uint32_t attributes) {
    constexpr std::uint32_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
    const auto status = statusOf(path);
    if (!status)
        return false;
    if (!status->isFile() || ((status->attributes ^ attributes) & attribute::kReadOnly) == 0)
        return true;
    const bool readOnly = (attributes & attribute::kReadOnly) != 0;
    const std::uint32_t permissions = readOnly ? status->permissions & ~kWriteBits : status->permissions | S_IWUSR;
    return ::chmod(nativePath(path).c_str(), permissions) == 0;
}

Stream openStream(std::string_view path, std::string_view mode) {
    if (const auto status = statusOf(path); status && status->isDirectory()) {
        errno = EISDIR;
        return nullptr;
    }
    const std::string closeOnExecMode = std::string(mode) + 'e';
    return Stream(std::fopen(nativePath(path).c_str(), closeOnExecMode.c_str()));
}

} // namespace Zandrel::platform
