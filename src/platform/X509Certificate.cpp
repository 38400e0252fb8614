/*
 * Decodes certificates with OpenSSL and copies what they say into plain strings and numbers, once,
 * so that later reads parse nothing. `fromDer` decodes the bytes and `shareCertificate` fills a
 * `State` from the result, which from then on is shared as const; `allIn` does this for each block
 * of a file. Only `rsaKey` goes back to the native object.
 */
#include "platform/X509Certificate.h"

#include "platform/CryptoError.h"
#include "platform/internal/Pem.h"
#include "platform/internal/PrivateLibrary.h"
#include "platform/internal/X509Objects.h"

#include <openssl/core_names.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <ctime>

namespace Zandrel::platform {
namespace {

// Gives the value as UTF-8, or "#" and the hexadecimal digits of its bytes when it cannot be
// converted.
std::string valueText(const ASN1_STRING* value) {
    unsigned char* utf8 = nullptr;
    const int size = ASN1_STRING_to_UTF8(&utf8, value);
    const BytesPointer owner(utf8);
    if (size < 0)
        return "#" + hexDigitsOf(asBytes(bytesOf(value)));
    return std::string(asText({utf8, static_cast<std::size_t>(size)}));
}

X509Name readName(const X509_NAME* native) {
    X509Name name{encodeDer(native, i2d_X509_NAME), {}};
    // Attributes of one element of the name share its index. For the elements CN+OU and then O the
    // indices are 0, 0, 1, so only OU is marked as joined to the one before it. No index is -1, so
    // the first attribute is never marked.
    int previousElement = -1;
    for (int index = 0; index < X509_NAME_entry_count(native); ++index) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(native, index);
        const int element = X509_NAME_ENTRY_set(entry);
        name.attributes.push_back({oidText(X509_NAME_ENTRY_get_object(entry)),
                                   valueText(X509_NAME_ENTRY_get_data(entry)), element == previousElement});
        previousElement = element;
    }
    return name;
}

/// A time that cannot be read lies in the distant past.
FILETIME readTime(const ASN1_TIME* native) {
    std::tm fields{};
    // `timegm` takes the fields as UTC, whatever the local time zone is.
    return ASN1_TIME_to_tm(native, &fields) == 1 ? FILETIME::fromUnixTime(::timegm(&fields)) : FILETIME();
}

AlgorithmIdentifier readAlgorithm(const X509_ALGOR* native) {
    return {oidText(native->algorithm), encodeDer<ASN1_TYPE>(native->parameter, i2d_ASN1_TYPE)};
}

// Null when the extension is absent, occurs more than once or cannot be decoded; the null
// arguments mean that the caller cannot tell which.
template <class T, auto Free>
OpenSslPointer<T, Free> decodeExtension(const X509* native, int kind) {
    return OpenSslPointer<T, Free>(static_cast<T*>(X509_get_ext_d2i(native, kind, nullptr, nullptr)));
}

std::uint8_t readKeyUsage(const X509* native) {
    const auto bits = decodeExtension<ASN1_BIT_STRING, ASN1_BIT_STRING_free>(native, NID_key_usage);
    // The first bit of the extension is the highest of the byte: digital signature (0x80) with key
    // encipherment (0x20) gives 0xA0. An absent extension and an empty one both give 0.
    return bits && !bytesOf(bits.get()).empty() ? asBytes(bytesOf(bits.get())).front() : 0;
}

std::vector<std::string> readEmailAddresses(const X509* native) {
    std::vector<std::string> addresses;
    const auto names = decodeExtension<GENERAL_NAMES, GENERAL_NAMES_free>(native, NID_subject_alt_name);
    // The count of a null stack is -1, so a certificate without such names skips the loop.
    for (int index = 0; index < sk_GENERAL_NAME_num(names.get()); ++index) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), index);
        // An address with a NUL in it would pass for its first part.
        if (name->type == GEN_EMAIL && bytesOf(name->d.rfc822Name).find('\0') == std::string_view::npos)
            addresses.emplace_back(bytesOf(name->d.rfc822Name));
    }
    return addresses;
}

std::optional<std::vector<std::string>> readExtendedKeyUsage(const X509* native) {
    // Asked before decoding, because `decodeExtension` gives null for a broken list as well as for
    // a missing one, and only the missing one may read as no value.
    if (X509_get_ext_by_NID(native, NID_ext_key_usage, -1) < 0)
        return std::nullopt;
    std::vector<std::string> usages;
    const auto oids = decodeExtension<EXTENDED_KEY_USAGE, EXTENDED_KEY_USAGE_free>(native, NID_ext_key_usage);
    const int count = sk_ASN1_OBJECT_num(oids.get());
    // A broken list has the count -1, which would turn into an enormous size without the `max`.
    usages.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        usages.push_back(oidText(sk_ASN1_OBJECT_value(oids.get(), index)));
    return usages;
}

