#pragma once

#include "base/ZandrelObject.h"
#include "net/http/Route.h"
#include "net/socket/SChannel.h"
#include "net/socket/ZandrelSocket.h"

namespace Zandrel {

class HttpRequest;
class HttpResponseHeader;
class HttpUrl;
class ResponseReader;
struct HttpResult;

/// One HTTP/1.1 connection, which serves one route for all its life. It connects when it is needed, stays open
/// between requests, and is closed by any failure.
///
/// `GetEngine` steers a GET over it, with `RequestHead` and `ResponseCache`. `ResponseReader` reads every response.
class HttpClient : public ZandrelObject {
public:
    explicit HttpClient(Route route) : m_route(std::move(route)) {}
    ~HttpClient() override { closeConnection(); }

    const Route& route() const { return m_route; }
    const char* getHost() const { return m_route.host.c_str(); }
    int getPort() const { return m_route.port; }

    // The connection

    bool isSocketConnected() const { return m_socket.isConnected(); }

    /// Whether it is open and the server has not closed it meanwhile. If so, it takes the settings' timeouts.
    [[nodiscard]] bool resume(const HttpControl& control);

    /// Opens it afresh. `hostNotFound` tells that the server's name, not a proxy's, is known not to exist.
    [[nodiscard]] bool connectSocket(const HttpControl& control, LogBase& log, bool& hostNotFound);

    /// The same, with the story in the log.
    [[nodiscard]] bool openConnection(const HttpControl& control, LogBase& log, bool& hostNotFound);

    /// `resume`, or else `connectSocket`.
    [[nodiscard]] bool ensureConnected(const HttpControl& control, LogBase& log);

    void closeConnection() { channel().close(); }

    // The steps of a request. Each sets `result.notWritable` when a new connection might fare better.

    Channel& channel() { return m_route.tls ? static_cast<Channel&>(m_tls) : m_socket; }
    [[nodiscard]] bool send(ByteView request, HttpResult& result, LogBase& log);
    [[nodiscard]] bool receiveHead(ResponseReader& reader, HttpResult& result, LogBase& log);

    /// Closes the connection unless it can carry another request.
    void finishResponse(const ResponseReader& reader, const HttpResponseHeader& head, LogBase& log);

    /// Waits a moment for a plain connection to take bytes.
    [[nodiscard]] bool awaitWritable(HttpResult& result, LogBase& log);

    // Whole requests. They succeed when a whole response comes, whatever its status.

    /// By way of the cache and of redirects, and with one more try when a kept connection turns out to be dead.
    [[nodiscard]] bool quickGet(const HttpUrl& url, HttpControl& control, DataBuffer& body, HttpResult& result,
                                LogBase& log);

    /// The connection must be open. Only a GET is ever sent twice: when a kept connection turns out to be dead.
    [[nodiscard]] bool exchange(HttpControl& control, HttpRequest& request, HttpResult& result, DataBuffer& body,
                                LogBase& log);

    /// To port 80, on a connection of its own.
    [[nodiscard]] static bool oneShotRequest(HttpControl& control, const char* host, HttpRequest& request,
                                             HttpResult& result, DataBuffer& body, LogBase& log);

private:
    void applyTimeouts(const HttpControl& control);
    bool serverKeepsOpen(const HttpResponseHeader& head) const;

    bool sendRequest(const HttpControl& control, HttpRequest& request, HttpResult& result, LogBase& log);
    void authorise(const HttpControl& control, HttpRequest& request) const;
    bool readResponse(HttpControl& control, const HttpRequest& request, HttpResult& result, DataBuffer& body,
                      LogBase& log);

    Route m_route;
    ZandrelSocket m_socket;
    SChannel m_tls;
    bool m_reused = false; ///< it was open before the present request
};

} // namespace Zandrel
