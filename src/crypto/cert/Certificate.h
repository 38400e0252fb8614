#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringPair.h"
#include "platform/X509Certificate.h"
#include "platform/X509Chain.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel {

class CertificateStore;
class LogBase;
class XString;

/// An X.509 certificate. An empty one answers every question with false, null, 0 or no text, but counts as expired.
/// Texts are UTF-8, and are appended to `out` unless stated otherwise.
class Certificate : public ZandrelObject {
public:
    using Context = platform::X509Certificate;

    /// The bits of the key-usage extension.
    enum class KeyUsage : std::uint8_t {
        DigitalSignature = 0x80,
        NonRepudiation = 0x40,
        KeyEncipherment = 0x20,
        DataEncipherment = 0x10,
        CertificateSigning = 0x04,
        CrlSigning = 0x02,
    };

    Certificate() = default;
    explicit Certificate(LogBase& /*log*/) {}
    explicit Certificate(Context context);

    /// Empty unless the text holds a certificate in DER.
    Certificate(std::string_view base64, LogBase& log);

    // Loading. Each gives null on failure. In PEM text the first certificate block is taken (for the PKCS#7 loader the
    // first PKCS#7 block), wherever its marker begins a line; other blocks and text are passed over. A certificate
    // block is labelled CERTIFICATE, X509 CERTIFICATE, or TRUSTED CERTIFICATE, whose trust settings after the
    // certificate are ignored. Of several certificates in PKCS#7 data, the first is taken.

    /// PEM, or else base64.
    static std::unique_ptr<Certificate> createFromText(std::string_view text, LogBase& log);

    /// DER or PKCS#7 data, or else PEM: bytes that are a certificate in DER are never searched for PEM blocks.
    static std::unique_ptr<Certificate> createFromBinary(ByteView bytes, LogBase& log);
    static std::unique_ptr<Certificate> createFromFile(const char* ansiPath, LogBase& log);
    static std::unique_ptr<Certificate> createFromPem(std::string_view text, LogBase& log);
    static std::unique_ptr<Certificate> createFromPemPkcs7(std::string_view text, LogBase& log);
    static std::unique_ptr<Certificate> createFromPkcs7(ByteView bytes, LogBase& log);

    /// Appends all the certificates of PKCS#7 data. False when there is none.
    [[nodiscard]] static bool loadPkcs7Certs(ByteView bytes, ExtPtrArray<Certificate>& out, LogBase& log);

    /// Null for an empty context.
    static std::unique_ptr<Certificate> createFromContext(Context context);

    /// Null for an empty certificate.
    std::unique_ptr<Certificate> clone() const { return createFromContext(m_context); }

    // Names, in the simple, the OID and the X.500 form of "platform/X509Name.h"

    void getIssuerName(StringBuffer& out) const { out.append(issuer(platform::NameForm::Simple)); }
    void getSubjectName(StringBuffer& out) const { out.append(subject(platform::NameForm::Simple)); }
    void getIssuerOidName(StringBuffer& out) const { out.append(issuer(platform::NameForm::Oid)); }
    void getSubjectOidName(StringBuffer& out) const { out.append(subject(platform::NameForm::Oid)); }
    void getIssuerDN(StringBuffer& out) const { out.append(issuer(platform::NameForm::X500)); }
    void getSubjectDN(StringBuffer& out) const { out.append(subject(platform::NameForm::X500)); }

    std::string issuer(platform::NameForm form) const { return m_context.info().issuer.text(form); }
    std::string subject(platform::NameForm form) const { return m_context.info().subject.text(form); }

    /// These three replace the content of `out`. The address is the last one among the alternative names.
    void getIssuerText(StringBuffer& out) const { out.setString(m_issuerText); }
    void getSubjectText(StringBuffer& out) const { out.setString(m_subjectText); }
    void getEmail(StringBuffer& out) const { out.setString(m_email); }

    /// The first value under an upper-case key such as "CN", with its quotes if it has any.
    bool getIssuerPart(const char* key, StringBuffer& out) const;
    bool getSubjectPart(const char* key, StringBuffer& out) const;

    /// Whether the subject's simple name or the address contains `text`, ignoring case. False for no text.
    bool matches(const char* text) const;
    bool issuerContains(const char* text) const;

    // Encoded forms

    /// Base64, without line breaks.
    [[nodiscard]] bool getEncoded(StringBuffer& out, LogBase& log) const;
    ByteView getDer() const { return m_context.der(); }
    [[nodiscard]] bool saveDer(const XString& path, LogBase& log) const;

    const Context& getContext() const { return m_context; }

    /// Leaves the certificate empty, except for the texts, parts and address that were derived from the context.
    Context detachContext() { return std::exchange(m_context, {}); }

    /// Contexts are shared, so the certificate holds a reference of its own already.
    void duplicateContext() {}

    // Facts

    const platform::CertificateInfo* getCertInfo() const { return m_context ? &m_context.info() : nullptr; }
    const platform::AlgorithmIdentifier* getSignatureAlgorithm() const;

    /// As encoded: 2 for version 3.
    std::uint32_t getVersion() const { return m_context.info().version; }

    /// In UTC. An empty certificate leaves `out` alone.
    void getNotBefore(FILETIME& out) const;
    void getNotAfter(FILETIME& out) const;

    /// Two lower-case digits for each byte.
    void getSerialHex(StringBuffer& out) const;

    /// "RSA" for a plain RSA key, else the object identifier.
    void getPublicKeyAlgText(StringBuffer& out) const;
    void getSignatureAlgText(StringBuffer& out) const;
    [[nodiscard]] bool getRsaKeyInfo(std::uint32_t& bitLength, std::uint32_t& exponent) const;

    // Purposes. Without an extended key usage, a certificate is for anything; for e-mail it then needs an address in
    // its subject.

    bool hasKeyUsage(KeyUsage usage) const;
    bool isEmailCert() const;
    bool forServerAuth() const;
    bool forClientAuth() const;
    bool forCodeSigning() const;
    bool forTimeStamping() const;

    // Status

    /// Looks at the end of the validity only.
    bool isExpired() const;

    /// Compares the two names, and checks no signature.
    bool isSelfSigned() const { return m_context && m_issuerText == m_subjectText; }

    /// See "platform/PrivateKeys.h".
    bool hasPrivateKey() const;
    bool hasKeyExchangeKey() const;

    /// These four describe the whole chain (see "platform/X509Chain.h"), as it was when the first of them was asked.
    /// A certificate of which no local list knows counts as not revoked.
    bool isSignatureValid() const { return chain() && chain()->signaturesHold; }
    bool isTrustedRoot() const { return chain() && chain()->isTrusted; }
    bool hasTimeError() const { return chain() && chain()->hasTimeError; }
    bool isRevoked() const { return chain() && chain()->isRevoked; }

    /// The first certificate that `matches` the issuer's simple name, an unexpired one if possible. `store` may be
    /// null.
    std::unique_ptr<Certificate> findIssuerIn(const CertificateStore* store) const;

private:
    bool allowsUsage(std::string_view oid) const;
    const platform::X509Chain* chain() const;

    Context m_context;
    std::string m_issuerText;
    std::string m_subjectText;
    std::string m_email;
    std::vector<StringPair> m_issuerParts;
    std::vector<StringPair> m_subjectParts;
    mutable std::optional<platform::X509Chain> m_chain;
};

} // namespace Zandrel
