#include "net/http/HttpClient.h"

#include "net/http/HttpControl.h"
#include "net/http/HttpResult.h"
#include "net/http/ResponseReader.h"

namespace Zandrel {

namespace {

constexpr std::uint32_t kWritableWaitSeconds = 1;

} // namespace

bool HttpClient::resume(const HttpControl& control) {
    m_reused = channel().isReusable();
    if (m_reused)
        applyTimeouts(control);
    return m_reused;
}

bool HttpClient::connectSocket(const HttpControl& control, LogBase& log, bool& hostNotFound) {
    closeConnection();
    m_reused = false;
    hostNotFound = false;
    applyTimeouts(control);
    if (m_route.viaProxy()) {
        if (m_route.tls)
            return log.fail("Socket not connected for HTTP request");
        bool proxyNotFound = false;
        return m_socket.connect(m_route.proxyHost.c_str(), m_route.proxyPort, log, proxyNotFound);
    }
    if (!m_route.tls)
        return m_socket.connect(getHost(), getPort(), log, hostNotFound);
    m_tls.setHost(getHost());
    m_tls.setPort(getPort());
    return m_tls.connect(log, hostNotFound);
}

bool HttpClient::openConnection(const HttpControl& control, LogBase& log, bool& hostNotFound) {
    const bool viaProxy = m_route.viaProxy();
    const std::string peer = viaProxy ? m_route.proxyHost + ':' + std::to_string(m_route.proxyPort)
                                      : m_route.host + ':' + std::to_string(m_route.port);
    log.logData("OpenConnection", getHost());
    log.logInfo(viaProxy ? "Connecting via proxy..." : "Connecting to HTTP server...");
    log.logData("ConnectingTo", peer.c_str());
    return connectSocket(control, log, hostNotFound);
}

bool HttpClient::ensureConnected(const HttpControl& control, LogBase& log) {
    bool hostNotFound = false;
    return resume(control) || connectSocket(control, log, hostNotFound);
}

void HttpClient::applyTimeouts(const HttpControl& control) {
    m_socket.setConnectTimeoutSecs(control.connectTimeout);
    m_socket.setReadTimeoutMs(std::uint64_t{control.readTimeout} * 1000);
    m_tls.setConnectTimeoutSecs(control.connectTimeout);
    m_tls.setReadTimeoutSeconds(control.readTimeout);
    m_socket.setDeadline(control.deadline);
    m_tls.setDeadline(control.deadline);
}

bool HttpClient::awaitWritable(HttpResult& result, LogBase& log) {
    if (m_route.tls || m_socket.waitWritable(kWritableWaitSeconds, log))
        return true;
    result.notWritable = true;
    closeConnection();
    return log.fail("Socket connection to HTTP server is not writeable.");
}

bool HttpClient::send(ByteView request, HttpResult& result, LogBase& log) {
    result.notWritable = !channel().sendAll(request, log);
    if (result.notWritable)
        closeConnection();
    return !result.notWritable;
}

bool HttpClient::receiveHead(ResponseReader& reader, HttpResult& result, LogBase& log) {
    const std::uint64_t receivedBefore = channel().bytesReceived();
    const ReadStatus status = reader.readHead(result.head);
    if (status == ReadStatus::Ok)
        return true;
    // A server may close an idle connection just as a request is on its way. One that is merely slow has the request.
    result.notWritable = m_reused && status != ReadStatus::TimedOut && channel().bytesReceived() == receivedBefore;
    closeConnection();
    return log.fail("Failed to get response header");
}

void HttpClient::finishResponse(const ResponseReader& reader, const HttpResponseHeader& head, LogBase& log) {
    const bool toldToClose = head.listHas("Connection", "close");
    if (toldToClose)
        log.logInfo("Got connection:close header");
    if (toldToClose || !reader.isInStep() || !serverKeepsOpen(head))
        closeConnection();
}

/// HTTP/1.0 servers and some proxies close without saying so. A POST sent before we notice could not be repeated.
bool HttpClient::serverKeepsOpen(const HttpResponseHeader& head) const {
    if (!m_route.viaProxy() && !viewOf(head.getStatusLine()).starts_with("HTTP/1.0"))
        return true;
    return head.listHas("Connection", "keep-alive") || head.listHas("Proxy-Connection", "keep-alive");
}

} // namespace Zandrel
