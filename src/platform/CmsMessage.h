#pragma once

#include "platform/Bytes.h"
#include "platform/CryptoError.h"
#include "platform/X509Certificate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel::platform {

/// Bytes, or the reason why there are none.
struct CmsResult {
    CryptoError error = CryptoError::None;
    std::string bytes;

    explicit operator bool() const { return error == CryptoError::None; }
};

struct CmsSigning {
    X509Certificate signer; ///< its private key must be in the user's folder
    std::string hashOid;
    std::vector<X509Certificate> carried;
    FILETIME time;
    bool detached = false;
};

struct CmsCipher {
    static constexpr const char* kRc2Oid = "1.2.840.113549.3.2";

    std::string oid;

    /// Read for RC2 only: 128 or 64. 56 is refused, and any other number stands for 40.
    std::uint32_t keyBits = 0;

    /// The encoded size of the parameters that RC2 puts into a message.
    std::size_t rc2ParametersSize() const;
};

/// These give a message in DER. The content, of less than 2 GiB, is taken byte for byte.
CmsResult signMessage(ByteView content, const CmsSigning& signing);
CmsResult envelopMessage(ByteView content, const X509Certificate& recipient, const CmsCipher& cipher);

/// A PKCS#7 (CMS) message that is being read.
class CmsMessage {
public:
    enum class Type { Data, Signed, Enveloped, Digested, Other };

    /// Null unless the bytes begin with a message in DER or BER.
    static std::unique_ptr<CmsMessage> parse(ByteView bytes);

    CmsMessage(const CmsMessage&) = delete;
    CmsMessage& operator=(const CmsMessage&) = delete;
    ~CmsMessage();

    Type type() const;

    /// The certificates that the message carries.
    const std::vector<X509Certificate>& certificates() const;
    X509Certificate findCertificate(const CertificateId& id) const;

    // Data, and signed messages

    /// What the signatures are checked against. Nothing while it is detached.
    std::optional<ByteView> content() const;

    /// Borrows the bytes that stand for the content from now on.
    void setContent(ByteView content);

    /// Nothing beyond the last signer.
    std::optional<CertificateId> signerId(int index) const;

    /// Checks that the key of `certificate` made this signature, and nothing about the certificate itself.
    [[nodiscard]] CryptoError verify(int index, const X509Certificate& certificate);

    // Enveloped and digested messages

    bool isAddressedTo(const X509Certificate& certificate) const;

    /// `CryptoError::NoPrivateKey` when the user's folder lacks the recipient's key.
    CmsResult decrypt(const X509Certificate& recipient);

    /// The content, if it has the digest that the message states.
    CmsResult checkDigest();

private:
    struct State;

    explicit CmsMessage(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace Zandrel::platform
