// A key "Name" is the directory "name.key", and a value "Name" the file "name.value". That file holds the value's type
// and the size of its name, each as 32 bits little-endian, then the name and the data.

#include "platform/RegistryKey.h"

#include "platform/Directory.h"
#include "platform/Endian.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace Zandrel::platform {
namespace {

constexpr std::size_t kFieldSize = sizeof(std::uint32_t);
constexpr std::size_t kHeaderSize = 2 * kFieldSize;

std::string defaultUserRoot() {
    if (const std::string_view data = viewOf(::secure_getenv("XDG_DATA_HOME")); isAbsolutePath(data))
        return joinPath(data, "velmora/registry");
    const std::string_view home = viewOf(::secure_getenv("HOME"));
    return isAbsolutePath(home) ? joinPath(home, ".local/share/velmora/registry") : "";
}

struct SharedRoots {
    std::mutex mutex;
    RegistryRoots roots{defaultUserRoot(), "/var/lib/velmora/registry"};
};

SharedRoots& sharedRoots() {
    static SharedRoots shared;
    return shared;
}

const char* directoryNameOf(Hive hive) {
    switch (hive) {
    case Hive::ClassesRoot: return "classes-root";
    case Hive::CurrentUser: return "current-user";
    case Hive::LocalMachine: return "local-machine";
    case Hive::Users: return "users";
    case Hive::CurrentConfig: break;
    }
    return "current-config";
}

/// In lower case, and with an escape for each byte that could mean something in a path or be mistaken for an escape.
std::string fileNameFor(std::string_view name) {
    constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyz0123456789 -_.{}";
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    std::string spelt;
    for (const unsigned char byte : name) {
        const auto lower = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        if (kPlain.find(lower) != std::string_view::npos)
            spelt += lower;
        else
            spelt += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    }
    return spelt;
}

std::string recordOf(const RegistryValue& value) {
    std::string record(kHeaderSize, '\0');
    storeLittle(record.data(), static_cast<std::uint32_t>(value.type));
    storeLittle(record.data() + kFieldSize, static_cast<std::uint32_t>(value.name.size()));
    return record + value.name + value.data;
}

std::optional<RegistryValue> readValue(const std::string& path) {
    const auto record = readFile(path);
    if (!record)
        return std::nullopt;
    const std::size_t nameSize =
        record->size() < kHeaderSize ? 0 : loadLittle<std::uint32_t>(record->data() + kFieldSize);
    if (record->size() < kHeaderSize + nameSize) {
        errno = EBADMSG;
        return std::nullopt;
    }
    return RegistryValue{record->substr(kHeaderSize, nameSize),
                         static_cast<RegistryValue::Type>(loadLittle<std::uint32_t>(record->data())),
                         record->substr(kHeaderSize + nameSize)};
}

bool mayUseDirectory(const std::string& path, RegistryKey::Access access) {
    const int rights = R_OK | X_OK | (access == RegistryKey::Access::ReadWrite ? W_OK : 0);
    return ::faccessat(AT_FDCWD, nativePath(joinPath(path, ".")).c_str(), rights, AT_EACCESS) == 0;
}

} // namespace

RegistryRoots exchangeRegistryRoots(RegistryRoots roots) {
    const std::lock_guard lock(sharedRoots().mutex);
    return std::exchange(sharedRoots().roots, std::move(roots));
}

std::string pathUnderRoot(Hive hive, std::string_view name) {
    const std::lock_guard lock(sharedRoots().mutex);
    const std::string& root = hive == Hive::CurrentUser ? sharedRoots().roots.user : sharedRoots().roots.machine;
    return root.empty() ? "" : joinPath(root, name);
}

RegistryKey::RegistryKey(Hive hive)
    : m_directory(pathUnderRoot(hive, directoryNameOf(hive))), m_privacy(privacyOf(hive)), m_access(Access::ReadWrite),
      m_predefined(true) {}

RegistryKey RegistryKey::openSubKey(std::string_view path, Access access) const {
    if (!checkAccess(Access::Read))
        return {};
    RegistryKey key = subKey(path, access);
    return key.m_predefined || mayUseDirectory(key.m_directory, access) ? key : RegistryKey();
}

RegistryKey RegistryKey::createSubKey(std::string_view path) const {
    if (!checkAccess(Access::Read) || !createDirectories(subKey(path, Access::ReadWrite).m_directory, m_privacy))
        return {};
    return openSubKey(path, Access::ReadWrite);
}

std::optional<RegistryValue> RegistryKey::value(std::string_view name) const {
    return checkAccess(Access::Read) ? readValue(pathOfValue(name)) : std::nullopt;
}

std::optional<std::vector<RegistryValue>> RegistryKey::values() const {
    if (!checkAccess(Access::Read))
        return std::nullopt;
    std::vector<RegistryValue> all;
    const auto files = listDirectory(m_directory, "*.value");
    if (!files)
        return m_predefined && errno == ENOENT ? std::optional(all) : std::nullopt;
    for (const DirectoryEntry& file : *files) {
        if (auto value = readValue(joinPath(m_directory, file.name)))
            all.push_back(std::move(*value));
        else if (errno != ENOENT && errno != EACCES) // neither just deleted nor another user's secret
            return std::nullopt;
    }
    return all;
}

bool RegistryKey::setValue(const RegistryValue& value, Privacy privacy) const {
    if (!checkAccess(Access::ReadWrite) || (m_predefined && !createDirectories(m_directory, m_privacy)))
        return false;
    return replaceFile(pathOfValue(value.name), asBytes(recordOf(value)),
                       privacy == Privacy::OwnerOnly ? privacy : m_privacy);
}

bool RegistryKey::deleteValue(std::string_view name) const {
    return checkAccess(Access::ReadWrite) && removeFile(pathOfValue(name));
}

RegistryKey RegistryKey::subKey(std::string_view path, Access access) const {
    RegistryKey key = *this;
    key.m_access = access;
    for (std::size_t start = 0, end = 0; start < path.size(); start = end + 1) {
        end = std::min(path.find_first_of(kPathSeparators, start), path.size());
        if (end == start)
            continue;
        key.m_directory = joinPath(key.m_directory, fileNameFor(path.substr(start, end - start)) + ".key");
        key.m_predefined = false;
    }
    return key;
}

std::string RegistryKey::pathOfValue(std::string_view name) const {
    return joinPath(m_directory, fileNameFor(name) + ".value");
}

bool RegistryKey::checkAccess(Access needed) const {
    if (isOpen() && (needed == Access::Read || isWritable()))
        return true;
    errno = isOpen() ? EACCES : EBADF;
    return false;
}

} // namespace Zandrel::platform
