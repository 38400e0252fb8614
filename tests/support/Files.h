#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::test {

/// A new, empty directory that is removed with all its content when the object goes.
class TempDirectory {
public:
    TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory();

    const std::string& path() const { return m_path; }

    /// The path of `name` inside the directory.
    std::string operator/(std::string_view name) const;

    /// Writes a file inside the directory, creating the folders on its way, and gives its path.
    std::string write(std::string_view name, std::string_view content) const;

private:
    std::string m_path;
};

/// Makes a directory the current one for as long as it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path);
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory();

private:
    std::string m_previous;
};

/// Every write to this file fails as on a full disk.
constexpr const char* kFullDisk = "/dev/full";

/// The names in a directory, of whatever kind, sorted.
std::vector<std::string> namesIn(const std::string& directory);

/// The nine permission bits of a file.
unsigned permissionsOf(const std::string& path);

/// The whole content of a file. Throws when it cannot be read.
std::string readFile(const std::string& path);

/// The path of a file that is committed under `tests/`, such as "xml/data/feed.xml".
std::string fixturePath(std::string_view name);

} // namespace Zandrel::test
