#pragma once

#include "platform/TimeRecords.h"

#include <cstdint>
#include <optional>
#include <string_view>

/// The attribute bits of a file, as archives store them.
namespace Zandrel::attribute {

constexpr std::uint32_t kReadOnly = 0x01; ///< the owner may not write
constexpr std::uint32_t kHidden = 0x02;   ///< the name begins with a dot
constexpr std::uint32_t kSystem = 0x04;   ///< never reported
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kArchive = 0x20;   ///< everything but a directory
constexpr std::uint32_t kNormal = 0x80;    ///< never reported
constexpr std::uint32_t kSparse = 0x200;   ///< never reported
constexpr std::uint32_t kOffline = 0x1000; ///< never reported

} // namespace Zandrel::attribute

namespace Zandrel::platform {

/// Equal for all the names and handles of one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// What the system knows of a file or a directory.
struct FileStatus {
    enum class Kind { File, Directory, SymbolicLink, Other };

    Kind kind = Kind::Other;
    FileIdentity identity;
    std::uint64_t size = 0; ///< 0 for a directory.
    std::uint32_t attributes = 0;
    std::uint32_t permissions = 0; ///< The nine bits for owner, group and others.
    FILETIME creationTime;         ///< The last-write time where the file system keeps none.
    FILETIME lastWriteTime;
    FILETIME lastAccessTime;

    bool isFile() const { return kind == Kind::File; }
    bool isDirectory() const { return kind == Kind::Directory; }
};

/// The status of what `path` leads to, through symbolic links.
std::optional<FileStatus> statusOf(std::string_view path);

/// The status of `path` itself, even if it is a symbolic link.
std::optional<FileStatus> linkStatusOf(std::string_view path);

/// The status of an open file, which has no name and so is never hidden.
std::optional<FileStatus> statusOfDescriptor(int descriptor);

/// Whether both paths exist and lead to one file. Ask before truncating a file while another is yet to be read.
bool isSameFile(std::string_view path, std::string_view otherPath);

} // namespace Zandrel::platform
