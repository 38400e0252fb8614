#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Paths are UTF-8, and `\` separates as `/` does. There are no drives.
namespace Zandrel::platform {

constexpr std::string_view kPathSeparators = "/\\";

constexpr bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

constexpr bool isAbsolutePath(std::string_view path) {
    return !path.empty() && isPathSeparator(path.front());
}

/// The text after the last separator.
constexpr std::string_view fileNameOf(std::string_view path) {
    return path.substr(path.find_last_of(kPathSeparators) + 1);
}

/// The text before the last separator: "a" for "a/x", "/" for "/x" and "" for "x".
constexpr std::string_view directoryOf(std::string_view path) {
    const std::size_t separator = path.find_last_of(kPathSeparators);
    if (separator == std::string_view::npos)
        return {};
    return path.substr(0, separator == 0 ? 1 : separator);
}

/// Puts a '/' between the two unless `directory` is empty or ends with a separator.
std::string joinPath(std::string_view directory, std::string_view name);

/// The path as the system takes it. One that holds a NUL gives "", which names no file.
std::string nativePath(std::string_view path);

/// The path from the root, with ".", ".." and doubled separators worked out by the text alone.
/// A trailing separator is kept. Nothing for an empty path, or when the current directory is needed and unknown.
std::optional<std::string> absolutePath(std::string_view path);

/// The path from the root of something that exists, free of symbolic links.
std::optional<std::string> resolvedPath(std::string_view path);

/// Empty when it is unknown.
std::string currentDirectory();

[[nodiscard]] bool setCurrentDirectory(std::string_view path);

/// TMPDIR, or else "/tmp/". Ends with a separator.
std::string temporaryDirectory();

/// The program of this process; empty when it is unknown.
std::string executablePath();

} // namespace Zandrel::platform
