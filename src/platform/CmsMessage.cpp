/*
 * Reads PKCS#7 messages through OpenSSL. `parse` decodes the message, takes out the certificates
 * it carries and indexes them, and the other methods work on the state built there. `verify`
 * brings together a signer, a certificate and a digest of the content, which is kept for the next
 * signer with the same algorithm. For a detached message `setContent` has to come first, and its
 * bytes must stay alive while they are in use. `decrypt` and `checkDigest` hand out their output
 * only after OpenSSL has reported success.
 */
#include "platform/CmsMessage.h"

#include "platform/internal/CmsObjects.h"
#include "platform/internal/PrivateLibrary.h"

#include <map>

namespace Zandrel::platform {
namespace {

// `CMS_get1_certs` hands over the list together with a reference to each certificate, so both have
// to be released.
void freeListAndCertificates(STACK_OF(X509) * list) {
    sk_X509_pop_free(list, X509_free);
}

// They are read anew so that they are like any other, whatever library context OpenSSL gave them.
std::vector<X509Certificate> carriedBy(CMS_ContentInfo* message) {
    std::vector<X509Certificate> certificates;
    const OpenSslPointer<STACK_OF(X509), freeListAndCertificates> list(CMS_get1_certs(message));
    // A message without certificates may give a null list, whose count is -1, so the loop does not
    // run.
    for (int index = 0; index < sk_X509_num(list.get()); ++index) {
        const std::string der = encodeDer<X509>(sk_X509_value(list.get(), index), i2d_X509);
        // A certificate that cannot be read is left out, and the others remain usable.
        if (X509Certificate certificate = X509Certificate::fromDer(asBytes(der)))
            certificates.push_back(std::move(certificate));
    }
    return certificates;
}

/// A BIO that has digested `content`, which is the form in which OpenSSL compares it with a signature.
BioPointer digestOf(ByteView content, const std::string& oid) {
    const DigestPointer algorithm(EVP_MD_fetch(privateLibrary(), oid.c_str(), nullptr));
    BioPointer digest(BIO_new(BIO_f_md()));
    EVP_MD_CTX* context = nullptr;
    // The digest is fed through the BIO's own context, so the content need not be written through
    // a chain. Any step that fails leads to null.
    const bool done = algorithm && digest && BIO_ctrl(digest.get(), BIO_C_GET_MD_CTX, 0, &context) > 0 &&
                      EVP_DigestInit_ex(context, algorithm.get(), nullptr) == 1 &&
                      EVP_DigestUpdate(context, content.data(), content.size()) == 1;
    return done ? std::move(digest) : nullptr;
}

/// Where there are signed attributes, the signature covers them, and they in turn describe the content.
bool attributesHold(CMS_SignerInfo* signer, const ASN1_OBJECT* contentType) {
    // A negative count means that the signer has no signed attributes. The signature then covers
    // the content directly, and `CMS_SignerInfo_verify_content` checks it.
    if (CMS_signed_get_attr_count(signer) < 0)
        return true;
    // This search position makes OpenSSL give null if the attribute is missing, occurs twice or
    // has more than one value.
    constexpr int kExactlyOne = -3;
    const auto* signedType = static_cast<const ASN1_OBJECT*>(
        CMS_signed_get0_data_by_OBJ(signer, OBJ_nid2obj(NID_pkcs9_contentType), kExactlyOne, V_ASN1_OBJECT));
    // `CMS_SignerInfo_verify` covers only the attributes. That the digest stated among them fits
    // the content is left to the later call in `verify`.
    return signedType && OBJ_cmp(signedType, contentType) == 0 && CMS_SignerInfo_verify(signer) == 1;
}

// A key transport entry names one certificate, whereas a key agreement entry can hold encrypted
// keys for several. For other kinds OpenSSL gives a null list, whose count is -1, so the answer is
// false.
bool isFor(CMS_RecipientInfo* recipient, X509* certificate) {
    if (CMS_RecipientInfo_type(recipient) == CMS_RECIPINFO_TRANS)
        return CMS_RecipientInfo_ktri_cert_cmp(recipient, certificate) == 0;
    const auto* agreedKeys = CMS_RecipientInfo_kari_get0_reks(recipient);
    for (int index = 0; index < sk_CMS_RecipientEncryptedKey_num(agreedKeys); ++index) {
        if (CMS_RecipientEncryptedKey_cert_cmp(sk_CMS_RecipientEncryptedKey_value(agreedKeys, index), certificate) == 0)
            return true;
    }
    return false;
}

/// What `write` puts into the BIO that it is given, if it returns 1.
template <class Write>
CmsResult collect(CryptoError otherwise, Write write) {
    // Output goes to memory first, so whatever was written before a failure is dropped with the
    // BIO and never reaches the caller.
    const BioPointer out(BIO_new(BIO_s_mem()));
    if (!out || write(out.get()) != 1)
        return failure(otherwise);
    return {CryptoError::None, std::string(contentOf(out.get()))};
}

} // namespace

struct CmsMessage::State {
    CmsPointer native;
    std::vector<X509Certificate> certificates;
    // A certificate can stand here twice, under its `id` and under its `idOfKey`, since a signer
    // may be named either way.
    std::map<CertificateId, X509Certificate> certificatesById;
    // Borrowed from the caller of `setContent`; once set, it takes precedence over the message's
    // own content.
    std::optional<ByteView> givenContent;
    std::map<std::string, BioPointer> digestsByOid; ///< so that many signers do not mean many passes

