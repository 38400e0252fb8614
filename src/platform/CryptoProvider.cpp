/*
 * Opens named providers and keeps a registry list of their key containers, for the user or for the
 * machine. `acquire` checks the provider's name first, and then, unless only a verifying context
 * is wanted, finds or creates the container. Failures detected here leave a `CryptoError` as the
 * thread's last error.
 */
#include "platform/CryptoProvider.h"

#include "platform/CryptoError.h"
#include "platform/RegistryKey.h"
#include "platform/User.h"

#include <algorithm>

namespace Zandrel::platform {
namespace {

constexpr std::string_view kProviders[] = {CryptoProvider::kBase, CryptoProvider::kEnhanced, CryptoProvider::kStrong,
                                           CryptoProvider::kRsaAndAes};

constexpr CryptoProvider::Algorithm kAlgorithms[] = {
    {0x6610, 256, "AES"}, {0x660F, 192, "AES"}, {0x660E, 128, "AES"}, {0x6603, 168, "3DES"},
    {0x6602, 128, "RC2"}, {0x6601, 56, "DES"},  {0x6801, 128, "RC4"}, {0x8004, 160, "SHA-1"},
    {0x8003, 128, "MD5"}, {0x8002, 128, "MD4"}, {0x8001, 128, "MD2"},
};

/// Each container is a value of this key.
constexpr std::string_view kContainersKey = "Software/Zandrel/KeyContainers";

RegistryKey rootOfKeySet(bool ofMachine) {
    return RegistryKey(ofMachine ? Hive::LocalMachine : Hive::CurrentUser);
}

RegistryKey readKeySet(bool ofMachine) {
    return rootOfKeySet(ofMachine).openSubKey(kContainersKey, RegistryKey::Access::Read);
}

bool openContainer(const std::string& name, bool ofMachine, bool create) {
    // An existing container is opened even if `create` is set, so asking for a new one twice
    // succeeds both times.
    if (readKeySet(ofMachine).value(name))
        return true;
    if (!create)
        return failWith(CryptoError::NoKeySet);
    // The key is created only here, so merely looking for a container leaves the registry as it
    // was.
    const RegistryKey keySet = rootOfKeySet(ofMachine).createSubKey(kContainersKey);
    // The value's name is what marks the container as existing; its data is empty.
    return keySet && keySet.setValue({name, RegistryValue::Type::Binary, ""});
}

} // namespace

std::optional<CryptoProvider> CryptoProvider::acquire(std::string_view name, std::string_view container,
                                                      std::uint32_t flags) {
    CryptoProvider provider;
    provider.m_name = name.empty() ? kStrong : name;
    provider.m_ofMachine = (flags & kMachineKeySet) != 0;
    if (std::ranges::count(kProviders, provider.m_name) == 0) {
        failWith(CryptoError::NoProvider);
        return std::nullopt;
    }
    // Compares with the whole mask, so each of its bits must be set. The registry is not touched,
    // and `container` is ignored.
    if ((flags & kVerifyContext) == kVerifyContext)
        return provider;

    // A container without a name goes by the name of the user.
    provider.m_container = container.empty() ? userName() : container;
    if (!openContainer(provider.m_container, provider.m_ofMachine, (flags & kNewKeySet) != 0))
        return std::nullopt;
    return provider;
}

std::vector<std::string> CryptoProvider::containers(bool ofMachine) const {
    std::vector<std::string> names;
    // The machine's list is read if either the argument or the provider asks for it. Without a
    // list to read, the result is empty.
    if (const auto values = readKeySet(ofMachine || m_ofMachine).values()) {
        for (const RegistryValue& value : *values)
            names.push_back(value.name);
    }
    return names;
}

std::span<const CryptoProvider::Algorithm> CryptoProvider::algorithms() const {
    return kAlgorithms;
}

} // namespace Zandrel::platform
