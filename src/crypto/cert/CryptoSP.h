#pragma once

#include "base/ExtPtrArray.h"
#include "crypto/cert/CryptoAlg.h"
#include "platform/CryptoProvider.h"

#include <memory>
#include <optional>
#include <vector>

namespace Zandrel {

class LogBase;
class StringBuffer;

/// An acquired provider of cryptographic algorithms.
class CryptoSP {
public:
    using Handle = std::optional<platform::CryptoProvider>;

    static constexpr std::uint32_t kFullRsa = 1;

    /// Without a handle it has no names, containers or algorithms.
    explicit CryptoSP(Handle handle, std::uint32_t providerType = kFullRsa)
        : m_handle(std::move(handle)), m_providerType(providerType) {}

    // Acquiring. Each gives null on failure, with its attempts in the log and its reason as the thread's last error.
    // A null or empty container is the default one, and a missing container is created.

    /// `useLoggedOnUser` takes the user's name for the container, and `verifyContext` takes none.
    static std::unique_ptr<CryptoSP> acquireWithFallback(const char* provider, const char* container,
                                                         bool verifyContext, bool machineKeySet, bool useLoggedOnUser,
                                                         LogBase& log);

    /// Tries the other key set too. Once the machine's has served, the whole process starts with that.
    static std::unique_ptr<CryptoSP> acquireRemembering(const char* provider, const char* container, bool verifyContext,
                                                        bool machineKeySet, bool useLoggedOnUser, LogBase& log);

    /// Tries the Enhanced and the Base provider, beginning with the one that served last.
    static std::unique_ptr<CryptoSP> acquireDefault(const char* container, bool verifyContext, bool machineKeySet,
                                                    bool useLoggedOnUser, LogBase& log);

    /// These try `extraFlags` unless they are 0, then the user's key set, then the machine's.
    static std::unique_ptr<CryptoSP> acquireBaseProvider(LogBase& log, std::uint32_t extraFlags);
    static std::unique_ptr<CryptoSP> acquireProviderContainerTyped(const char* provider, const char* container,
                                                                   std::uint32_t type, LogBase& log,
                                                                   std::uint32_t extraFlags);
    static std::unique_ptr<CryptoSP> acquireProviderTyped(const char* provider, std::uint32_t type, LogBase& log,
                                                          std::uint32_t extraFlags);
    static std::unique_ptr<CryptoSP> acquireProvider(const char* provider, LogBase& log, std::uint32_t extraFlags);
    static std::unique_ptr<CryptoSP> acquireProviderContainer(const char* provider, const char* container, LogBase& log,
                                                              std::uint32_t extraFlags);
    static std::unique_ptr<CryptoSP> acquireBaseTyped(std::uint32_t type, LogBase& log);

    /// The first of the usual providers that can be had, with the default container or that of `userName`, which is
    /// the logged-on user when null or empty.
    static std::unique_ptr<CryptoSP> createCsp(const char* userName, LogBase& log, std::uint32_t extraFlags);

    /// With the logged-on user's container, or else the default one.
    static std::unique_ptr<CryptoSP> createForUser(const char* provider, LogBase& log, std::uint32_t extraFlags);

    static std::uint32_t providerTypeForName(const char* provider);

    // Facts

    const Handle& getHandle() const { return m_handle; }
    std::uint32_t getProviderType() const { return m_providerType; }
    const char* getProviderName() const { return m_handle ? m_handle->name().c_str() : ""; }
    const char* getKeyContainer() const { return m_handle ? m_handle->container().c_str() : ""; }
    bool isHardware() const;
    bool isSoftware() const;

    /// Appends "major.minor".
    void getVersionText(StringBuffer& out) const;

    /// Only recorded.
    void setAcquireFlags(bool machineKeySet, bool newKeySet);
    std::uint32_t getAcquireFlags() const { return m_acquireFlags; }

    // Key containers. The getters append.

    int getNumContainers() const;
    void getContainerNameAt(int index, StringBuffer& out) const;

    /// Case matters.
    bool hasContainer(const char* name) const;
    void getContainerNames(ExtPtrArray<StringBuffer>& out) const;
    void getMachineContainerNames(ExtPtrArray<StringBuffer>& out) const;

    // Algorithms. Names ignore case, and the first that fits is taken; null when none does.

    std::unique_ptr<CryptoAlg> findHashAlg(const char* name) const;
    std::unique_ptr<CryptoAlg> getDefaultHashAlg() const;
    std::unique_ptr<CryptoAlg> findEncryptionAlg(const char* name) const;
    std::unique_ptr<CryptoAlg> getDefaultEncryptionAlg() const;
    bool hasHashAlg(const char* name, std::uint32_t bitLength) const;
    bool hasEncryptionAlg(const char* name, std::uint32_t bitLength) const;

    /// Appends them all.
    void getAlgorithms(ExtPtrArray<CryptoAlg>& out) const;
    void logHashAlgorithms(LogBase& log) const;

private:
    std::vector<std::string> containers(bool ofMachine) const;

    Handle m_handle;
    std::uint32_t m_providerType;
    std::uint32_t m_acquireFlags = 0;
};

} // namespace Zandrel