CertificateInfo readInfo(X509* native) {
    CertificateInfo info;
    info.version = static_cast<std::uint32_t>(X509_get_version(native));
    info.serial = bytesOf(X509_get0_serialNumber(native));
    info.signatureAlgorithm = readAlgorithm(X509_get0_tbs_sigalg(native));
    info.issuer = readName(X509_get_issuer_name(native));
    info.subject = readName(X509_get_subject_name(native));
    info.notBefore = readTime(X509_get0_notBefore(native));
    info.notAfter = readTime(X509_get0_notAfter(native));

    X509_ALGOR* keyAlgorithm = nullptr;
    // Only the algorithm is asked for. It still belongs to the certificate, so it is copied and
    // not freed.
    X509_PUBKEY_get0_param(nullptr, nullptr, nullptr, &keyAlgorithm, X509_get_X509_PUBKEY(native));
    info.publicKeyAlgorithm = readAlgorithm(keyAlgorithm);
    info.publicKey = bytesOf(X509_get0_pubkey_bitstr(native));

    // The serial number is in DER here, unlike `info.serial`: for 128 that holds the byte 80, and
    // this 02 02 00 80.
    info.id = {info.issuer.der, encodeDer(X509_get0_serialNumber(native), i2d_ASN1_INTEGER), ""};
    // This also makes OpenSSL decode and keep all the extensions, which leaves threads nothing to write later.
    if (const ASN1_OCTET_STRING* keyId = X509_get0_subject_key_id(native))
        info.idOfKey = CertificateId{"", "", std::string(bytesOf(keyId))};

    info.keyUsage = readKeyUsage(native);
    info.emailAddresses = readEmailAddresses(native);
    info.extendedKeyUsage = readExtendedKeyUsage(native);
    return info;
}

} // namespace

X509Certificate shareCertificate(X509* native) {
    const ErrorQueueScope errors;
    auto state = std::make_shared<X509Certificate::State>();
    // The new state gets a reference of its own, and the caller keeps and releases the one it had.
    X509_up_ref(native);
    state->native.reset(native);
    state->der = encodeDer<X509>(native, i2d_X509);
    state->info = readInfo(native);
    return X509Certificate(std::move(state));
}

X509Certificate X509Certificate::fromDer(ByteView der) {
    const ErrorQueueScope errors;
    const auto native =
        decodeDer(OpenSslPointer<X509, X509_free>(X509_new_ex(privateLibrary(), nullptr)), der, d2i_X509);
    if (native)
        return shareCertificate(native.get());
    failWith(CryptoError::BadEncoding);
    return {};
}

std::vector<X509Certificate> X509Certificate::allIn(std::string_view content) {
    std::vector<X509Certificate> all;
    // A block that is passed over can leave `CryptoError::BadEncoding` as the last error even
    // though others were read, so the result and not the error tells what was found.
    for (const PemBlock& block : certificateBlocksOfFile(content)) {
        if (X509Certificate certificate = fromDer(asBytes(block.der)))
            all.push_back(std::move(certificate));
    }
    return all;
}

ByteView X509Certificate::der() const {
    return m_state ? asBytes(m_state->der) : ByteView();
}

const CertificateInfo& X509Certificate::info() const {
    // Static, because a reference to it is returned.
    static const CertificateInfo none;
    return m_state ? m_state->info : none;
}

std::optional<RsaKeyInfo> X509Certificate::rsaKey() const {
    const ErrorQueueScope errors;
    const EVP_PKEY* key = X509_get0_pubkey(nativeOf(*this));
    std::size_t exponent = 0;
    // A key that is not for RSA has no such parameter, and an exponent too large for `size_t`
    // cannot be fetched, so both fail here. The usual 65537 passes.
    if (!key || EVP_PKEY_get_size_t_param(key, OSSL_PKEY_PARAM_RSA_E, &exponent) != 1 || exponent > UINT32_MAX)
        return std::nullopt;
    return RsaKeyInfo{static_cast<std::uint32_t>(EVP_PKEY_get_bits(key)), static_cast<std::uint32_t>(exponent)};
}

} // namespace Zandrel::platform
