#include "foundation/ZN_Registry.h"

#include "base/LogBase.h"
#include "platform/Endian.h"
#include "platform/SystemError.h"

namespace Zandrel {
namespace {

using platform::Hive;
using platform::RegistryValue;
using Key = ZN_Registry::Key;
using Access = Key::Access;

constexpr const char* kSoftware = "Software";
constexpr const char* kNoProductKey = "Failed to open or create Zandrel product registry key";
constexpr const char* kNoCompanyKey = "Failed to open or create Zandrel company registry key";
constexpr std::size_t kMaxEnumeratedSize = 4000;

int store(const Key& key, const char* name, RegistryValue::Type type, std::string data) {
    return key.setValue({std::string(viewOf(name)), type, std::move(data)}) ? 0 : -1;
}

Key companyKey(const char* company, Access access, LogBase& log) {
    const Key software = Key(Hive::LocalMachine).openSubKey(kSoftware, Access::Read);
    if (!software) {
        log.logError("Failed to open HKEY_LOCAL_MACHINE/Software");
        return {};
    }
    Key key = software.openSubKey(viewOf(company), access);
    if (!key) {
        log.logError("Failed to open company key");
        log.logData("companyName", company);
    }
    return key;
}

/// The product's key, which `open` gives from the company's, or a closed key and the story.
template <typename Open>
Key productKey(const Key& company, const char* product, LogBase& log, Open open) {
    if (!company) {
        log.logError(kNoCompanyKey);
        return {};
    }
    Key key = open(company, viewOf(product));
    if (!key) {
        log.logError(kNoProductKey);
        log.logData("product", product);
    }
    return key;
}

Key productKeyToRead(const char* company, const char* product, LogBase& log) {
    return productKey(companyKey(company, Access::Read, log), product, log,
                      [](const Key& parent, std::string_view name) { return parent.openSubKey(name, Access::Read); });
}

bool getStringAtPath(Hive hive, const char* path, const char* valueName, StringBuffer& out, LogBase& log) {
    const Key key = ZN_Registry::openKeyPath(Key(hive), path, true, log);
    return key && valueName && ZN_Registry::getStringValue(key, valueName, out, log);
}

std::optional<std::string> defaultTextOfClassKey(const std::string& path, LogBase& log) {
    const Key key = ZN_Registry::openClassesRootKeyPath(path.c_str(), true, log);
    StringBuffer text;
    if (!key || !ZN_Registry::getStringValue(key, "", text, log))
        return std::nullopt;
    return text.detachBuffer();
}

} // namespace

Key ZN_Registry::openKeyPath(const Key& root, const char* path, bool readOnly, LogBase& /*log*/) {
    return viewOf(path).empty() ? Key() : root.openSubKey(path, readOnly ? Access::Read : Access::ReadWrite);
}

Key ZN_Registry::openLocalMachineKeyPath(const char* path, bool readOnly, LogBase& log) {
    return openKeyPath(Key(Hive::LocalMachine), path, readOnly, log);
}

Key ZN_Registry::openCurrentUserKeyPath(const char* path, bool readOnly, LogBase& log) {
    return openKeyPath(Key(Hive::CurrentUser), path, readOnly, log);
}

Key ZN_Registry::openClassesRootKeyPath(const char* path, bool readOnly, LogBase& log) {
    return openKeyPath(Key(Hive::ClassesRoot), path, readOnly, log);
}

Key ZN_Registry::createKeyPath(const Key& root, const char* path, LogBase& /*log*/) {
    return viewOf(path).empty() ? Key() : root.createSubKey(path);
}

Key ZN_Registry::createLocalMachineKeyPath(const char* path, LogBase& log) {
    return createKeyPath(Key(Hive::LocalMachine), path, log);
}

Key ZN_Registry::createCurrentUserKeyPath(const char* path, LogBase& log) {
    return createKeyPath(Key(Hive::CurrentUser), path, log);
}

Key ZN_Registry::openSubKey(const Key& parent, const char* name) {
    return parent.openSubKey(viewOf(name), Access::ReadWrite);
}

Key ZN_Registry::openOrCreateSubKey(const Key& parent, const char* name, LogBase& /*log*/) {
    return parent.createSubKey(viewOf(name));
}

void ZN_Registry::closeKey(Key& key) {
    if (!key.isPredefined())
        closeKeyAlways(key);
}

std::optional<std::string> ZN_Registry::queryValueAlloc(const Key& key, const char* valueName, LogBase& log) {
    auto value = key.value(viewOf(valueName));
    if (!value) {
        log.logData("RegistryQueryError", platform::lastErrorText().c_str());
        log.logData("ValueName", valueName);
    }
    if (!value || value->data.empty())
        return std::nullopt;
    return std::move(value->data);
}

bool ZN_Registry::getStringValue(const Key& key, const char* valueName, StringBuffer& out, LogBase& log) {
    const auto data = queryValueAlloc(key, valueName, log);
    if (data)
        out.append(viewOf(data->c_str()));
    return data.has_value();
}

int ZN_Registry::setStringValue(const Key& key, const char* valueName, const char* text, LogBase& /*log*/) {
    return store(key, valueName, RegistryValue::Type::String, std::string(viewOf(text)) + '\0');
}

int ZN_Registry::setDwordValue(const Key& key, const char* valueName, std::uint32_t value) {
    std::string data(sizeof value, '\0');
    storeLittle(data.data(), value);
    return store(key, valueName, RegistryValue::Type::Dword, std::move(data));
}

bool ZN_Registry::enumValues(const Key& key, ExtPtrArray<StringPair>& out, LogBase& /*log*/) {
    const auto values = key.values();
    if (!values)
        return false;
    for (const RegistryValue& value : *values) {
        if (value.data.size() > kMaxEnumeratedSize)
            return false;
        out.emplace(value.name.c_str(), value.data.c_str());
    }
    return true;
}

bool ZN_Registry::getCurrentUserString(const char* path, const char* valueName, StringBuffer& out, LogBase& log) {
    return getStringAtPath(Hive::CurrentUser, path, valueName, out, log);
}

bool ZN_Registry::getLocalMachineString(const char* path, const char* valueName, StringBuffer& out, LogBase& log) {
    return getStringAtPath(Hive::LocalMachine, path, valueName, out, log);
}

bool ZN_Registry::setLocalMachineString(const char* path, const char* valueName, const char* text, LogBase& log) {
    return valueName && setStringValue(createLocalMachineKeyPath(path, log), valueName, text, log) == 0;
}

Key ZN_Registry::openCompanyKey(const char* company, LogBase& log) {
    return companyKey(company, Access::ReadWrite, log);
}

Key ZN_Registry::openOrCreateCompanyKey(const char* company, LogBase& log) {
    if (Key existing = openCompanyKey(company, log))
        return existing;
    return openOrCreateSubKey(createLocalMachineKeyPath(kSoftware, log), company, log);
}

Key ZN_Registry::openOrCreateProductKey(const char* company, const char* product, LogBase& log) {
    return productKey(openOrCreateCompanyKey(company, log), product, log,
                      [](const Key& parent, std::string_view name) { return parent.createSubKey(name); });
}

bool ZN_Registry::setProductString(const char* company, const char* product, const char* valueName, const char* text,
                                   LogBase& log) {
    return setStringValue(openOrCreateProductKey(company, product, log), valueName, text, log) == 0;
}

bool ZN_Registry::deleteProductValue(const char* company, const char* product, const char* valueName, LogBase& log) {
    return openOrCreateProductKey(company, product, log).deleteValue(viewOf(valueName));
}

bool ZN_Registry::getProductString(const char* company, const char* product, const char* valueName, StringBuffer& out,
                                   LogBase& log) {
    const Key key = openOrCreateProductKey(company, product, log);
    return key && getStringValue(key, valueName, out, log);
}

bool ZN_Registry::getProductStringQueryOnly(const char* company, const char* product, const char* valueName,
                                            StringBuffer& out, LogBase& log) {
    const Key key = productKeyToRead(company, product, log);
    return key && getStringValue(key, valueName, out, log);
}

bool ZN_Registry::enumProductValues(const char* company, const char* product, ExtPtrArray<StringPair>& out,
                                    LogBase& log) {
    return enumValues(productKeyToRead(company, product, log), out, log);
}

std::optional<std::string> ZN_Registry::getInprocServerOfClsidText(const char* clsidText, LogBase& log) {
    return defaultTextOfClassKey("CLSID/" + std::string(viewOf(clsidText)) + "/InprocServer32", log);
}

std::optional<std::string> ZN_Registry::getInprocServerOfClsid(const CLSID& clsid, LogBase& log) {
    return getInprocServerOfClsidText(clsid.text().c_str(), log);
}

std::optional<std::string> ZN_Registry::getInprocServerOfProgId(const char* progId, LogBase& log) {
    const auto clsid = defaultTextOfClassKey(std::string(viewOf(progId)) + "/CLSID", log);
    return clsid ? getInprocServerOfClsidText(clsid->c_str(), log) : std::nullopt;
}

} // namespace Zandrel
