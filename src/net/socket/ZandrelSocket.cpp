/*
 * Runs TCP connections for clients and servers on top of a platform socket that may answer that it
 * would block. An operation is tried first, and only on that answer does it wait, for its timeout
 * or until the deadline. Connecting finds an address, creates a socket and waits until it is
 * writable; sending repeats until all bytes are gone; listening hands each accepted client to an
 * object of its own. The last send error is kept in `m_lastError`, which every send resets first.
 */
#include "net/socket/ZandrelSocket.h"

#include "base/Ascii.h"
#include "base/DataSource.h"
#include "base/StringBuffer.h"
#include "net/socket/SocketLog.h"

#include <algorithm>
#include <tuple>

namespace Zandrel {
namespace {

using platform::Socket;
using platform::SocketError;

constexpr std::uint64_t kMaxReadTimeoutMs = 5'000'000;
constexpr int kBacklog = 25;

// How much goes out between two reports to a monitor.
constexpr std::size_t kSendPieceSize = 4096;

// A number out of range must not wrap round to somebody else's port.
bool checkPort(int port, LogBase& log) {
    // Cut to 16 bits, 65,616 would become port 80. Port 0 passes, and lets the system choose when
    // listening.
    if (port >= 0 && port <= UINT16_MAX)
        return true;
    log.logError("Invalid port number.");
    log.logDataLong("port", port);
    return false;
}

} // namespace

// `accepted` has been moved from by the time `m_connected` is set, so `m_socket` is asked instead.
// It must therefore be declared before `m_connected`.
ZandrelSocket::ZandrelSocket(Socket accepted) : m_socket(std::move(accepted)), m_connected(m_socket.isOpen()) {}

bool ZandrelSocket::connect(const char* host, int port, LogBase& log, bool& hostNotFound) {
    close();
    hostNotFound = false;
    const std::string name(ascii::trim(viewOf(host)));
    // `hostNotFound` stays false for an empty name or a bad port, as no lookup has taken place.
    if (name.empty() || !checkPort(port, log))
        return false;

    const std::optional<platform::Endpoint> peer = peerOf(name, port, log, hostNotFound);
    if (!peer)
        return false;
    if (!createSocket(log, peer->ipv6 ? Socket::Family::Ipv6 : Socket::Family::Ipv4))
        return log.fail("Cannot connect, invalid socket.");
    m_connected = connectTo(*peer, log);
    // Without this, a socket whose attempt failed would stay open.
    if (!m_connected)
        close();
    return m_connected;
}

std::optional<platform::Endpoint> ZandrelSocket::peerOf(const std::string& host, int port, LogBase& log,
                                                        bool& hostNotFound) {
    const auto portNumber = static_cast<std::uint16_t>(port);
    // An address in brackets, such as "[::1]", is parsed without a lookup. One that cannot be
    // parsed is an error, but not a host that was not found.
    if (host.starts_with('[')) {
        if (const std::optional<platform::Ipv6Address> address = platform::Ipv6Address::parseBracketed(host))
            return platform::Endpoint{{}, portNumber, *address};
        log.logError("Invalid IPv6 address.");
        log.logData("hostname", host.c_str());
        return std::nullopt;
    }
    const platform::HostEntry entry = addressesOf(host.c_str());
    // Only the first address is used; the others are not tried if it does not answer.
    if (entry.found())
        return platform::Endpoint{entry.addresses.front(), portNumber};
    // After a temporary failure the name may still exist, so the caller is not told that it was
    // not found.
    hostNotFound = !entry.temporaryFailure;
    log.logError("Cannot get host by name.");
    log.logData("hostname", host.c_str());
    return std::nullopt;
}

bool ZandrelSocket::createSocket(LogBase& log, Socket::Family family) {
    close();
    m_socket = Socket::create(family);
    if (!m_socket)
        reportSocketError(platform::lastSocketError(), log);
    return m_socket.isOpen();
}

bool ZandrelSocket::connectTo(platform::Endpoint peer, LogBase& log) {
    if (m_socket.connect(peer))
        return true;
    // Read at once, before another socket call can replace it.
    SocketError error = platform::lastSocketError();
    // `WouldBlock` means that the attempt is under way. A writable socket shows only that it has
    // ended, and `finishConnect` tells how. If the wait itself fails, the error remains
    // `WouldBlock`, whose number is not logged.
    if (error == SocketError::WouldBlock && awaitConnection(log)) {
        if (m_socket.finishConnect())
            return true;
        error = platform::lastSocketError();
    }
    if (error != SocketError::WouldBlock)
        log.logDataLong("sockError", static_cast<int>(error));
    log.logError("Connect function failed.");
    reportSocketError(error, log);
    return false;
}

bool ZandrelSocket::awaitConnection(LogBase& log) {
    // No connect timeout leaves the wait to the system, or to the deadline.
    const std::uint32_t patienceMs = m_connectTimeoutSecs == 0 ? UINT32_MAX : m_connectTimeoutSecs * 1000;
    // Both attempts wait on the same socket for the same connection. With a timeout of 10 seconds
    // that makes up to 20, unless the deadline comes first, which is why the patience is worked
    // out anew each time.
    const auto attempt = [&] {
        const std::chrono::milliseconds patience(waitWithinDeadline(patienceMs));
        const Socket::Readiness readiness = m_socket.wait(Socket::Direction::Write, patience);
        if (readiness == Socket::Readiness::Failed)
            return log.fail("select returned a socket error");
        // When the deadline ended the wait, the general message is left out.
        return readiness == Socket::Readiness::Ready ||
               (!failedByDeadline(log) && log.fail("socket is not ready for writing"));
    };
    if (attempt())
        return true;
    if (isPastDeadline())
        return false;
    log.logError("Connection attempt timed out, trying again.");
    return attempt();
}

void ZandrelSocket::close() {
    dropConnection();
    discardBuffered();
}

// Leaves the bytes already received in the buffer; `close` discards those too.
void ZandrelSocket::dropConnection() {
    m_socket.close();
    m_connected = false;
    m_likelyReadable = false;
}

bool ZandrelSocket::takeOver(ZandrelSocket& other) {
    // Moving the socket onto itself could lose the connection.
    if (&other == this)
        return true;
    m_socket = std::move(other.m_socket);
    // `other` no longer has the socket, so it must stop counting as connected.
    m_connected = std::exchange(other.m_connected, false);
    m_likelyReadable = std::exchange(other.m_likelyReadable, false);
    m_readTimeoutMs = other.m_readTimeoutMs;
    m_connectTimeoutSecs = other.m_connectTimeoutSecs;
    m_lastError = other.m_lastError;
    // These bytes came before anything still to be read from the socket, so without them the
    // stream would have a gap.
    takeBufferedFrom(other);
    return true;
}

void ZandrelSocket::setReadTimeoutMs(std::uint64_t milliseconds) {
    // 0 becomes 1 ms and 10,000,000 becomes 5,000,000. The upper limit also ensures that the value
    // fits into 32 bits.
    m_readTimeoutMs = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(milliseconds, 1, kMaxReadTimeoutMs));
}

