// Making signed and enveloped messages.

#include "platform/internal/CmsObjects.h"
#include "platform/internal/PrivateLibrary.h"

#include <algorithm>

namespace Zandrel::platform {
namespace {

/// OpenSSL knows some of the legacy ciphers only by name, and has a name for each length of RC2's key.
std::string nameOf(const CmsCipher& cipher) {
    if (cipher.oid != CmsCipher::kRc2Oid)
        return std::string(viewOf(OBJ_nid2sn(OBJ_txt2nid(cipher.oid.c_str()))));
    switch (cipher.keyBits) {
    case 128: return "RC2-CBC";
    case 64: return "RC2-64-CBC";
    // No cipher has an empty name, so the fetch in `envelopMessage` fails and the caller gets
    // `BadAlgorithm`.
    case 56: return "";
    default: return "RC2-40-CBC";
    }
}

bool addSigningTime(CMS_SignerInfo* signer, FILETIME time) {
    const OpenSslPointer<ASN1_TIME, ASN1_TIME_free> value(ASN1_TIME_set(nullptr, time.unixSeconds()));
    // `ASN1_TIME_set` chooses between two encodings by the year, so the type is taken from the
    // value. The length -1 says that the data is an ASN.1 object, not raw bytes; OpenSSL copies
    // it, so `value` may be freed here.
    return value && CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime, value->type, value.get(), -1) == 1;
}

/// A message may hold each only once.
bool addCertificates(CMS_ContentInfo* message, const std::vector<X509Certificate>& certificates) {
    for (auto next = certificates.begin(); next != certificates.end(); ++next) {
        // Only the first of equal certificates is added. In the list A, B, A the search for the
        // third element stops at the first, which is not `next`, so it is skipped.
        if (std::find(certificates.begin(), next, *next) == next && CMS_add1_cert(message, nativeOf(*next)) != 1)
            return false;
    }
    return true;
}

CmsResult encode(const CmsPointer& message) {
    std::string der = encodeDer<CMS_ContentInfo>(message.get(), i2d_CMS_ContentInfo);
    // No message encodes to nothing, so an empty string means that the encoding failed.
    return der.empty() ? failure(CryptoError::BadData) : CmsResult{CryptoError::None, std::move(der)};
}

} // namespace

// With a version of one byte, the sequence header takes 2 bytes, the version 3 and the vector 10,
// which makes 15. The number 160 has its top bit set, so DER puts a zero byte before it.
std::size_t CmsCipher::rc2ParametersSize() const {
    // A sequence of a version and an initial vector of 8 bytes. The version for 40 bits, 160, takes a second byte.
    return keyBits == 128 || keyBits == 64 || keyBits == 56 ? 15 : 16;
}

CmsResult signMessage(ByteView content, const CmsSigning& signing) {
    const ErrorQueueScope errors;
    const KeyPointer key = loadPrivateKey(signing.signer);
    if (!key)
        return failure(CryptoError::NoPrivateKey);
    const DigestPointer digest(EVP_MD_fetch(privateLibrary(), signing.hashOid.c_str(), nullptr));
    if (!digest)
        return failure(CryptoError::BadAlgorithm);
    const BioPointer reader = readerOf(content);
    if (!reader)
        return failure(CryptoError::BadData);

    // `CMS_PARTIAL` keeps the message open until `CMS_final`, so that signer, time and
    // certificates can still be added. `CMS_NOCERTS` means that the signer's own certificate goes
    // in only if `carried` lists it.
    const unsigned flags =
        CMS_BINARY | CMS_PARTIAL | CMS_NOCERTS | CMS_NOSMIMECAP | (signing.detached ? CMS_DETACHED : 0);
    const CmsPointer message(CMS_sign_ex(nullptr, nullptr, nullptr, nullptr, flags, privateLibrary(), nullptr));
    // The signer belongs to `message` and must not be freed on its own.
    CMS_SignerInfo* signer =
        message ? CMS_add1_signer(message.get(), nativeOf(signing.signer), key.get(), digest.get(), flags) : nullptr;
    // The time has to be in place before `CMS_final`, which signs the attributes and would
    // otherwise put in the present time itself.
    if (!signer || !addSigningTime(signer, signing.time) || !addCertificates(message.get(), signing.carried) ||
        CMS_final(message.get(), reader.get(), nullptr, flags) != 1)
        return failure(CryptoError::Failed);
    return encode(message);
}

CmsResult envelopMessage(ByteView content, const X509Certificate& recipient, const CmsCipher& cipher) {
    const ErrorQueueScope errors;
    if (!recipient)
        return failure(CryptoError::NoRecipient);
    const OpenSslPointer<EVP_CIPHER, EVP_CIPHER_free> algorithm(
        EVP_CIPHER_fetch(privateLibrary(), nameOf(cipher).c_str(), nullptr));
    if (!algorithm)
        return failure(CryptoError::BadAlgorithm);
    const BioPointer reader = readerOf(content);
    if (!reader)
        return failure(CryptoError::BadData);

    // OpenSSL wants a list even for a single recipient. It encrypts the content with a fresh key,
    // and that key with the recipient's public one.
    const BorrowedCertificates recipients = borrowAll({&recipient, 1});
    const CmsPointer message(
        CMS_encrypt_ex(recipients.get(), reader.get(), algorithm.get(), CMS_BINARY, privateLibrary(), nullptr));
    return message ? encode(message) : failure(CryptoError::Failed);
}

} // namespace Zandrel::platform
