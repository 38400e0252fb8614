/*
 * Makes a root certificate and a set of leaf certificates with OpenSSL, writes them to a temporary
 * directory and points SSL_CERT_FILE at the root. The constructor drives the work: issue() builds
 * a key and a certificate in memory, then save() encodes both as DER and writes the PEM files from
 * those same bytes. The root has to be issued first, because its key signs the leaves that are
 * meant to be trusted. A checked step that fails throws, which leaves the shared instance unmade.
 */
#include "support/TestAuthority.h"

#include "platform/internal/OpenSslPointer.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <stdexcept>

namespace Zandrel::test {
namespace {

using platform::OpenSslPointer;
using Der = platform::TlsIdentity::Der;

constexpr long kDay = 24 * 60 * 60;
constexpr const char* kUsualNames = "DNS:localhost,IP:127.0.0.1,IP:::1,DNS:*.velmora.test";

struct Profile {
    const char* commonName;
    const char* usage = nullptr; ///< null for an authority
    const char* names = nullptr;
    // Counted from now, and negative for a certificate that has already run out.
    long secondsLeft = 30 * kDay;
};

struct Issued {
    OpenSslPointer<EVP_PKEY, EVP_PKEY_free> key;
    OpenSslPointer<X509, X509_free> certificate;
};

void require(bool succeeded) {
    if (!succeeded)
        throw std::runtime_error("cannot make a test certificate");
}

void addExtension(X509* certificate, X509* issuer, int kind, const char* value) {
    if (!value)
        return;
    X509V3_CTX context{};
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    // X509_add_ext stores a copy, so this extension is freed here whether or not adding it
    // succeeds.
    const OpenSslPointer<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, &context, kind, value));
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1);
}

/// Without an issuer the certificate signs itself.
Issued issue(const Profile& profile, const Issued* issuer) {
    // Keeps serial numbers distinct under one issuer: the root gets 1, "good" 2, "expired" 3 and
    // so on.
    static long serial = 0;
    Issued made;
    made.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    made.certificate.reset(X509_new());
    require(made.key && made.certificate);
    X509* certificate = made.certificate.get();
    const Issued& signer = issuer ? *issuer : made;

    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
    // Starting two days back keeps the dates of the expired certificate in order: it ends one day
    // ago, after a period of one day.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -2 * kDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), profile.secondsLeft);
    X509_NAME_add_entry_by_NID(X509_get_subject_name(certificate), NID_commonName, MBSTRING_UTF8,
                               asBytes(profile.commonName).data(), -1, -1, 0);
    // A certificate that signs itself is its own signer, so its subject name must already be set
    // at this point.
    X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
    X509_set_pubkey(certificate, made.key.get());

    // The order matters: "hash" is computed from the public key set above, and "keyid" is taken
    // from the signer's subject key identifier, which the root therefore has to bear. A null value
    // leaves its extension out.
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, profile.usage ? "CA:FALSE" : "critical,CA:TRUE"},
        {NID_key_usage, profile.usage ? "digitalSignature" : "keyCertSign"},
        {NID_ext_key_usage, profile.usage},
        {NID_subject_alt_name, profile.names},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, issuer ? "keyid" : nullptr},
    };
    for (const auto& [kind, value] : extensions)
        addExtension(certificate, signer.certificate.get(), kind, value);
    // Signing comes last because the signature covers the names, dates, key and extensions.
    require(X509_sign(certificate, signer.key.get(), EVP_sha256()) > 0);
    return made;
}

template <class T>
Der encode(const T* object, int (*write)(const T*, unsigned char**)) {
    // Given a null target, an i2d function only reports the length.
    const int size = write(object, nullptr);
    require(size > 0);
    Der der(static_cast<std::size_t>(size));
    // The second call moves the pointer it is given past the bytes it wrote, hence a separate
    // variable.
    unsigned char* bytes = der.data();
    write(object, &bytes);
    return der;
}

void writePem(const std::string& path, const char* label, const Der& der) {
    const OpenSslPointer<BIO, BIO_free> file(BIO_new_file(path.c_str(), "w"));
    require(file && PEM_write_bio(file.get(), label, "", der.data(), std::ssize(der)) > 0);
}

TestCertificate save(const Issued& issued, const std::string& stem) {
    TestCertificate saved{stem + ".pem", stem + ".key", {}};
    const OpenSslPointer<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free> key(EVP_PKEY2PKCS8(issued.key.get()));
    saved.identity.certificate = encode(issued.certificate.get(), i2d_X509);
    saved.identity.privateKey = encode(key.get(), i2d_PKCS8_PRIV_KEY_INFO);
    writePem(saved.certificatePath, "CERTIFICATE", saved.identity.certificate);
    writePem(saved.keyPath, "PRIVATE KEY", saved.identity.privateKey);
    return saved;
}

} // namespace

const TestAuthority& TestAuthority::instance() {
    static const TestAuthority authority;
    return authority;
}

TestAuthority::TestAuthority() {
    const Issued root = issue({"Velmora test authority"}, nullptr);
    save(root, m_directory / "root");
    m_good = save(issue({"good", "serverAuth", kUsualNames}, &root), m_directory / "good");
    m_expired = save(issue({"expired", "serverAuth", kUsualNames, -kDay}, &root), m_directory / "expired");
    m_misnamed = save(issue({"misnamed", "serverAuth", "DNS:elsewhere.test"}, &root), m_directory / "misnamed");
    m_untrusted = save(issue({"untrusted", "serverAuth", kUsualNames}, nullptr), m_directory / "untrusted");
    m_client = save(issue({"client", "clientAuth", kUsualNames}, &root), m_directory / "client");
    setenv("SSL_CERT_FILE", rootPath().c_str(), 1);
}

} // namespace Zandrel::test
