/*
 * Runs the client's side of TLS through OpenSSL without touching a socket. The two ends of a BIO
 * pair carry the encrypted bytes: the SSL object owns one, and `wire` is the end that `inputRoom`,
 * `commitInput`, `output` and `consumeOutput` work on. The steps go through `perform`, which turns
 * OpenSSL's result into a `Step` and keeps the first failure for good. Sessions share one context,
 * whose trust store is filled when the first certificate is to be verified. An identity may be set
 * beforehand, or when the handshake stops to ask for one.
 */
#include "platform/TlsSession.h"

#include "platform/Ipv4.h"
#include "platform/internal/OpenSslPointer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <mutex>
#include <utility>

namespace Zandrel::platform {
namespace {

// Room for the encrypted bytes on their way in and out.
constexpr std::size_t kInputSize = 128 * 1024;
constexpr std::size_t kOutputSize = 32 * 1024;

// `trustError` searches this from the front, and a code that is not listed becomes
// `TrustError::Failed`. Several codes may share one answer: a self-signed certificate is an
// untrusted root whether it stands alone or ends a chain.
constexpr std::pair<long, TrustError> kTrustErrors[] = {
    {X509_V_OK, TrustError::None},
    {X509_V_ERR_CERT_HAS_EXPIRED, TrustError::Expired},
    {X509_V_ERR_CERT_NOT_YET_VALID, TrustError::Expired},
    {X509_V_ERR_INVALID_CA, TrustError::Role},
    {X509_V_ERR_PATH_LENGTH_EXCEEDED, TrustError::PathLength},
    {X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION, TrustError::CriticalExtension},
    {X509_V_ERR_KEYUSAGE_NO_CERTSIGN, TrustError::Purpose},
    {X509_V_ERR_SUBJECT_ISSUER_MISMATCH, TrustError::IssuerChaining},
    {X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD, TrustError::Malformed},
    {X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD, TrustError::Malformed},
    {X509_V_ERR_INVALID_EXTENSION, TrustError::Malformed},
    {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, TrustError::UntrustedRoot},
    {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, TrustError::UntrustedRoot},
    {X509_V_ERR_CERT_UNTRUSTED, TrustError::UntrustedRoot},
    {X509_V_ERR_CERT_REJECTED, TrustError::UntrustedRoot},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, TrustError::Chaining},
    {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, TrustError::Chaining},
    {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, TrustError::Chaining},
    {X509_V_ERR_CERT_REVOKED, TrustError::Revoked},
    {X509_V_ERR_HOSTNAME_MISMATCH, TrustError::NameMismatch},
    {X509_V_ERR_IP_ADDRESS_MISMATCH, TrustError::NameMismatch},
    {X509_V_ERR_INVALID_PURPOSE, TrustError::WrongUsage},
};

void loadTrustStore(X509_STORE* store) {
    X509_STORE_set_default_paths(store);
    // OpenSSL decodes a certificate's extensions on first use. Asking now leaves threads nothing to write later.
    const STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int index = 0; index < sk_X509_OBJECT_num(objects); ++index) {
        // The store may also hold revocation lists, for which this gives null.
        if (X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, index)))
            X509_get_extension_flags(certificate);
    }
    // This runs in the middle of a handshake. An entry left by a missing file or directory would
    // make `SSL_get_error` report a failure where the handshake merely needs input.
    ERR_clear_error();
}

// Parsing the trust store takes far longer than a handshake, so it is done once, and only when it is needed.
int verifyChain(X509_STORE_CTX* chain, void* /*unused*/) {
    static std::once_flag loaded;
    // The store belongs to the context that all sessions share, so loading it once serves them
    // all. Other threads that get here meanwhile wait until it is complete.
    std::call_once(loaded, loadTrustStore, X509_STORE_CTX_get0_store(chain));
    return X509_verify_cert(chain);
}

SSL_CTX* createContext() {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return nullptr;
    // The system's configuration may ask for more, but not for less.
    if (SSL_CTX_get_min_proto_version(context) < TLS1_2_VERSION)
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // For a client this makes the handshake itself fail when the chain or the name does not pass.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // Puts `verifyChain` in place of OpenSSL's own call, which gives it the chance to load the
    // store first.
    SSL_CTX_set_cert_verify_callback(context, verifyChain, nullptr);
    // No session is resumed here, so tickets are not asked for and, below, sessions are not
    // cached.
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    return context;
}

