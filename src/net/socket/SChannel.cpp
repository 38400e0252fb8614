/*
 * Opens and closes the client's side of a TLS channel. A connect drops whatever was there, creates
 * a session with its client certificate, obtains a TCP connection (direct, through a proxy's
 * tunnel, or taken over from the caller) and runs the handshake across it. The session produces
 * and consumes bytes, the socket carries them, and `complete` moves them between the two.
 * `release` drops session and socket together, so a step that fails leaves a closed channel.
 */
#include "net/socket/SChannel.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "net/socket/ClientCertificates.h"
#include "net/socket/SocketLog.h"

namespace Zandrel {
namespace {

using platform::TrustError;

constexpr int kDefaultProtocol = 3;
constexpr int kLastProtocol = 4;
constexpr std::uint32_t kHandshakeTimeoutMs = 15'000;
constexpr std::size_t kMaxProxyReplySize = 64 * 1024;

/// Gives a socket another read timeout for as long as it lives.
class [[nodiscard]] TemporaryTimeout {
public:
    // The old timeout is read in the initializer list, before the body overwrites it.
    TemporaryTimeout(ZandrelSocket& socket, std::uint32_t milliseconds)
        : m_socket(socket), m_previous(socket.getReadTimeoutMs()) {
        socket.setReadTimeoutMs(milliseconds);
    }
    // A copy would restore the old timeout a second time, perhaps over a newer one.
    TemporaryTimeout(const TemporaryTimeout&) = delete;
    TemporaryTimeout& operator=(const TemporaryTimeout&) = delete;
    ~TemporaryTimeout() { m_socket.setReadTimeoutMs(m_previous); }

private:
    ZandrelSocket& m_socket;
    std::uint32_t m_previous;
};

// A space, CR or LF in the host would end the target or the whole line of the CONNECT request
// early. The byte is taken as unsigned, so that bytes above 127 pass instead of counting as
// negative.
bool fitsRequestLine(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](unsigned char byte) { return byte > ' '; });
}

// For "HTTP/1.0 200 OK" the rest after the first space is "200 OK" and the code "200". Without a
// space, `std::min` turns npos into the length, the code is empty and the answer is no. "2000"
// fails too, having four digits.
bool reportsSuccess(std::string_view statusLine) {
    const std::string_view rest = ascii::trimLeft(statusLine.substr(std::min(statusLine.find(' '), statusLine.size())));
    const std::string_view code = rest.substr(0, rest.find_first_not_of("0123456789"));
    return statusLine.starts_with("HTTP/") && code.size() == 3 && code.front() == '2';
}

} // namespace

void SChannel::getHost(StringBuffer& out) const {
    out.setString(m_host);
}

void SChannel::getProxyHost(StringBuffer& out) const {
    out.setString(m_proxyHost);
}

void SChannel::getClientCertSubject(StringBuffer& out) const {
    out.setString(m_clientCertSubject);
}

SChannel& SChannel::setProxyPort(int port) {
    m_proxyPort = port;
    return *this;
}

SChannel& SChannel::setProtocol(int selector) {
    m_protocol = selector >= 1 && selector <= kLastProtocol ? selector : kDefaultProtocol;
    return *this;
}

SChannel& SChannel::setKeyExchange(int selector) {
    m_keyExchange = selector == 2 ? 2 : 1;
    return *this;
}

bool SChannel::connect(LogBase& log) {
    bool hostNotFound = false;
    return connect(log, hostNotFound);
}

bool SChannel::connect(LogBase& log, bool& hostNotFound) {
    release();
    hostNotFound = false;
    // The session comes first, so an empty host or a missing certificate fails before the network
    // is touched.
    if (createSession(log) && connectSocket(log, hostNotFound) &&
        establish("Error performing handshake", "Error authenticating server credentials.", log))
        return true;
    release();
    return false;
}

bool SChannel::connectOverSocket(ZandrelSocket& socket, LogBase& log) {
    release();
    // `socket` keeps its connection if the session cannot be created. Once taken over, the
    // connection is closed here when the handshake fails.
    if (createSession(log) && m_socket.takeOver(socket) &&
        establish("Error performing handshake.", "Error authenticating server credentials!", log))
        return true;
    release();
    return false;
}

bool SChannel::createSession(LogBase& log) {
    const std::string_view server = ascii::trim(m_host);
    if (server.empty())
        return log.fail("Server name is empty in VerifyServerCertificate");
    m_session = platform::TlsSession::create(server);
    if (!m_session)
        return log.fail("Error initializing security context");
    return loadIdentity(log) || log.fail("Error creating credentials");
}

