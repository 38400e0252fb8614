#pragma once

#include "platform/Bytes.h"
#include "platform/TimeRecords.h"
#include "platform/X509Name.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel::platform {

/// How a message names a certificate: by issuer and serial number, both in DER, or else by the identifier of its key.
struct CertificateId {
    std::string issuer;
    std::string serial;
    std::string keyId;

    auto operator<=>(const CertificateId&) const = default; // NOLINT(modernize-use-nullptr): a false alarm on <=>
};

struct AlgorithmIdentifier {
    std::string oid;
    std::string parameters; ///< in DER; empty when there are none
};

struct RsaKeyInfo {
    std::uint32_t bitLength = 0;
    std::uint32_t exponent = 0;
};

/// What a certificate says. An extension that cannot be decoded reads as absent, but a broken list of usages as empty.
struct CertificateInfo {
    std::uint32_t version = 0; ///< as encoded: 2 for version 3
    std::string serial;        ///< the bytes of its magnitude, the most significant first
    AlgorithmIdentifier signatureAlgorithm;
    X509Name issuer;
    X509Name subject;
    FILETIME notBefore;
    FILETIME notAfter;
    AlgorithmIdentifier publicKeyAlgorithm;
    std::string publicKey;

    CertificateId id;                     ///< by issuer and serial number
    std::optional<CertificateId> idOfKey; ///< by the subject key identifier

    std::uint8_t keyUsage = 0; ///< the first byte of that extension
    std::vector<std::string> emailAddresses;
    std::optional<std::vector<std::string>> extendedKeyUsage;
};

/// A certificate, or none. It never changes, and its copies share it, on any thread.
class X509Certificate {
public:
    /// See "platform/internal/X509Objects.h".
    struct State;

    X509Certificate() = default;
    explicit X509Certificate(std::shared_ptr<const State> state) : m_state(std::move(state)) {}

    /// None, with `CryptoError::BadEncoding` as the last error, unless the bytes begin with a certificate.
    static X509Certificate fromDer(ByteView der);

    /// Those of a file's content, which is DER or any number of PEM blocks. What cannot be read is passed over.
    static std::vector<X509Certificate> allIn(std::string_view content);

    explicit operator bool() const { return m_state != nullptr; }

    /// Where there is no certificate, these give what is empty.
    ByteView der() const;
    const CertificateInfo& info() const;
    const State* state() const { return m_state.get(); }

    /// Nothing unless the key is for RSA and its exponent fits.
    std::optional<RsaKeyInfo> rsaKey() const;

    bool isKnownAs(const CertificateId& id) const { return m_state && (id == info().id || id == info().idOfKey); }

    /// Compares the encodings.
    bool operator==(const X509Certificate& other) const { return asText(der()) == asText(other.der()); }

private:
    std::shared_ptr<const State> m_state;
};

} // namespace Zandrel::platform
