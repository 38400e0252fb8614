#pragma once

#include "platform/File.h"
#include "platform/FileStatus.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Operations on directories. Every failure leaves its reason as the thread's last error.
namespace Zandrel::platform {

struct DirectoryEntry {
    std::string name;
    FileStatus status;
};

/// The regular files and the directories in `path` whose names match `pattern`, sorted byte by byte.
/// Passes over ".", "..", symbolic links, and names that hold `\` or invalid UTF-8.
/// Nothing when the directory cannot be read.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path, std::string_view pattern = "*");

/// '*' stands for any text and '?' for one character; the case of ASCII letters is ignored.
/// A final ".*" also matches a name without an extension, so "*.*" matches every name.
bool matchesFilePattern(std::string_view name, std::string_view pattern);

constexpr bool hasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

/// Whether `path` leads to a directory that this process may enter.
bool canEnterDirectory(std::string_view path);

/// Creates one level; fails when the name is taken. `Privacy::OwnerOnly` gives mode 0700.
[[nodiscard]] bool createDirectory(std::string_view path, Privacy privacy = Privacy::Ordinary);

/// Creates every missing level. On failure `failedLevel`, if given, receives the name of the level that failed.
[[nodiscard]] bool createDirectories(std::string_view path, Privacy privacy = Privacy::Ordinary,
                                     std::string* failedLevel = nullptr);

/// Removes an empty directory.
[[nodiscard]] bool removeDirectory(std::string_view path);

/// Removes all that can be removed below `path`. Symbolic links inside are removed, never followed.
/// An empty path names no directory, and nothing happens.
void removeDirectoryContents(std::string_view path);

} // namespace Zandrel::platform