// Never freed: other threads may still be using it while the process ends.
SSL_CTX* sharedContext() {
    // Initialised once even when threads race. A null result is kept too, and then every `create`
    // fails, because `SSL_new` refuses a null context.
    static SSL_CTX* const context = createContext();
    return context;
}

// Tells OpenSSL what the certificate must bear. An address is compared with the certificate's
// address entries and is not sent to the server, while a host name is both checked and sent in the
// server name extension.
bool expectServer(SSL* tls, std::string_view server) {
    if (const auto address = Ipv4Address::parse(server))
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), address->text().c_str()) == 1;
    // An IPv6 address comes in the brackets of a URL.
    if (server.starts_with('[')) {
        const auto address = Ipv6Address::parseBracketed(server);
        return address && X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), address->text().c_str()) == 1;
    }

    // The dot that ends a fully qualified name does not appear in certificates: "example.com." is
    // checked and sent as "example.com".
    if (server.ends_with('.'))
        server.remove_suffix(1);
    // To OpenSSL an empty name means any host, and a leading dot any host of a domain.
    if (server.empty() || server.starts_with('.') || server.find('\0') != std::string_view::npos)
        return false;
    // OpenSSL needs a terminating NUL, which a view need not have, and `SSL_ctrl` takes a pointer
    // that is not const.
    std::string name(server);
    SSL_set_hostflags(tls, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set1_host(tls, name.c_str()) == 1 &&
           SSL_ctrl(tls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, name.data()) == 1;
}

OpenSslPointer<X509, X509_free> readCertificate(ByteView der) {
    // The decoder moves the pointer it is given past what it has read, so it gets a copy. Bytes
    // that cannot be decoded give null.
    const unsigned char* bytes = der.data();
    return OpenSslPointer<X509, X509_free>(d2i_X509(nullptr, &bytes, std::ssize(der)));
}

OpenSslPointer<EVP_PKEY, EVP_PKEY_free> readPrivateKey(ByteView der) {
    const unsigned char* bytes = der.data();
    return OpenSslPointer<EVP_PKEY, EVP_PKEY_free>(d2i_AutoPrivateKey(nullptr, &bytes, std::ssize(der)));
}

// OpenSSL takes references of its own, so the local pointers may release theirs on return. The
// call also checks that key and certificate belong together, and its last argument lets them
// replace an earlier pair with the same kind of key.
bool useIdentity(SSL* tls, const TlsIdentity& identity) {
    const auto certificate = readCertificate(identity.certificate);
    const auto key = readPrivateKey(identity.privateKey);
    if (!certificate || !key || SSL_use_cert_and_key(tls, certificate.get(), key.get(), nullptr, 1) != 1)
        return false;
    // Issuers are added to the certificate chosen last, so this must come after the call above.
    for (const TlsIdentity::Der& der : identity.issuers) {
        const auto issuer = readCertificate(der);
        if (!issuer || SSL_add1_chain_cert(tls, issuer.get()) != 1)
            return false;
    }
    return true;
}

} // namespace

// Must stay at one address, because OpenSSL holds a raw pointer to it for the callback. Moving the
// `unique_ptr` that owns it does not move the object.
struct TlsSession::State {
    OpenSslPointer<BIO, BIO_free> wire;
    OpenSslPointer<SSL, SSL_free> tls;
    bool askedForIdentity = false;
    std::string failure;

    /// Interrupts the step once, so that the owner can choose a certificate.
    static int onCertificateRequest(SSL* tls, void* state) {
        // With -1 OpenSSL suspends the handshake, which `perform` reports as `NeedsIdentity`; with
        // 1 it goes on, with or without a certificate. Without an identity the first call gives -1
        // and the repeated step 1. The flag is never reset, so a later request in the same session
        // does not stop again.
        const bool askedBefore = std::exchange(static_cast<State*>(state)->askedForIdentity, true);
        return askedBefore || SSL_get_certificate(tls) ? 1 : -1;
    }
};

