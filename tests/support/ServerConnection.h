#pragma once

#include "support/TestAuthority.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct ssl_st;

namespace Zandrel::test {

/// An HTTP request as it arrived.
struct ReceivedRequest {
    std::string head; ///< through its empty line
    std::string body; ///< as long as Content-Length says
    std::string method;
    std::string target;
    int connection = 0; ///< which of the server's connections carried it, from 0

    /// The trimmed value of the first field of that name, ignoring case.
    std::optional<std::string> field(std::string_view name) const;
};

/// How a server speaks TLS. A certificate alone converts to it.
struct ServerTls {
    enum class Version { Any, Tls11, Tls12 };

    ServerTls(TestCertificate presented) : certificate(std::move(presented)) {}

    TestCertificate certificate;
    Version version = Version::Any;

    /// The handshake goes on without one, but refuses one that the test authority did not issue.
    bool asksForCertificate = false;
};

/// The server's end of one connection, as a script sees it. It shares no code with the library's sockets.
/// Once the client has gone or the server is stopping, reads fail and writes are dropped.
class ServerConnection {
public:
    using Recorder = std::function<void(const ReceivedRequest&)>;

    /// Borrows the descriptor. `record` is told of each request.
    ServerConnection(int descriptor, int index, Recorder record);
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    /// Under TLS, sends the close notification.
    ~ServerConnection();

    int index() const { return m_index; }

    /// Runs the handshake, and tells whether it succeeded.
    bool startTls(const ServerTls& tls);

    /// The name that the client asked for, and the common name in its certificate; empty when there is none.
    std::string serverName() const;
    std::string clientName() const;

    /// Runs a new handshake with a TLS 1.2 client that is waiting for data.
    void renegotiate();

    std::optional<ReceivedRequest> readRequest();

    /// Fewer than `count` bytes only when the connection ends.
    std::string read(std::size_t count);

    /// What one receive delivers, which under TLS is one record. Empty when the connection ends.
    std::string readSome();

    /// Whether the client has sent its TLS close notification.
    bool sawCloseNotification() const;

    void send(std::string_view bytes);

    /// With a short pause after each piece, so that the client most likely receives them one by one.
    void sendInPieces(std::string_view bytes, std::size_t pieceSize);

    /// Past TLS, straight onto the wire.
    void sendRaw(std::string_view bytes);

    /// Ends early when the connection does.
    void pause(std::chrono::milliseconds time);

    /// Says nothing more until the client goes.
    void stall();

    /// These choose how the connection ends when the script returns: without a TLS close notification, or by a reset.
    void cutOff() { m_notifiesClose = false; }
    void reset();

private:
    bool fill();
    std::string take(std::size_t count);

    int m_descriptor;
    int m_index;
    Recorder m_record;
    ssl_st* m_tls = nullptr;
    bool m_notifiesClose = true;
    std::string m_unread;
};

} // namespace Zandrel::test
