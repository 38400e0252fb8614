/*
 * Works on paths as text and asks the system for the few that only it knows. `absolutePath` needs
 * no file to exist, since it edits the text alone, while `resolvedPath` goes through the file
 * system and follows links. Paths pass through `nativePath` before such system calls, so that
 * backslashes separate there too.
 */
#include "platform/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Zandrel::platform {
namespace {

/// Takes over a string that the C library has allocated.
std::optional<std::string> adopt(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
    if (!text)
        return std::nullopt;
    // The text is copied into the result before `owner` frees it.
    return text;
}

// `result` never ends with a separator inside the loop, so cutting at its last '/' removes exactly
// one level. "/a/./b/../c/" grows to "/a/b", shrinks to "/a" and ends as "/a/c/"; ".." at the root
// stays there.
std::string withoutDotLevels(std::string_view path) {
    std::string result;
    for (std::size_t start = 0, end = 0; start < path.size(); start = end + 1) {
        end = std::min(path.find_first_of(kPathSeparators, start), path.size());
        const std::string_view level = path.substr(start, end - start);
        if (level == "..")
            result.resize(result.empty() ? 0 : result.rfind('/'));
        else if (!level.empty() && level != ".")
            result.append("/").append(level);
    }
    if (result.empty() || isPathSeparator(path.back()))
        result += '/';
    return result;
}

} // namespace

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !isPathSeparator(path.back()))
        path += '/';
    path += name;
    return path;
}

std::string nativePath(std::string_view path) {
    // A C string would end at the NUL and name a different file.
    if (path.find('\0') != std::string_view::npos)
        return {};
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::optional<std::string> absolutePath(std::string_view path) {
    if (path.empty())
        return std::nullopt;
    if (isAbsolutePath(path))
        return withoutDotLevels(path);
    const std::string current = currentDirectory();
    if (current.empty())
        return std::nullopt;
    return withoutDotLevels(joinPath(current, path));
}

std::optional<std::string> resolvedPath(std::string_view path) {
    return adopt(::realpath(nativePath(path).c_str(), nullptr));
}

std::string currentDirectory() {
    return adopt(::getcwd(nullptr, 0)).value_or("");
}

bool setCurrentDirectory(std::string_view path) {
    return ::chdir(nativePath(path).c_str()) == 0;
}

std::string temporaryDirectory() {
    // Gives null in a program that runs with raised privileges, which then uses "/tmp".
    const char* setting = ::secure_getenv("TMPDIR");
    // Joining an empty name only adds the separator where it is lacking.
    return joinPath(setting && *setting ? setting : "/tmp", "");
}

std::string executablePath() {
    return resolvedPath("/proc/self/exe").value_or("");
}

} // namespace Zandrel::platform
