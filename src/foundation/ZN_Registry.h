#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringPair.h"
#include "platform/Automation.h"
#include "platform/RegistryKey.h"

#include <optional>
#include <string>

namespace Zandrel {

class LogBase;

/// Keys and values of the registry, by paths such as "Software/Zandrel/SystemCertificates".
/// A key that could not be had is a closed one. A null value name is that of the key's default value, unless stated
/// otherwise. The string getters append to `out`.
class ZN_Registry {
public:
    using Key = platform::RegistryKey;

    // Keys. These log nothing. An empty path fails, and one of empty levels only gives the root itself.

    static Key openKeyPath(const Key& root, const char* path, bool readOnly, LogBase& log);
    static Key openLocalMachineKeyPath(const char* path, bool readOnly, LogBase& log);
    static Key openCurrentUserKeyPath(const char* path, bool readOnly, LogBase& log);
    static Key openClassesRootKeyPath(const char* path, bool readOnly, LogBase& log);

    /// These open the key to read and write, creating whichever levels are missing.
    static Key createKeyPath(const Key& root, const char* path, LogBase& log);
    static Key createLocalMachineKeyPath(const char* path, LogBase& log);
    static Key createCurrentUserKeyPath(const char* path, LogBase& log);

    static Key openSubKey(const Key& parent, const char* name);
    static Key openOrCreateSubKey(const Key& parent, const char* name, LogBase& log);

    /// Keys need no closing. `closeKey` leaves a predefined root open.
    static void closeKey(Key& key);
    static void closeKeyAlways(Key& key) { key = {}; }

    // Values of an open key

    /// The data, which for a string includes its NUL. Nothing when it is empty, or cannot be read, which is logged.
    static std::optional<std::string> queryValueAlloc(const Key& key, const char* valueName, LogBase& log);

    [[nodiscard]] static bool getStringValue(const Key& key, const char* valueName, StringBuffer& out, LogBase& log);

    /// These give 0, or -1 on failure.
    [[nodiscard]] static int setStringValue(const Key& key, const char* valueName, const char* text, LogBase& log);
    [[nodiscard]] static int setDwordValue(const Key& key, const char* valueName, std::uint32_t value);

    /// Appends each value's name, and its data as text. Stops with false at data of more than 4000 bytes.
    [[nodiscard]] static bool enumValues(const Key& key, ExtPtrArray<StringPair>& out, LogBase& log);

    // Values by path. These fail for a null value name.

    [[nodiscard]] static bool getCurrentUserString(const char* path, const char* valueName, StringBuffer& out,
                                                   LogBase& log);
    [[nodiscard]] static bool getLocalMachineString(const char* path, const char* valueName, StringBuffer& out,
                                                    LogBase& log);
    [[nodiscard]] static bool setLocalMachineString(const char* path, const char* valueName, const char* text,
                                                    LogBase& log);

    // The machine's keys "Software/company/product"

    static Key openCompanyKey(const char* company, LogBase& log);
    static Key openOrCreateCompanyKey(const char* company, LogBase& log);
    static Key openOrCreateProductKey(const char* company, const char* product, LogBase& log);

    /// These three create the key if need be, and so need the right to write it.
    [[nodiscard]] static bool setProductString(const char* company, const char* product, const char* valueName,
                                               const char* text, LogBase& log);
    [[nodiscard]] static bool deleteProductValue(const char* company, const char* product, const char* valueName,
                                                 LogBase& log);
    [[nodiscard]] static bool getProductString(const char* company, const char* product, const char* valueName,
                                               StringBuffer& out, LogBase& log);

    /// These two need only the right to read.
    [[nodiscard]] static bool getProductStringQueryOnly(const char* company, const char* product, const char* valueName,
                                                        StringBuffer& out, LogBase& log);
    [[nodiscard]] static bool enumProductValues(const char* company, const char* product, ExtPtrArray<StringPair>& out,
                                                LogBase& log);

    // The file that is registered as the in-process server of a class

    static std::optional<std::string> getInprocServerOfClsidText(const char* clsidText, LogBase& log);
    static std::optional<std::string> getInprocServerOfClsid(const CLSID& clsid, LogBase& log);
    static std::optional<std::string> getInprocServerOfProgId(const char* progId, LogBase& log);
};

} // namespace Zandrel
