#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zandrel::platform {

/// Why a server's certificate was refused, by the numbers that logs show.
enum class TrustError : std::uint32_t {
    None = 0,
    Expired = 0x800B0101, ///< or not yet valid
    ValidityNesting,
    Role,
    PathLength,
    CriticalExtension,
    Purpose,
    IssuerChaining,
    Malformed,
    UntrustedRoot,
    Chaining, ///< no issuer was found
    Failed,
    Revoked,
    UntrustedTestRoot,
    RevocationFailure,
    NameMismatch,
    WrongUsage,
};

/// A client's certificate and its private key, all in DER.
struct TlsIdentity {
    using Der = std::vector<std::uint8_t>;

    Der certificate;
    Der privateKey;
    std::vector<Der> issuers; ///< the certificates above it that the server may lack
};

/// What a handshake agreed on. Strengths are in bits.
struct TlsParameters {
    std::string protocol;
    std::string cipher;
    int cipherStrength = 0;
    std::string hash;
    int hashStrength = 0;
    std::string keyExchange;
    int keyExchangeStrength = 0;
};

/// The client's side of one connection with TLS 1.2 or later. The handshake succeeds only with a server whose
/// certificate bears the expected name and leads to the system's trust store. That store, which the variables
/// SSL_CERT_FILE and SSL_CERT_DIR can redirect, is loaded when the process meets its first certificate.
///
/// The session never waits and knows no socket. After each step its owner sends whatever `output` holds, supplies what
/// the step needs, and repeats the step with the same arguments until it has ended.
class TlsSession {
public:
    enum class Step {
        Done,
        NeedsInput,    ///< receive into `inputRoom`
        NeedsOutput,   ///< nothing but the sending of `output`
        NeedsIdentity, ///< the server asks for a certificate; the step goes on without one unless it is set now
        Closed,        ///< the server has ended the session in good order
        Failed,        ///< for good: see `failure` and `trustError`
    };

    /// The most plain bytes that one record holds.
    static constexpr std::size_t kMaxRecordSize = 16384;

    /// `server` is the host name or address that the certificate must bear. Null when it is neither, or when TLS is
    /// not available.
    static std::unique_ptr<TlsSession> create(std::string_view server);

    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;
    ~TlsSession();

    /// What to present if the server asks. False when it cannot be read, or the key is not the certificate's.
    [[nodiscard]] bool setIdentity(const TlsIdentity& identity);

    /// The distinguished names, in DER, of the issuers whose certificates the server has said it accepts.
    std::vector<TlsIdentity::Der> acceptableIssuers() const;

    // Steps

    [[nodiscard]] Step handshake();

    /// Done when `count` bytes, at least one, were decrypted into `buffer`.
    [[nodiscard]] Step read(ByteSpan buffer, std::size_t& count);

    /// Done when a `read` would deliver bytes.
    [[nodiscard]] Step peek();

    [[nodiscard]] Step write(ByteView bytes);

    /// Writes the close notification, and expects no answer.
    [[nodiscard]] Step notifyClose();

    // The encrypted side

    /// Where to put received bytes; never empty after `Step::NeedsInput`.
    ByteSpan inputRoom();
    void commitInput(std::size_t count);

    /// The next bytes to send; more may follow once they are consumed.
    ByteView output();
    void consumeOutput(std::size_t count);

    // Reports

    /// The reason for `Step::Failed`, in words.
    const std::string& failure() const;
    TrustError trustError() const;

    /// False after a handshake only where the system is configured to allow anonymous servers.
    bool hasServerCertificate() const;

    /// How often the server has started a further handshake.
    long renegotiations() const;

    /// Meaningful once the handshake is done.
    TlsParameters parameters() const;

private:
    struct State;

    explicit TlsSession(std::unique_ptr<State> state);

    template <class Call>
    Step perform(Call call);

    std::unique_ptr<State> m_state;
};

} // namespace Zandrel::platform
