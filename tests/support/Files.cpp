/*
 * File helpers for tests: directories that last as long as an object, and functions that read,
 * write and list files. Constructors and functions throw on failure, while destructors swallow
 * errors, since an exception that leaves a destructor ends the process.
 */
#include "support/Files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Zandrel::test {

namespace fs = std::filesystem;

TempDirectory::TempDirectory() : m_path(fs::temp_directory_path() / "velmora-XXXXXX") {
    // `mkdtemp` replaces the six X's in place, so `m_path` then holds the real name.
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot create " + m_path);
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDirectory::operator/(std::string_view name) const {
    // An absolute `name` would replace the directory instead of extending it.
    return fs::path(m_path) / name;
}

std::string TempDirectory::write(std::string_view name, std::string_view content) const {
    const fs::path path = *this / name;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // Flushing here brings out errors that buffering would hide until the file closes, such as a
    // full disk. A failed open is caught here too.
    if (!(file << content).flush())
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

CurrentDirectory::CurrentDirectory(const std::string& path) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

CurrentDirectory::~CurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned permissionsOf(const std::string& path) {
    // The mask also keeps the set-ID and sticky bits, so a directory with mode 01777 gives 01777.
    return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::all);
}

std::string readFile(const std::string& path) {
    const std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    // An empty file sets the failbit of `content`, but the result is still an empty string.
    content << file.rdbuf();
    return std::move(content).str();
}

std::string fixturePath(std::string_view name) {
    return fs::path(VELMORA_TESTS_DIR) / name;
}

} // namespace Zandrel::test