std::unique_ptr<TlsSession> TlsSession::create(std::string_view server) {
    auto state = std::make_unique<State>();
    state->tls.reset(SSL_new(sharedContext()));
    SSL* tls = state->tls.get();
    BIO* inner = nullptr;
    BIO* wire = nullptr;
    // Each size belongs to the end that writes: what `inner` writes is output, and what `wire`
    // writes is input. The pair comes last, so a failure leaves no BIO to free.
    if (!tls || !expectServer(tls, server) || BIO_new_bio_pair(&inner, kOutputSize, &wire, kInputSize) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    state->wire.reset(wire);
    // Hands `inner` over to the SSL object. Passing it for both directions uses up only one
    // reference.
    SSL_set_bio(tls, inner, inner);
    SSL_set_cert_cb(tls, State::onCertificateRequest, state.get());
    // `SSL_do_handshake` fails unless the side has been chosen before.
    SSL_set_connect_state(tls);
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(state)));
}

TlsSession::TlsSession(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defined here because `State` is incomplete in the header.
TlsSession::~TlsSession() = default;

bool TlsSession::setIdentity(const TlsIdentity& identity) {
    const bool usable = useIdentity(m_state->tls.get(), identity);
    ERR_clear_error();
    return usable;
}

std::vector<TlsIdentity::Der> TlsSession::acceptableIssuers() const {
    std::vector<TlsIdentity::Der> issuers;
    const STACK_OF(X509_NAME)* names = SSL_get0_peer_CA_list(m_state->tls.get());
    // Without a list from the server `names` is null, its count is -1, and the result is empty.
    for (int index = 0; index < sk_X509_NAME_num(names); ++index) {
        const unsigned char* der = nullptr;
        std::size_t size = 0;
        // The bytes still belong to the name, so they are copied.
        if (X509_NAME_get0_der(sk_X509_NAME_value(names, index), &der, &size) == 1)
            issuers.emplace_back(der, der + size);
    }
    return issuers;
}

template <class Call>
TlsSession::Step TlsSession::perform(Call call) {
    // The text doubles as the mark of failure, so it must never be empty once a step has failed;
    // hence the substitute for a missing reason below.
    if (!m_state->failure.empty())
        return Step::Failed;
    // The thread's queue of errors is shared with the application, and an old entry would be taken for ours.
    if (ERR_peek_error() != 0)
        ERR_clear_error();

    SSL* tls = m_state->tls.get();
    // `SSL_get_error` looks at the thread's error queue as well as the result, so no other OpenSSL
    // call may come between the two.
    switch (SSL_get_error(tls, call(tls))) {
    case SSL_ERROR_NONE: return Step::Done;
    case SSL_ERROR_WANT_READ: return Step::NeedsInput;
    case SSL_ERROR_WANT_WRITE: return Step::NeedsOutput;
    case SSL_ERROR_WANT_X509_LOOKUP: return Step::NeedsIdentity;
    case SSL_ERROR_ZERO_RETURN: return Step::Closed;
    default: break;
    }
    // The oldest entry is the one nearest to the cause.
    const char* reason = ERR_reason_error_string(ERR_peek_error());
    ERR_clear_error();
    m_state->failure = reason ? reason : "unknown error";
    return Step::Failed;
}

TlsSession::Step TlsSession::handshake() {
    return perform(SSL_do_handshake);
}

TlsSession::Step TlsSession::read(ByteSpan buffer, std::size_t& count) {
    // A step that does not end in `Done` thus reports no bytes.
    count = 0;
    return perform([&](SSL* tls) { return SSL_read_ex(tls, buffer.data(), buffer.size(), &count); });
}

TlsSession::Step TlsSession::peek() {
    std::uint8_t byte = 0;
    // Decrypts a record if need be, but leaves its bytes for the next `read`.
    return perform([&](SSL* tls) { return SSL_peek(tls, &byte, 1); });
}

TlsSession::Step TlsSession::write(ByteView bytes) {
    // Not passed on, because partial writes are not enabled: success means that all the bytes were
    // taken.
    std::size_t count = 0;
    return perform([&](SSL* tls) { return SSL_write_ex(tls, bytes.data(), bytes.size(), &count); });
}

// Done means that the notification lies in `output`, not that it has been sent.
TlsSession::Step TlsSession::notifyClose() {
    // A result of 0 says only that the server's own notification has not been seen.
    return perform([](SSL* tls) { return SSL_shutdown(tls) < 0 ? -1 : 1; });
}

ByteSpan TlsSession::inputRoom() {
    char* room = nullptr;
    // Gives the free room only up to the end of the ring buffer. If 100,000 bytes came in and
    // 40,000 were used, this offers 131,072 - 100,000 = 31,072, and the 40,000 at the front only
    // after those are committed.
    const int size = BIO_nwrite0(m_state->wire.get(), &room);
    return size > 0 ? ByteSpan(reinterpret_cast<std::uint8_t*>(room), static_cast<std::size_t>(size)) : ByteSpan();
}

void TlsSession::commitInput(std::size_t count) {
    char* room = nullptr;
    // The bytes are already in place, and this only moves the write position. `count` must not
    // exceed the room last given.
    BIO_nwrite(m_state->wire.get(), &room, static_cast<int>(count));
}

ByteView TlsSession::output() {
    char* bytes = nullptr;
    // The view points into the pair's buffer, and a later step may write over bytes once they are
    // consumed.
    const int size = BIO_nread0(m_state->wire.get(), &bytes);
    return size > 0 ? asBytes({bytes, static_cast<std::size_t>(size)}) : ByteView();
}

void TlsSession::consumeOutput(std::size_t count) {
    char* bytes = nullptr;
    // `count` may be less than `output` gave, as when a socket took only a part; the rest is
    // offered again.
    BIO_nread(m_state->wire.get(), &bytes, static_cast<int>(count));
}

const std::string& TlsSession::failure() const {
    return m_state->failure;
}

TrustError TlsSession::trustError() const {
    // OpenSSL also reports X509_V_OK when no certificate was presented, so `None` alone does not
    // show that one was checked.
    const long result = SSL_get_verify_result(m_state->tls.get());
    for (const auto& [code, error] : kTrustErrors) {
        if (code == result)
            return error;
    }
    return TrustError::Failed;
}

bool TlsSession::hasServerCertificate() const {
    return SSL_get0_peer_certificate(m_state->tls.get()) != nullptr;
}

long TlsSession::renegotiations() const {
    return SSL_total_renegotiations(m_state->tls.get());
}

TlsParameters TlsSession::parameters() const {
    SSL* tls = m_state->tls.get();
    TlsParameters agreed;
    agreed.protocol = SSL_get_version(tls);
    if (const SSL_CIPHER* suite = SSL_get_current_cipher(tls)) {
        agreed.cipher = viewOf(OBJ_nid2ln(SSL_CIPHER_get_cipher_nid(suite)));
        agreed.cipherStrength = SSL_CIPHER_get_bits(suite, nullptr);
        if (const EVP_MD* hash = SSL_CIPHER_get_handshake_digest(suite)) {
            agreed.hash = viewOf(OBJ_nid2sn(EVP_MD_get_type(hash)));
            // The size is in bytes: 32 for SHA-256 gives 256.
            agreed.hashStrength = 8 * EVP_MD_get_size(hash);
        }
    }

    // Without a key made for this connection, the secret went under the key of the certificate.
    EVP_PKEY* ephemeral = nullptr;
    SSL_get_peer_tmp_key(tls, &ephemeral);
    // The ephemeral key comes with a reference to release, whereas the certificate's key below is
    // only borrowed.
    const OpenSslPointer<EVP_PKEY, EVP_PKEY_free> owner(ephemeral);
    if (const EVP_PKEY* key = ephemeral ? ephemeral : X509_get0_pubkey(SSL_get0_peer_certificate(tls))) {
        agreed.keyExchange = viewOf(EVP_PKEY_get0_type_name(key));
        agreed.keyExchangeStrength = EVP_PKEY_get_bits(key);
    }
    return agreed;
}

} // namespace Zandrel::platform
