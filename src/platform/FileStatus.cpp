#include "platform/FileStatus.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Zandrel::platform {
namespace {

FileStatus::Kind kindOf(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return FileStatus::Kind::File;
    case S_IFDIR: return FileStatus::Kind::Directory;
    case S_IFLNK: return FileStatus::Kind::SymbolicLink;
    default: return FileStatus::Kind::Other;
    }
}

std::uint32_t attributesOf(unsigned mode, std::string_view path) {
    std::uint32_t attributes = S_ISDIR(mode) ? attribute::kDirectory : attribute::kArchive;
    if ((mode & S_IWUSR) == 0)
        attributes |= attribute::kReadOnly;
    const std::string_view name = fileNameOf(path.substr(0, path.find_last_not_of('/') + 1));
    if (name.starts_with('.') && name != "." && name != "..")
        attributes |= attribute::kHidden;
    return attributes;
}

FILETIME timeOf(const statx_timestamp& time) {
    return FILETIME::fromUnixTime(time.tv_sec, time.tv_nsec);
}

std::optional<FileStatus> query(int descriptor, const std::string& path, int flags) {
    struct statx record {};
    if (::statx(descriptor, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &record) != 0)
        return std::nullopt;
    return FileStatus{
        .kind = kindOf(record.stx_mode),
        .identity = {makedev(record.stx_dev_major, record.stx_dev_minor), record.stx_ino},
        .size = S_ISDIR(record.stx_mode) ? 0 : record.stx_size,
        .attributes = attributesOf(record.stx_mode, path),
        .permissions = record.stx_mode & std::uint32_t{ACCESSPERMS},
        .creationTime = timeOf((record.stx_mask & STATX_BTIME) != 0 ? record.stx_btime : record.stx_mtime),
        .lastWriteTime = timeOf(record.stx_mtime),
        .lastAccessTime = timeOf(record.stx_atime),
    };
}

} // namespace

std::optional<FileStatus> statusOf(std::string_view path) {
    return query(AT_FDCWD, nativePath(path), 0);
}

std::optional<FileStatus> linkStatusOf(std::string_view path) {
    return query(AT_FDCWD, nativePath(path), AT_SYMLINK_NOFOLLOW);
}

std::optional<FileStatus> statusOfDescriptor(int descriptor) {
    return query(descriptor, "", AT_EMPTY_PATH);
}

bool isSameFile(std::string_view path, std::string_view otherPath) {
    const auto one = statusOf(path);
    const auto other = statusOf(otherPath);
    return one && other && one->identity == other->identity;
}

} // namespace Zandrel::platform