bool ZandrelSocket::setDebugOption(bool enabled) {
    m_socket.setDebugging(enabled);
    return m_socket.isOpen();
}

// Both results are set even on failure, to an empty address and port 0.
bool ZandrelSocket::getLocalAddress(StringBuffer& address, int& port) const {
    const auto local = m_socket.localEndpoint();
    address.setString(local ? local->address.text() : std::string());
    port = local ? local->port : 0;
    return local.has_value();
}

// Waits for the given seconds alone; the deadline is not consulted.
bool ZandrelSocket::waitWritable(std::uint32_t seconds, LogBase& log) {
    if (!m_socket)
        return log.fail("invalid socket, not ready for writing.");
    const Socket::Readiness readiness = m_socket.wait(Socket::Direction::Write, std::chrono::seconds(seconds));
    if (readiness == Socket::Readiness::Failed)
        return log.fail("select returned a socket error");
    return readiness == Socket::Readiness::Ready || log.fail("socket is not ready for writing");
}

bool ZandrelSocket::sendAll(ByteView bytes, LogBase& log) {
    // Nothing to send is a success here but a failure in `sendBytes`.
    return bytes.empty() || sendBytes(bytes, log, nullptr);
}

bool ZandrelSocket::sendBytes(ByteView bytes, LogBase& log, ProgressMonitor* monitor) {
    // Cleared before the check for empty input, so that an older error is not taken for this
    // call's.
    m_lastError = SocketError::None;
    return !bytes.empty() && beginSending(log) && sendPieces(bytes, log, monitor);
}