// A given identity wins over the subject. With neither, this succeeds and gives the session
// nothing; `complete` looks for a certificate if the server asks for one.
bool SChannel::loadIdentity(LogBase& log) {
    if (m_identity)
        return m_session->setIdentity(*m_identity) || log.fail("Error returned by AcquireCredentialsHandle");
    return m_clientCertSubject.empty() || clientCertificates::useBySubject(*m_session, m_clientCertSubject, log);
}

bool SChannel::connectSocket(LogBase& log, bool& hostNotFound) {
    if (!m_useProxy)
        return m_socket.connect(m_host.c_str(), m_port, log, hostNotFound);
    // Through a proxy, `hostNotFound` speaks of the proxy's name, not of the host behind it.
    return m_socket.connect(m_proxyHost.c_str(), m_proxyPort, log, hostNotFound) && openTunnel(log);
}

bool SChannel::openTunnel(LogBase& log) {
    const std::string host(ascii::trim(m_host));
    if (!fitsRequestLine(host))
        return log.fail("Invalid host name for a proxy tunnel");
    // Host "example.org" and port 443 give "CONNECT example.org:443 HTTP/1.0". The empty line ends
    // the request, which has no body.
    const std::string request =
        "CONNECT " + host + ":" + std::to_string(m_port) + " HTTP/1.0\r\nUser-Agent: Zandrel\r\n\r\n";
    if (!m_socket.sendAll(asBytes(request), log))
        return false;

    std::string_view reply;
    if (m_socket.readHead(kMaxProxyReplySize, reply, log) != ReadStatus::Ok)
        return log.fail("Error receiving message from proxy server");
    // Only the first line is judged and logged. It is copied because `reply` is a mere view and
    // `logData` is given a terminated string.
    const std::string statusLine(reply.substr(0, reply.find_first_of("\r\n")));
    if (reportsSuccess(statusLine))
        return true;
    log.logError("The proxy server refused the tunnel");
    log.logData("proxyReply", statusLine.c_str());
    return false;
}

bool SChannel::establish(const char* handshakeError, const char* trustError, LogBase& log) {
    // The session must still exist here to tell a refused certificate from other failures, so the
    // callers release it only after this returns.
    if (!performHandshake(log))
        return log.fail(m_session->trustError() == TrustError::None ? handshakeError : trustError);
    if (!m_session->hasServerCertificate())
        return log.fail("Error querying remote certificate");
    logConnectionInfo(m_session->parameters(), log);
    log.logInfo("Secure Channel Established.");
    return true;
}

bool SChannel::performHandshake(LogBase& log) {
    // The socket's sends wait with the read timeout as well, so this bounds both directions, wait
    // by wait rather than for the handshake as a whole.
    const TemporaryTimeout timeout(m_socket, kHandshakeTimeoutMs);
    // If the count has not moved when a send fails, the server had not yet answered anything.
    const std::uint64_t receivedBefore = m_socket.bytesReceived();
    switch (complete([&] { return m_session->handshake(); }, log)) {
    case Outcome::Done: return true;
    case Outcome::SendFailed:
        return log.fail(m_socket.bytesReceived() == receivedBefore
                            ? "Error sending data to server in client handshake"
                            : "Error sending data to server (2) in handshake loop");
    case Outcome::ProtocolFailed: reportFailure("Aborting because of fatal error", log); return false;
    default: return log.fail("Error reading data from server in handshake loop");
    }
}

void SChannel::reportFailure(const char* error, LogBase& log) const {
    // A refused certificate is logged with its own reason, and then `error` is left out.
    if (const TrustError refusal = m_session->trustError(); refusal != TrustError::None) {
        reportTrustError(refusal, log);
        return;
    }
    log.logData("scRet", m_session->failure().c_str());
    log.logError(error);
}

bool SChannel::shutdown(LogBase& log) {
    const bool notified = notifyClose(log);
    release();
    if (notified)
        log.logInfo("Secure Channel Shutdown.");
    return notified;
}

// Needs a session, so a channel that is already closed counts as a failure. The timeout of 0
// becomes 1 ms in `ZandrelSocket::setReadTimeoutMs`.
bool SChannel::notifyClose(LogBase& log) {
    if (!m_session)
        return log.fail("Cannot shutdown channel, no context exists");
    // A peer that has stopped reading is not waited for.
    const TemporaryTimeout timeout(m_socket, 0);
    if (m_session->notifyClose() != platform::TlsSession::Step::Done)
        return log.fail("Error returned by InitializeSecurityContext");
    // The step above only leaves the notification in the session's output; the flush sends it.
    return flushSession(log) || log.fail("Error sending close notify");
}

// Can be called on a closed channel: the failure that `shutdown` then reports goes to a silent
// log.
void SChannel::close() {
    LogNull quiet;
    shutdown(quiet);
}

void SChannel::release() {
    m_session.reset();
    m_socket.close();
    // Bytes left over from this connection must not be read as the start of the next one.
    discardBuffered();
}

} // namespace Zandrel
