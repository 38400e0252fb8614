#pragma once

#include "platform/File.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::platform {

/// The predefined roots of the registry. `CurrentUser` lies under the user's directory, the others under the machine's.
enum class Hive { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

/// The two directories that hold the registry. They are created by the first write.
struct RegistryRoots {
    std::string user;    ///< "velmora/registry" under XDG_DATA_HOME or ~/.local/share; empty when there is no home
    std::string machine; ///< "/var/lib/velmora/registry"
};

/// Makes the whole process use other directories for the keys that it opens from now on. Gives the previous ones.
RegistryRoots exchangeRegistryRoots(RegistryRoots roots);

/// `name` under the root that holds `hive`; empty when there is no such root.
std::string pathUnderRoot(Hive hive, std::string_view name);

/// What lies under the user's root is closed to other users.
constexpr Privacy privacyOf(Hive hive) {
    return hive == Hive::CurrentUser ? Privacy::OwnerOnly : Privacy::Ordinary;
}

struct RegistryValue {
    enum class Type : std::uint32_t { String = 1, Binary = 3, Dword = 4 };

    std::string name; ///< in the case in which it was last written; empty for the key's default value
    Type type = Type::Binary;
    std::string data;
};

/// A key of the registry: a directory, with a file for each value. It holds nothing open, so it may be copied freely.
///
/// Names are any bytes. They ignore the case of ASCII letters, and none leads out of its key. A user's keys are closed
/// to other users. Every operation on a closed key fails, and every failure leaves its reason as the last error.
class RegistryKey {
public:
    enum class Access { Read, ReadWrite };

    /// A closed key.
    RegistryKey() = default;

    /// A predefined root, which is open to read and write.
    explicit RegistryKey(Hive hive);

    bool isOpen() const { return !m_directory.empty(); }
    explicit operator bool() const { return isOpen(); }
    bool isPredefined() const { return m_predefined; }
    bool isWritable() const { return m_access == Access::ReadWrite; }

    /// Where the key lies, and who may read what is put there. Files with other endings may lie beside its own.
    const std::string& directory() const { return m_directory; }
    Privacy privacy() const { return m_privacy; }

    /// `/` and `\` separate the levels of `path`, and empty levels are skipped. A closed key when it is missing or this
    /// process lacks the access.
    [[nodiscard]] RegistryKey openSubKey(std::string_view path, Access access) const;

    /// Creates the missing levels, and opens the last to read and write.
    [[nodiscard]] RegistryKey createSubKey(std::string_view path) const;

    std::optional<RegistryValue> value(std::string_view name) const;

    /// All that this user may read, in an order that depends on their names alone.
    std::optional<std::vector<RegistryValue>> values() const;

    /// Other processes see the old value or the new, never a part. `Privacy::OwnerOnly` keeps a secret from other users
    /// in the machine's keys too.
    [[nodiscard]] bool setValue(const RegistryValue& value, Privacy privacy = Privacy::Ordinary) const;

    [[nodiscard]] bool deleteValue(std::string_view name) const;

private:
    RegistryKey subKey(std::string_view path, Access access) const;
    std::string pathOfValue(std::string_view name) const;
    bool checkAccess(Access needed) const;

    std::string m_directory;
    Privacy m_privacy = Privacy::Ordinary;
    Access m_access = Access::Read;
    bool m_predefined = false;
};

} // namespace Zandrel::platform
