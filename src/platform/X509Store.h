#pragma once

#include "platform/RegistryKey.h"
#include "platform/X509Certificate.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::platform {

/// A set of certificates, kept in memory or in a directory. Every failure leaves its reason as the last error.
///
/// A directory is read when the store is opened: its files "*.pem", "*.crt", "*.cer" and "*.der", in the order of
/// their names. Changes are written to it at once.
class X509Store {
public:
    using Access = RegistryKey::Access;

    /// The system stores that the user and the machine each have.
    enum class Name { My, Ca, Root, AuthRoot };

    /// What `add` does when the store holds a certificate with the same issuer, serial number and key.
    enum class OnMatch {
        Replace,
        ReplaceIfNewer, ///< otherwise it fails with `CryptoError::Exists`
    };

    /// An empty store in memory.
    X509Store() = default;

    /// A missing one opens empty. The machine's `Name::Root` also holds the system's trust store, which is read once
    /// per process (from SSL_CERT_FILE and SSL_CERT_DIR, if they are set) and cannot be changed.
    static std::shared_ptr<X509Store> openSystem(Hive hive, Name name, Access access);

    /// "certificates/my", "certificates/ca" and so on under the hive's root; empty when there is no such root.
    static std::string systemDirectory(Hive hive, Name name);

    /// The store in the directory of `key`, with the access of the key.
    static std::shared_ptr<X509Store> openKey(const RegistryKey& key);

    /// A store in memory with the certificates of PEM text. Null for text that is not blank and cannot be read whole.
    static std::shared_ptr<X509Store> fromPem(std::string_view text, Access access);

    /// The certificates, and then any blocks of another kind that `fromPem` met. A certificate that `fromPem` read with
    /// trust settings keeps its block as it was, settings included.
    std::string toPem() const;

    /// Valid until the next change.
    const std::vector<X509Certificate>& certificates() const { return m_certificates; }

    /// None when there is no such certificate.
    X509Certificate find(const CertificateId& id) const;

    [[nodiscard]] bool add(const X509Certificate& certificate, OnMatch onMatch);

    /// Fails with `CryptoError::NotFound` when the store does not hold it.
    [[nodiscard]] bool remove(const X509Certificate& certificate);

private:
    static std::shared_ptr<X509Store> openDirectory(std::string directory, Privacy privacy, Access access);

    void include(const X509Certificate& certificate);
    bool checkWritable() const;
    bool writeToDirectory(const X509Certificate& certificate) const;
    bool eraseFromDirectory(const X509Certificate& certificate) const;

    std::vector<X509Certificate> m_certificates;
    std::set<std::string_view> m_encodings; ///< of `m_certificates`
    bool m_holdsSystemTrust = false;
    std::string m_otherBlocks;
    std::map<std::string, std::string, std::less<>> m_blocksWithTrust; ///< by the encoding of their certificate
    std::string m_directory;                                           ///< empty for a store in memory
    Privacy m_privacy = Privacy::Ordinary;
    Access m_access = Access::ReadWrite;
};

} // namespace Zandrel::platform