bool ZandrelSocket::sendStringBuffer(const StringBuffer& text, LogBase& log, ProgressMonitor* monitor) {
    return sendBytes(asBytes(text.view()), log, monitor);
}

bool ZandrelSocket::sendFromSource(DataSource& source, LogBase& log, ProgressMonitor* monitor) {
    if (!beginSending(log))
        return false;
    std::uint8_t piece[kSendPieceSize];
    while (!source.endOfStream()) {
        const std::size_t size = source.fread(piece);
        // An empty read ends the loop even if the source has not reported its end, which would
        // otherwise repeat forever. `hadReadError` then decides whether that was a failure.
        if (size == 0)
            break;
        if (!sendPieces({piece, size}, log, monitor))
            return false;
    }
    return !source.hadReadError() || log.fail("Failed to read the data to send");
}

bool ZandrelSocket::beginSending(LogBase& log) {
    m_lastError = SocketError::None;
    m_likelyReadable = false;
    return m_socket.isOpen() || log.fail("No socket exists for sending");
}

bool ZandrelSocket::sendPieces(ByteView bytes, LogBase& log, ProgressMonitor* monitor) {
    while (!bytes.empty()) {
        // Without a monitor all the remaining bytes are offered at once.
        const ByteView piece = monitor ? bytes.first(std::min(bytes.size(), kSendPieceSize)) : bytes;
        const auto sent = sendSome(piece);
        if (!sent) {
            std::ignore = failedByDeadline(log);
            reportSocketError(m_lastError, log);
            log.logError("Error sending on socket");
            log.logDataLong("send_size", std::ssize(piece));
            return false;
        }
        if (monitor) {
            monitor->consumeProgress(*sent);
            // Asked after the last piece too, so an abort at that point fails the call although
            // all the bytes have gone.
            if (monitor->abortRequested())
                return log.fail("Socket send aborted by application");
        }
        // The system may take less than it was offered: if 1,000 of 4,096 bytes went, the next
        // piece starts at byte 1,000.
        bytes = bytes.subspan(*sent);
    }
    return true;
}

// Returns once at least part of the bytes has been taken, and leaves the rest to `sendPieces`.
// Sending has no timeout of its own and waits with the read timeout. If that runs out,
// `m_lastError` is `WouldBlock`.
std::optional<std::size_t> ZandrelSocket::sendSome(ByteView bytes) {
    for (;;) {
        if (const auto sent = m_socket.send(bytes))
            return sent;
        const SocketError error = platform::lastSocketError();
        const std::chrono::milliseconds patience(waitWithinDeadline(m_readTimeoutMs));
        if (error != SocketError::WouldBlock ||
            m_socket.wait(Socket::Direction::Write, patience) != Socket::Readiness::Ready) {
            m_lastError = error;
            return std::nullopt;
        }
    }
}

bool ZandrelSocket::bindAndListen(int port, LogBase& log) {
    return checkPort(port, log) && listenOn(port, kBacklog, log);
}

// Port 0 lets the system pick a free port, which `getLocalAddress` then tells.
bool ZandrelSocket::listenAnyPort(LogBase& log) {
    return listenOn(0, 1, log);
}

// `port` must already be in range, because it is cut to 16 bits here. `bindAndListen` checks it,
// and `listenAnyPort` passes 0.
bool ZandrelSocket::listenOn(int port, int backlog, LogBase& log) {
    if (!createSocket(log))
        return false;
    if (m_socket.listen({{}, static_cast<std::uint16_t>(port)}, backlog))
        return true;
    close();
    return log.fail("Failed to listen on socket.");
}

std::unique_ptr<ZandrelSocket> ZandrelSocket::acceptConnection(LogBase& log) {
    if (!m_socket) {
        log.logError("No socket for accepting next connection");
        return nullptr;
    }
    Socket accepted = m_socket.accept();
    // A failed accept gives null without a log entry. The new object does not take over the
    // listener's timeouts.
    return accepted ? std::make_unique<ZandrelSocket>(std::move(accepted)) : nullptr;
}

} // namespace Zandrel
