#pragma once

#include "support/ServerConnection.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace Zandrel::test {

/// What a server does after a reply.
enum class Then {
    KeepOpen, ///< waits for the next request
    Close,    ///< closes in good order
    CutOff,   ///< closes without a TLS close notification; the same as `Close` without TLS
    Reset,    ///< resets the connection, which may also destroy bytes that the client has yet to read
    Stall,    ///< says nothing more until the client goes
};

/// The answer to one request: any bytes, or none. A string alone converts to it.
struct Reply {
    Reply(std::string content, Then next = Then::KeepOpen, std::size_t piece = 0)
        : bytes(std::move(content)), then(next), pieceSize(piece) {}
    Reply(const char* content) : bytes(content) {}

    std::string bytes;
    Then then = Then::KeepOpen;
    std::size_t pieceSize = 0; ///< when not 0, the bytes are written so many at a time
};

/// The address that a server listens on: 127.0.0.1 or ::1.
enum class Loopback { Ipv4, Ipv6 };

/// A whole HTTP/1.1 response with a Content-Length. Each line of `fields` ends with CR LF.
std::string httpResponse(std::string_view body, std::string_view fields = {}, std::string_view status = "200 OK");

/// A port of 127.0.0.1 on which nothing listens just now.
int freePort();

/// A server on a free port of 127.0.0.1 (or ::1), plain or with TLS, that serves each connection on a thread of its own
/// until the object goes.
///
///     ScriptedServer server({httpResponse("one"), Reply("HTTP/1.1 200 OK\r\n\r\ntwo", Then::Close)});
///     ScriptedServer secure({httpResponse("three")}, TestAuthority::instance().good());
class ScriptedServer {
public:
    using Responder = std::function<Reply(const ReceivedRequest&)>;
    using Script = std::function<void(ServerConnection&)>;

    /// Answers requests with the replies in turn, whichever connection they come on. A further request is recorded,
    /// and its connection closed.
    explicit ScriptedServer(std::vector<Reply> replies, std::optional<ServerTls> tls = {});

    /// Answers each request with what `respond` gives. Its calls never overlap.
    explicit ScriptedServer(Responder respond, std::optional<ServerTls> tls = {}, Loopback loopback = Loopback::Ipv4);

    /// Runs `script` for each connection, after the handshake if there is one, and closes it when the script returns.
    explicit ScriptedServer(Script script, std::optional<ServerTls> tls = {}, Loopback loopback = Loopback::Ipv4);

    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer();

    int port() const { return m_port; }

    /// Such as "https://127.0.0.1:40000/path".
    std::string url(std::string_view path = "/", std::string_view host = "127.0.0.1") const;

    /// The requests so far. Each is recorded before it is answered.
    std::vector<ReceivedRequest> requests() const;

    /// How many connections have been accepted.
    int connectionCount() const;

    /// Closes the connections that are waiting for a request, as an idle timeout would, and returns when none is left.
    void closeConnections();

    /// Returns when `count` connections have come and ended. Throws when that takes ten seconds.
    void awaitEnded(int count);

private:
    struct Worker {
        int descriptor; ///< -1 once the connection has ended
        std::thread thread;
    };

    void acceptConnections();
    void serve(Worker& worker, int index);
    void forgetEndedWorkers();

    /// Shuts the open connections down in the directions `how`, and gives the number of all that were accepted.
    int interruptConnections(int how);

    Script m_script;
    std::optional<ServerTls> m_tls;
    int m_listener;
    int m_port;

    mutable std::mutex m_mutex;
    std::condition_variable m_connectionEnded;
    std::list<Worker> m_workers;
    std::vector<ReceivedRequest> m_requests;
    int m_accepted = 0;
    int m_ended = 0;

    std::thread m_acceptor;
};

} // namespace Zandrel::test
