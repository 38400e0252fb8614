/*
 * Serves scripted replies over loopback sockets, with one accepting thread and one thread per
 * connection. The constructors for replies and for a responder turn their argument into a script,
 * which serve runs on a ServerConnection after the optional TLS handshake. m_mutex guards the
 * workers, the recorded requests and the counters, and is not held while a script runs. A worker
 * marks its end by setting its descriptor to -1 under that lock; the accepting thread or the
 * destructor joins it later.
 */
#include "support/ScriptedServer.h"

#include "platform/internal/SocketAddress.h"

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <system_error>
#include <utility>

namespace Zandrel::test {
namespace {

using platform::SocketAddress;

constexpr std::chrono::seconds kPatience(10);

int bindToLoopback(Loopback loopback = Loopback::Ipv4) {
    const bool ipv6 = loopback == Loopback::Ipv6;
    const int descriptor = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    platform::Endpoint local{{INADDR_LOOPBACK}};
    if (ipv6)
        local.ipv6 = platform::Ipv6Address::parse("::1");
    SocketAddress address(local);
    if (bind(descriptor, address.get(), address.size()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot bind to a loopback port");
    return descriptor;
}

int portOf(int descriptor) {
    SocketAddress local;
    socklen_t size = SocketAddress::kRoom;
    getsockname(descriptor, local.get(), &size);
    return local.endpoint().port;
}

// Only for the server's threads, so that the signal still ends a test whose client raises it.
void blockBrokenPipeSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

/// False when the connection is to end.
bool answer(ServerConnection& connection, const Reply& reply) {
    if (reply.pieceSize == 0)
        connection.send(reply.bytes);
    else
        connection.sendInPieces(reply.bytes, reply.pieceSize);

    if (reply.then == Then::CutOff)
        connection.cutOff();
    else if (reply.then == Then::Reset)
        connection.reset();
    else if (reply.then == Then::Stall)
        connection.stall();
    // Then::Close needs no step of its own: false ends the script, and serve then closes the
    // connection.
    return reply.then == Then::KeepOpen;
}

ScriptedServer::Script answeringWith(ScriptedServer::Responder responder) {
    // The mutex is held by pointer because std::function needs a copyable target, and a mutex
    // cannot be copied.
    return [respond = std::move(responder), turn = std::make_shared<std::mutex>()](ServerConnection& connection) {
        const auto respondAlone = [&](const ReceivedRequest& request) {
            // Held only while the reply is chosen, so a reply that stalls on one connection does
            // not hold up the others.
            const std::lock_guard lock(*turn);
            return respond(request);
        };
        while (const auto request = connection.readRequest()) {
            if (!answer(connection, respondAlone(*request)))
                return;
        }
    };
}

ScriptedServer::Responder inTurn(std::vector<Reply> replies) {
    return [queue = std::move(replies), next = std::size_t{0}](const ReceivedRequest& /*request*/) mutable {
        // The position and the queue are changed without a lock, relying on answeringWith to make
        // one call at a time.
        return next < queue.size() ? std::move(queue[next++]) : Reply("", Then::Close);
    };
}

} // namespace

std::string httpResponse(std::string_view body, std::string_view fields, std::string_view status) {
    std::string response = "HTTP/1.1 ";
    response.append(status).append("\r\n").append(fields);
    response.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n\r\n").append(body);
    return response;
}

// The port is released before the return and another program may take it, so a caller needs a way
// to try again, as startServer has.
int freePort() {
    const int descriptor = bindToLoopback();
    const int port = portOf(descriptor);
    close(descriptor);
    return port;
}

ScriptedServer::ScriptedServer(std::vector<Reply> replies, std::optional<ServerTls> tls)
    : ScriptedServer(inTurn(std::move(replies)), std::move(tls)) {}

ScriptedServer::ScriptedServer(Responder respond, std::optional<ServerTls> tls, Loopback loopback)
    : ScriptedServer(answeringWith(std::move(respond)), std::move(tls), loopback) {}

ScriptedServer::ScriptedServer(Script script, std::optional<ServerTls> tls, Loopback loopback)
    : m_script(std::move(script)), m_tls(std::move(tls)), m_listener(bindToLoopback(loopback)),
      m_port(portOf(m_listener)) {
    const int enabled = 1;
    // On Linux the accepted sockets inherit this option, so small pieces go out at once instead of
    // waiting to be joined.
    setsockopt(m_listener, IPPROTO_TCP, TCP_NODELAY, &enabled, sizeof enabled);
    listen(m_listener, SOMAXCONN);
    m_acceptor = std::thread([this] { acceptConnections(); });
}

ScriptedServer::~ScriptedServer() {
    // Makes the blocked accept4 fail, which ends the accepting thread. The listener is closed only
    // after the join, so its number cannot be reused while that thread might still call accept4.
    shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    close(m_listener);
    interruptConnections(SHUT_RDWR);
    // No lock is taken here: a worker needs m_mutex to finish, and with the acceptor gone the list
    // no longer changes.
    for (Worker& worker : m_workers)
        worker.thread.join();
}

std::string ScriptedServer::url(std::string_view path, std::string_view host) const {
    return (m_tls ? "https://" : "http://") + std::string(host) + ":" + std::to_string(m_port) + std::string(path);
}

std::vector<ReceivedRequest> ScriptedServer::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedServer::connectionCount() const {
    const std::lock_guard lock(m_mutex);
    return m_accepted;
}

void ScriptedServer::closeConnections() {
    // Ending only the reading side lets a waiting worker see the end of the stream and still send
    // its TLS close notification.
    awaitEnded(interruptConnections(SHUT_RD));
}

void ScriptedServer::awaitEnded(int count) {
    std::unique_lock lock(m_mutex);
    if (!m_connectionEnded.wait_for(lock, kPatience, [&] { return m_ended >= count; }))
        throw std::runtime_error("the server's connections did not end");
}

void ScriptedServer::acceptConnections() {
    blockBrokenPipeSignal();
    for (;;) {
        const int descriptor = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // An interrupted call, or a client that gave up while queued, does not stop the server;
        // other errors, such as the one after the listener's shutdown, do.
        if (descriptor < 0 && errno != EINTR && errno != ECONNABORTED)
            return;
        if (descriptor < 0)
            continue;

        const std::lock_guard lock(m_mutex);
        forgetEndedWorkers();
        Worker& worker = m_workers.emplace_back(Worker{descriptor, {}});
        // The lock is held until the thread is stored, so even a very short connection cannot be
        // marked as ended before that. A list keeps this reference valid while other workers come
        // and go.
        worker.thread = std::thread([this, &worker, index = m_accepted++] { serve(worker, index); });
    }
}

void ScriptedServer::forgetEndedWorkers() {
    for (Worker& worker : m_workers) {
        // The caller holds m_mutex. Joining under it cannot deadlock, since a worker sets -1 in
        // its last locked section and does not need the lock again.
        if (worker.descriptor < 0)
            worker.thread.join();
    }
    m_workers.remove_if([](const Worker& worker) { return worker.descriptor < 0; });
}

void ScriptedServer::serve(Worker& worker, int index) {
    {
        // The inner block destroys the connection before the descriptor is closed, because the
        // destructor may still write a TLS close notification to it.
        ServerConnection connection(worker.descriptor, index, [this](const ReceivedRequest& request) {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        });
        if (!m_tls || connection.startTls(*m_tls))
            m_script(connection);
    }
    const std::lock_guard lock(m_mutex);
    // Closed and marked under one lock, so interruptConnections cannot shut down a number that the
    // system has meanwhile given to something else.
    close(std::exchange(worker.descriptor, -1));
    ++m_ended;
    m_connectionEnded.notify_all();
}

int ScriptedServer::interruptConnections(int how) {
    const std::lock_guard lock(m_mutex);
    for (const Worker& worker : m_workers) {
        if (worker.descriptor >= 0)
            shutdown(worker.descriptor, how);
    }
    return m_accepted;
}

} // namespace Zandrel::test
