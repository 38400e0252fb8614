#include "platform/Directory.h"

#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace Zandrel::platform {
namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

/// Every name but "." and "..", exactly as the system holds it.
std::optional<std::vector<std::string>> namesIn(const std::string& native) {
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(native.c_str()));
    if (!directory)
        return std::nullopt;
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(directory.get()); // NOLINT(concurrency-mt-unsafe): the stream is our own
        if (!entry)
            return errno == 0 ? std::optional(std::move(names)) : std::nullopt;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
}

constexpr bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::find_if_not(text.begin() + at + 1, text.end(), isContinuation) - text.begin());
}

/// Well-formed sequences of one size sort as their code points do, so ranges describe them all.
bool isUtf8Character(std::string_view bytes) {
    constexpr std::pair<std::string_view, std::string_view> kRanges[] = {
        {"\x01", "\x7F"},     {"\u0080", "\u07FF"},         {"\u0800", "\uD7FF"},
        {"\uE000", "\uFFFF"}, {"\U00010000", "\U0010FFFF"},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges), [&](const auto& range) {
        return bytes.size() == range.first.size() && bytes >= range.first && bytes <= range.second;
    });
}

/// Whether the name would lead to the same file after a trip through the core's strings and paths.
bool isExpressible(std::string_view name) {
    for (std::size_t at = 0, next = 0; at < name.size(); at = next) {
        next = nextCharacter(name, at);
        if (name[at] == '\\' || !isUtf8Character(name.substr(at, next - at)))
            return false;
    }
    return true;
}

bool equalIgnoringCase(char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return lower(a) == lower(b);
}

/// Only the latest '*' is ever tried again, which is enough and keeps the work within name times pattern.
bool matchesWildcards(std::string_view name, std::string_view pattern) {
    std::size_t inName = 0;
    std::size_t inPattern = 0;
    std::size_t afterStar = std::string_view::npos;
    std::size_t starredUpTo = 0;
    while (inName < name.size()) {
        const char wanted = inPattern < pattern.size() ? pattern[inPattern] : '\0';
        if (wanted == '*') {
            afterStar = ++inPattern;
            starredUpTo = inName;
        } else if (wanted == '?' || equalIgnoringCase(wanted, name[inName])) {
            inName = wanted == '?' ? nextCharacter(name, inName) : inName + 1;
            ++inPattern;
        } else if (afterStar != std::string_view::npos) {
            inName = starredUpTo = nextCharacter(name, starredUpTo);
            inPattern = afterStar;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of('*', inPattern) == std::string_view::npos;
}

bool isDirectoryItself(const std::string& native) {
    struct stat record {};
    return ::lstat(native.c_str(), &record) == 0 && S_ISDIR(record.st_mode);
}

bool ensureLevel(std::string_view path, Privacy privacy) {
    if (createDirectory(path, privacy))
        return true;
    const int reason = errno;
    const auto status = statusOf(path);
    errno = reason;
    return status && status->isDirectory();
}

} // namespace

std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path, std::string_view pattern) {
    auto names = namesIn(nativePath(path));
    if (!names)
        return std::nullopt;
    std::sort(names->begin(), names->end());
    std::vector<DirectoryEntry> entries;
    for (std::string& name : *names) {
        if (!isExpressible(name) || !matchesFilePattern(name, pattern))
            continue;
        const auto status = linkStatusOf(joinPath(path, name));
        if (status && (status->isFile() || status->isDirectory()))
            entries.push_back({std::move(name), *status});
    }
    return entries;
}

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    constexpr std::string_view kAnyExtension = ".*";
    if (pattern.ends_with(kAnyExtension) && name.find('.') == std::string_view::npos)
        pattern.remove_suffix(kAnyExtension.size());
    return matchesWildcards(name, pattern);
}

bool canEnterDirectory(std::string_view path) {
    // Looking "." up inside it takes the same right as entering it.
    return !path.empty() && statusOf(joinPath(path, "."));
}

bool createDirectory(std::string_view path, Privacy privacy) {
    return ::mkdir(nativePath(path).c_str(), privacy == Privacy::OwnerOnly ? S_IRWXU : ACCESSPERMS) == 0;
}

bool createDirectories(std::string_view path, Privacy privacy, std::string* failedLevel) {
    if (canEnterDirectory(path))
        return true;
    for (std::size_t start = 0, end = 0; start < path.size(); start = end + 1) {
        end = std::min(path.find_first_of(kPathSeparators, start), path.size());
        if (end == start || ensureLevel(path.substr(0, end), privacy))
            continue;
        if (failedLevel)
            *failedLevel = path.substr(start, end - start);
        return false;
    }
    return true;
}

bool removeDirectory(std::string_view path) {
    return ::rmdir(nativePath(path).c_str()) == 0;
}

void removeDirectoryContents(std::string_view path) {
    const std::string top = nativePath(path);
    if (top.empty())
        return;

    // Names go to the system as they came from it, since a '\' in one of them is no separator.
    std::vector<std::string> directories{top};
    for (std::size_t next = 0; next < directories.size(); ++next) {
        for (const std::string& name : namesIn(directories[next]).value_or(std::vector<std::string>())) {
            std::string child = directories[next] + '/' + name;
            if (::unlink(child.c_str()) != 0 && isDirectoryItself(child))
                directories.push_back(std::move(child));
        }
    }
    for (; directories.size() > 1; directories.pop_back())
        ::rmdir(directories.back().c_str());
}

} // namespace Zandrel::platform