    /// Null when there is no such signer.
    CMS_SignerInfo* signer(int index) const {
        const ErrorQueueScope errors;
        // OpenSSL gives null for an index out of range, and also for the missing list of a message
        // that is not signed.
        return sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(native.get()), index);
    }
};

std::unique_ptr<CmsMessage> CmsMessage::parse(ByteView bytes) {
    const ErrorQueueScope errors;
    auto state = std::make_unique<State>();
    // The empty object is made first so that it carries the private library context, which OpenSSL
    // then uses for its later work on this message.
    state->native =
        decodeDer(CmsPointer(CMS_ContentInfo_new_ex(privateLibrary(), nullptr)), bytes, d2i_CMS_ContentInfo);
    if (!state->native)
        return nullptr;
    state->certificates = carriedBy(state->native.get());
    for (const X509Certificate& certificate : state->certificates) {
        // `emplace` keeps the entry that is there, so of two certificates with the same id the
        // first one in the message is found.
        state->certificatesById.emplace(certificate.info().id, certificate);
        if (const auto& idOfKey = certificate.info().idOfKey)
            state->certificatesById.emplace(*idOfKey, certificate);
    }
    return std::unique_ptr<CmsMessage>(new CmsMessage(std::move(state)));
}

CmsMessage::CmsMessage(std::unique_ptr<State> state) : m_state(std::move(state)) {}

CmsMessage::~CmsMessage() = default;

CmsMessage::Type CmsMessage::type() const {
    switch (OBJ_obj2nid(CMS_get0_type(m_state->native.get()))) {
    case NID_pkcs7_data: return Type::Data;
    case NID_pkcs7_signed: return Type::Signed;
    case NID_pkcs7_enveloped: return Type::Enveloped;
    case NID_pkcs7_digest: return Type::Digested;
    default: return Type::Other;
    }
}

const std::vector<X509Certificate>& CmsMessage::certificates() const {
    return m_state->certificates;
}

X509Certificate CmsMessage::findCertificate(const CertificateId& id) const {
    const auto found = m_state->certificatesById.find(id);
    return found == m_state->certificatesById.end() ? X509Certificate() : found->second;
}

std::optional<ByteView> CmsMessage::content() const {
    // The type is checked before the call below, because `CMS_get0_content` can return null for a
    // type it does not know, and its result is dereferenced.
    if (m_state->givenContent || (type() != Type::Data && type() != Type::Signed))
        return m_state->givenContent;
    // The outer pointer is the place of the content; the inner one is null when the message is
    // detached.
    const ASN1_OCTET_STRING* own = *CMS_get0_content(m_state->native.get());
    return own ? std::optional(asBytes(bytesOf(own))) : std::nullopt;
}

void CmsMessage::setContent(ByteView content) {
    m_state->givenContent = content;
    // The kept digests belong to the former content; with them, `verify` would go on judging the
    // old bytes.
    m_state->digestsByOid.clear();
}

