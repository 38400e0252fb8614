#pragma once

#include "base/DataBuffer.h"
#include "crypto/cert/Certificate.h"
#include "crypto/cert/CertificateStore.h"
#include "crypto/cert/CryptoSP.h"
#include "crypto/cert/CryptoSettings.h"
#include "foundation/LoginInfo.h"
#include "platform/CmsMessage.h"

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {

/// Makes and reads PKCS#7 (CMS) messages in DER: signatures, with or without their content, and enveloped data.
/// Private keys come from the user's folder (see "platform/PrivateKeys.h").
///
/// Verification checks the signature, NOT TRUST: anybody can make a certificate with any name and sign with it. Whether
/// the signer is to be believed is for the caller to ask of the certificate that is handed out.
///
/// Every out-pointer may be null, and is cleared on entry. A certificate is handed out whenever it was identified, even
/// if the operation then fails. A `DataBuffer& out` is replaced on success, and otherwise left alone.
class ZN_Crypt {
public:
    using CertificateOut = std::unique_ptr<Certificate>*;

    /// Further stores in which to look for a recipient's certificate; may be null.
    using Stores = const ExtPtrArray<CertificateStore>*;

    // Settings. Without any, signatures use SHA-1 and envelopes AES with 256 bits.

    /// The signer that `decodeMessage` checks against, whichever the message names.
    void setSignerCert(std::unique_ptr<Certificate> certificate) { m_signerCert = std::move(certificate); }
    void setCsp(std::unique_ptr<CryptoSP> provider) { m_provider = std::move(provider); }

    /// These two ignore null.
    void setHashAlg(std::unique_ptr<CryptoAlg> algorithm);
    void setEncryptionAlg(std::unique_ptr<CryptoAlg> algorithm);

    /// Whether a signature also carries the issuers that `CertChain::build` finds.
    void setIncludeChain(bool include) { m_includeChain = include; }
    bool getIncludeChain() const { return m_includeChain; }

    /// When stores are given for decrypting, the user's store "MY" is no longer searched.
    void setOnlyGivenStores() { m_onlyGivenStores = true; }

    /// Only stored.
    void setLoginInfo(const LoginInfo* login) { m_login = login ? std::optional(*login) : std::nullopt; }

    /// An unknown algorithm gives way to the provider's default. Nothing changes when the provider cannot be had.
    void setPreferences(const CryptoSettings& settings, LogBase& log);

    /// These acquire the default provider unless one is held. `getProvider` gives null on failure.
    const platform::CryptoProvider* getProvider(const char* userName, LogBase& log);
    [[nodiscard]] bool ensureCspForUser(LogBase& log);

    // Signing. Each gives null on failure, as for a view of a null pointer.

    std::unique_ptr<DataBuffer> createDetachedSignature(const Certificate* certificate, ByteView data, LogBase& log);
    std::unique_ptr<DataBuffer> createAttachedSignature(const Certificate* certificate, ByteView data, LogBase& log);

    /// Signs with a certificate of the user's stores that matches the address, one meant for e-mail if possible.
    std::unique_ptr<DataBuffer> createDetachedSignature(const char* emailAddress, ByteView data, LogBase& log);

    // Verifying. A signer's certificate is taken from the message, or else from the user's stores.

    /// Checks the signers in turn, until one fails. True when the first holds; the last that holds is handed out, and
    /// all that hold are added to `signerStore`, which may be null. Empty data is refused.
    [[nodiscard]] bool verifyDetachedSignature(const DataBuffer* signature, ByteView data,
                                               CertificateStore* signerStore, CertificateOut signer, LogBase& log);

    /// Checks the first signer of a message that holds its content, and on success hands the content out.
    [[nodiscard]] bool verifySignature(const DataBuffer* message, std::unique_ptr<DataBuffer>* content,
                                       CertificateOut signer, LogBase& log);

    // Encrypting and decrypting. An envelope hides its content, but does not show whether it was changed.

    [[nodiscard]] bool encryptData(ByteView data, DataBuffer& out, const Certificate* recipient, LogBase& log);
    [[nodiscard]] bool encryptData(ByteView data, DataBuffer& out, const Certificate* recipient,
                                   StringBuffer& /*unused*/, LogBase& log) {
        return encryptData(data, out, recipient, log);
    }

    /// `decryptMessage`, or else `decodeMessage`. So a success does not prove that the message was encrypted.
    [[nodiscard]] bool decryptData(ByteView data, DataBuffer& out, Stores stores, CertificateOut certificate,
                                   LogBase& log);

    /// Opens an envelope for a certificate of the user's store "MY" or of `stores`. It does not log why it cannot.
    [[nodiscard]] bool decryptMessage(ByteView data, DataBuffer& out, Stores stores, CertificateOut recipient,
                                      LogBase& log);

    /// Takes one layer of any kind off a message, and hands out the recipient or the signer.
    [[nodiscard]] bool decodeMessage(ByteView data, DataBuffer& out, Stores stores, CertificateOut certificate,
                                     LogBase& log);

    // The user's stores

    /// Appends them in the order in which they are searched. The accounts of web servers have fewer.
    static void getStoreSpecs(ExtPtrArray<CertStoreSpec>& out);
    static void getStoreSpecsOf(std::string_view userName, ExtPtrArray<CertStoreSpec>& out);

    /// These give null, or the certificate and in `where` the description of its store. Unexpired ones come first.
    static std::unique_ptr<Certificate> findCertificate(const char* text, StringBuffer& where, LogBase& log);
    static std::unique_ptr<Certificate> findSignerCertificate(const platform::CertificateId& id, StringBuffer& where,
                                                              LogBase& log);

    /// The two sources of a signer's certificate beside the message. An empty context when they have none.
    static Certificate::Context getSignerCertFromStores(const platform::CertificateId& id);
    Certificate::Context getOwnSignerCert() const;

private:
    struct SignatureKind;

    void preferHash(const char* name, LogBase& log);
    void preferCipher(const char* name, LogBase& log);

    std::unique_ptr<DataBuffer> sign(const SignatureKind& kind, const Certificate* certificate, ByteView data,
                                     LogBase& log);
    std::string chooseHashOid(LogBase& log);
    platform::CmsCipher chooseCipher(LogBase& log);
    std::vector<Certificate::Context> certificatesToCarry(const Certificate& signer) const;

    /// Nothing when the user's store is needed and cannot be opened.
    std::optional<std::vector<Certificate::Context>> possibleRecipients(Stores stores, LogBase& log) const;

    std::unique_ptr<Certificate> m_signerCert;
    std::unique_ptr<CryptoSP> m_provider;
    std::unique_ptr<CryptoAlg> m_hashAlg;
    std::unique_ptr<CryptoAlg> m_encryptionAlg;
    std::optional<LoginInfo> m_login;
    bool m_includeChain = false;
    bool m_onlyGivenStores = false;
};

} // namespace Zandrel
