#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::platform {

/// A provider of cryptographic algorithms, with the key container for which it was acquired.
///
/// All the providers are one and the same software. A container is only a name that the registry remembers: the
/// private keys are those of "platform/PrivateKeys.h", whichever container is in use.
class CryptoProvider {
public:
    // The providers that exist, by the names that applications keep in their settings
    static constexpr const char* kBase = "Microsoft Base Cryptographic Provider v1.0";
    static constexpr const char* kEnhanced = "Microsoft Enhanced Cryptographic Provider v1.0";
    static constexpr const char* kStrong = "Microsoft Strong Cryptographic Provider";
    static constexpr const char* kRsaAndAes = "Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)";

    // Flags of `acquire`
    static constexpr std::uint32_t kNewKeySet = 0x8;            ///< creates the container if it is missing
    static constexpr std::uint32_t kMachineKeySet = 0x20;       ///< the machine's containers instead of the user's
    static constexpr std::uint32_t kVerifyContext = 0xF0000000; ///< no container at all

    enum class Implementation { Hardware = 1, Software = 2, Unknown = 4 };

    struct Algorithm {
        std::uint32_t id;
        std::uint32_t bitLength;
        const char* name;
    };

    /// An empty `name` stands for `kStrong`, and an empty `container` for the user's name. A failure leaves its reason
    /// as the last error: `CryptoError::NoKeySet` for a missing container.
    static std::optional<CryptoProvider> acquire(std::string_view name, std::string_view container,
                                                 std::uint32_t flags);

    const std::string& name() const { return m_name; }
    const std::string& container() const { return m_container; }
    Implementation implementation() const { return Implementation::Software; }

    /// The major version is in bits 8 to 15, and the minor one below.
    std::uint32_t version() const { return 0x0200; }

    /// The containers of the key set for which the provider was acquired, or else the machine's.
    std::vector<std::string> containers(bool ofMachine) const;

    /// The ciphers, the best first, and then the digests.
    std::span<const Algorithm> algorithms() const;

private:
    CryptoProvider() = default;

    std::string m_name;
    std::string m_container;
    bool m_ofMachine = false;
};

} // namespace Zandrel::platform