std::optional<CertificateId> CmsMessage::signerId(int index) const {
    CMS_SignerInfo* signer = m_state->signer(index);
    ASN1_OCTET_STRING* keyId = nullptr;
    X509_NAME* issuer = nullptr;
    ASN1_INTEGER* serial = nullptr;
    // OpenSSL sets either the issuer and serial number or the key id, and the rest stay null. What
    // it sets still belongs to the message, so the result is built from copies.
    if (!signer || CMS_SignerInfo_get0_signer_id(signer, &keyId, &issuer, &serial) != 1)
        return std::nullopt;
    return CertificateId{encodeDer<X509_NAME>(issuer, i2d_X509_NAME), encodeDer<ASN1_INTEGER>(serial, i2d_ASN1_INTEGER),
                         std::string(keyId ? bytesOf(keyId) : "")};
}

CryptoError CmsMessage::verify(int index, const X509Certificate& certificate) {
    const ErrorQueueScope errors;
    CMS_SignerInfo* signer = m_state->signer(index);
    const std::optional<ByteView> signedBytes = content();
    // The order of these checks decides which error is reported when several apply: a missing
    // signer comes before a missing certificate, and that before missing content.
    if (!signer)
        return CryptoError::NoSigner;
    if (!certificate)
        return CryptoError::NotFound;
    if (!signedBytes)
        return CryptoError::BadData;

    X509_ALGOR* algorithm = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &algorithm, nullptr);
    const std::string oid = oidText(algorithm->algorithm);
    // The lookup adds an empty entry for a new algorithm. If `digestOf` fails the entry stays
    // null, and the next call tries again.
    BioPointer& digest = m_state->digestsByOid[oid];
    if (!digest)
        digest = digestOf(*signedBytes, oid);
    // A public key that OpenSSL cannot decode is reported as a matter of the algorithm, not as a
    // wrong signature.
    if (!digest || !X509_get0_pubkey(nativeOf(certificate)))
        return CryptoError::BadAlgorithm;

    // Has to come before both checks below, which use the public key that this call takes from the
    // certificate.
    CMS_SignerInfo_set1_signer_cert(signer, nativeOf(certificate));
    // With signed attributes, the second call compares the content's digest with the one they
    // state; without them, it checks the signature itself against the digest.
    const bool holds = attributesHold(signer, CMS_get0_eContentType(m_state->native.get())) &&
                       CMS_SignerInfo_verify_content(signer, digest.get()) == 1;
    return holds ? CryptoError::None : CryptoError::BadSignature;
}

bool CmsMessage::isAddressedTo(const X509Certificate& certificate) const {
    const ErrorQueueScope errors;
    if (!certificate || type() != Type::Enveloped)
        return false;
    const auto* recipients = CMS_get0_RecipientInfos(m_state->native.get());
    for (int index = 0; index < sk_CMS_RecipientInfo_num(recipients); ++index) {
        if (isFor(sk_CMS_RecipientInfo_value(recipients, index), nativeOf(certificate)))
            return true;
    }
    return false;
}

CmsResult CmsMessage::decrypt(const X509Certificate& recipient) {
    const ErrorQueueScope errors;
    const KeyPointer key = loadPrivateKey(recipient);
    if (!key)
        return failure(CryptoError::NoPrivateKey);
    // One reason for every failure, so that it tells nobody whether the key or the padding was wrong.
    return collect(CryptoError::BadData, [&](BIO* out) {
        // The certificate picks the entry to decrypt among the recipients. The null stands where
        // detached content would be given, and `CMS_BINARY` keeps line ends as they are.
        return CMS_decrypt(m_state->native.get(), key.get(), nativeOf(recipient), nullptr, out, CMS_BINARY);
    });
}

CmsResult CmsMessage::checkDigest() {
    const ErrorQueueScope errors;
    // OpenSSL writes the content out before it compares the digest, so `collect` must hold the
    // bytes back until the result is known.
    return collect(CryptoError::BadData,
                   [&](BIO* out) { return CMS_digest_verify(m_state->native.get(), nullptr, out, CMS_BINARY); });
}

} // namespace Zandrel::platform
