// CryptoSP: the ways of acquiring a provider.

#include "base/LogBase.h"
#include "crypto/cert/CryptoSP.h"
#include "platform/CryptoError.h"
#include "platform/User.h"

#include <atomic>

namespace Zandrel {
namespace {

using platform::CryptoProvider;

constexpr std::uint32_t kNewKeySet = CryptoProvider::kNewKeySet;
constexpr std::uint32_t kMachineKeySet = CryptoProvider::kMachineKeySet;

constexpr std::pair<std::string_view, std::uint32_t> kOtherProviderTypes[] = {
    {"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", 13},
    {"Microsoft Enhanced DSS and Diffie-Hellman Cryptographic Provider", 13},
    {"Microsoft Base DSS Cryptographic Provider", 3},
    {CryptoProvider::kRsaAndAes, 24},
    {"Microsoft DH SChannel Cryptographic Provider", 18},
    {"Microsoft Exchange Cryptographic Provider v1.0", 5},
    {"Microsoft RSA SChannel Cryptographic Provider", 12},
};

/// What `createCsp` tries after the Base provider, and how the log announces each.
constexpr std::pair<const char*, const char*> kFurtherProviders[] = {
    {CryptoProvider::kEnhanced, "Created MS Enhanced CSP"},
    {CryptoProvider::kStrong, "Created MS Strong CSP"},
    {"Microsoft Base Smart Card Crypto Provider", "Created MS SCARD CSP"},
    {CryptoProvider::kRsaAndAes, "Created MS RSA AES CSP"},
};

// What worked last, for the whole process.
std::atomic<bool> preferBase;
std::atomic<bool> useMachineKeySet;

struct Wanted {
    const char* provider = CryptoProvider::kBase;
    const char* container = nullptr;
    std::uint32_t type = CryptoSP::kFullRsa;
};

/// What the log is told when the first regular attempt has failed.
enum class Tags { None, Provider, ProviderAndContainer, Type };

std::unique_ptr<CryptoSP> attempt(const Wanted& wanted, std::uint32_t flags) {
    auto handle = CryptoProvider::acquire(viewOf(wanted.provider), viewOf(wanted.container), flags);
    return handle ? std::make_unique<CryptoSP>(std::move(handle), wanted.type) : nullptr;
}

void logTags(const Wanted& wanted, Tags tags, LogBase& log) {
    if (tags == Tags::Provider || tags == Tags::ProviderAndContainer)
        log.logData("ProviderName", wanted.provider);
    if (tags == Tags::ProviderAndContainer)
        log.logData("KeyContainerName", wanted.container);
    if (tags == Tags::Type)
        log.logDataLong("ProviderType", wanted.type);
}

/// Each caller has four numbers of its own for the log, from `firstNumber`.
std::unique_ptr<CryptoSP> tryEveryKeySet(const Wanted& wanted, std::uint32_t extraFlags, int firstNumber, Tags tags,
                                         LogBase& log) {
    if (auto provider = extraFlags != 0 ? attempt(wanted, extraFlags) : nullptr)
        return provider;
    int number = firstNumber;
    for (const std::uint32_t flags : {0U, kNewKeySet, kMachineKeySet, kMachineKeySet | kNewKeySet}) {
        if (auto provider = attempt(wanted, flags))
            return provider;
        if (number == firstNumber)
            logTags(wanted, tags, log);
        log.logInfo(("Acquiring crypt context (" + std::to_string(number++) + ")").c_str());
    }
    return nullptr;
}

} // namespace

std::unique_ptr<CryptoSP> CryptoSP::acquireWithFallback(const char* provider, const char* container, bool verifyContext,
                                                        bool machineKeySet, bool useLoggedOnUser, LogBase& log) {
    std::string name;
    if (!verifyContext)
        name = useLoggedOnUser ? platform::userName() : viewOf(container);
    const std::string description = std::string(viewOf(provider)) + ',' + name + ',' +
                                    (machineKeySet ? "MACHINE_KEYSET," : "") + (verifyContext ? "VERIFYCONTEXT" : "");
    log.logData("AcquireCSP", description.c_str());

    const Wanted wanted{provider, name.c_str()};
    const std::uint32_t flags =
        (machineKeySet ? kMachineKeySet : 0) | (verifyContext ? CryptoProvider::kVerifyContext : 0);
    if (auto acquired = attempt(wanted, flags))
        return acquired;

    const int reason = platform::lastErrorCode();
    log.logData("WindowsError", platform::errorText(reason).c_str());
    platform::setLastErrorCode(reason);
    if (!lastErrorIs(platform::CryptoError::NoKeySet))
        return nullptr;
    log.logInfo("Retry with new keyset...");
    return attempt(wanted, flags | kNewKeySet);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireRemembering(const char* provider, const char* container, bool verifyContext,
                                                       bool machineKeySet, bool useLoggedOnUser, LogBase& log) {
    const bool machineFirst = machineKeySet || useMachineKeySet;
    for (const bool machine : {machineFirst, !machineFirst}) {
        if (auto acquired = acquireWithFallback(provider, container, verifyContext, machine, useLoggedOnUser, log)) {
            if (machine)
                useMachineKeySet = true;
            return acquired;
        }
    }
    return nullptr;
}

std::unique_ptr<CryptoSP> CryptoSP::acquireDefault(const char* container, bool verifyContext, bool machineKeySet,
                                                   bool useLoggedOnUser, LogBase& log) {
    const bool baseFirst = preferBase;
    for (const bool base : {baseFirst, !baseFirst}) {
        const char* provider = base ? CryptoProvider::kBase : CryptoProvider::kEnhanced;
        if (auto acquired =
                acquireRemembering(provider, container, verifyContext, machineKeySet, useLoggedOnUser, log)) {
            preferBase = base;
            return acquired;
        }
    }
    return nullptr;
}

std::unique_ptr<CryptoSP> CryptoSP::acquireBaseProvider(LogBase& log, std::uint32_t extraFlags) {
    return tryEveryKeySet({}, extraFlags, 1, Tags::None, log);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireProviderContainerTyped(const char* provider, const char* container,
                                                                  std::uint32_t type, LogBase& log,
                                                                  std::uint32_t extraFlags) {
    return tryEveryKeySet({provider, container, type}, extraFlags, 5, Tags::ProviderAndContainer, log);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireProviderTyped(const char* provider, std::uint32_t type, LogBase& log,
                                                         std::uint32_t extraFlags) {
    log.logInfo("Creating CSP for default key container");
    return tryEveryKeySet({provider, nullptr, type}, extraFlags, 9, Tags::Provider, log);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireProvider(const char* provider, LogBase& log, std::uint32_t extraFlags) {
    return tryEveryKeySet({provider}, extraFlags, 13, Tags::Provider, log);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireProviderContainer(const char* provider, const char* container, LogBase& log,
                                                             std::uint32_t extraFlags) {
    return tryEveryKeySet({provider, container}, extraFlags, 17, Tags::ProviderAndContainer, log);
}

std::unique_ptr<CryptoSP> CryptoSP::acquireBaseTyped(std::uint32_t type, LogBase& log) {
    return tryEveryKeySet({.type = type}, 0, 21, Tags::Type, log);
}

std::unique_ptr<CryptoSP> CryptoSP::createCsp(const char* userName, LogBase& log, std::uint32_t extraFlags) {
    if (auto acquired = acquireBaseProvider(log, extraFlags))
        return acquired;

    const std::string user = viewOf(userName).empty() ? platform::userName() : userName;
    if (auto acquired =
            user.empty() ? nullptr : acquireProviderContainer(CryptoProvider::kBase, user.c_str(), log, extraFlags)) {
        log.logData("CspUsername", user.c_str());
        log.logInfo("Created CSP (1)");
        return acquired;
    }
    for (const auto& [provider, announcement] : kFurtherProviders) {
        if (auto acquired = acquireProvider(provider, log, extraFlags)) {
            log.logInfo((std::string(announcement) + '.').c_str());
            return acquired;
        }
    }
    if (user.empty()) {
        log.logError("Failed to create CSP object (2)");
        return nullptr;
    }

    log.logData("CspUsername", user.c_str());
    for (const auto& [provider, announcement] : kFurtherProviders) {
        if (auto acquired = acquireProviderContainer(provider, user.c_str(), log, extraFlags)) {
            log.logInfo((std::string(announcement) + " w/username").c_str());
            return acquired;
        }
    }
    log.logError("Failed to create CSP object.");
    return nullptr;
}

std::unique_ptr<CryptoSP> CryptoSP::createForUser(const char* provider, LogBase& log, std::uint32_t extraFlags) {
    if (auto acquired = acquireProviderContainer(provider, platform::userName().c_str(), log, extraFlags))
        return acquired;
    return acquireProviderTyped(provider, providerTypeForName(provider), log, extraFlags);
}

std::uint32_t CryptoSP::providerTypeForName(const char* provider) {
    for (const auto& [name, type] : kOtherProviderTypes) {
        if (name == viewOf(provider))
            return type;
    }
    return kFullRsa;
}

} // namespace Zandrel
