/*
 * Keeps connections in a vector, looked up by route, and runs requests over them. A GET parses its
 * URL, works out the route, stores a login found in the URL in the shared `HttpControl`, and hands
 * the rest to the connection for that route; the text form converts the body it gets back. A
 * prepared request comes with host, port and TLS flag instead, so it is connected and exchanged
 * here under one deadline.
 */
#include "net/http/HttpConnPool.h"

#include "net/http/BodyText.h"
#include "net/http/HttpClient.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpResult.h"
#include "net/http/HttpUrl.h"

#include <algorithm>

namespace Zandrel {

namespace {

void adoptLogin(const UrlParts& url, const Route& route, HttpControl& control) {
    // "https://TOKEN@host/" is a login whose password is empty. Naming a user alone does not undo a password that the
    // caller set, just as it does not in curl.
    const bool callerSetLogin = !control.login.empty() && !control.loginOrigin;
    if (url.user.empty() || (url.password.empty() && callerSetLogin))
        return;
    control.login.setFromAnsi(url.user.c_str());
    control.password.setFromAnsi(url.password.c_str());
    control.loginOrigin = route.origin();
}

} // namespace

HttpConnPool::HttpConnPool() = default;
HttpConnPool::~HttpConnPool() = default;

HttpClient& HttpConnPool::findOrCreate(const Route& route) {
    for (std::size_t index = 0; index < m_connections.size(); ++index) {
        HttpClient& connection = *m_connections[index];
        if (connection.route() == route) {
            touch(index);
            return connection;
        }
    }
    // Leaves room for exactly one more. With 10 held and a limit of 10 the first goes; if the
    // limit was lowered to 3, the last 2 stay and the new one makes 3. A limit of 1 empties the
    // vector.
    if (m_maxConnections != 0 && m_connections.size() >= m_maxConnections)
        m_connections.erase(m_connections.begin(), m_connections.end() - (m_maxConnections - 1));
    return *m_connections.emplace_back(std::make_unique<HttpClient>(route));
}

void HttpConnPool::touch(std::size_t index) {
    if (m_maxConnections == 0 || index >= m_connections.size())
        return;
    const auto connection = m_connections.begin() + static_cast<std::ptrdiff_t>(index);
    // [A, B, C] with index 0 becomes [B, C, A]. Only the pointers move, so the reference that
    // `findOrCreate` returns stays good.
    std::rotate(connection, connection + 1, m_connections.end());
}

void HttpConnPool::removeAll() {
    m_connections.clear();
}

bool HttpConnPool::quickGet(const char* url, HttpControl& control, DataBuffer& body, HttpResult& result, LogBase& log) {
    const HttpUrl parsed(viewOf(url));
    // The engine answers it without a connection, and it names no host.
    if (parsed.isBlankPage())
        return HttpClient(Route()).quickGet(parsed, control, body, result, log);
    const std::optional<Route> route = parsed.route(control, log);
    if (!route) {
        // Without a route no connection runs to fill these, so the previous answer must not linger
        // in them.
        result.reset();
        body.clear();
        return false;
    }
    // Needs the route for its origin, and must come before the GET, which is handed the same
    // `control`.
    adoptLogin(parsed.parts(), *route, control);
    return findOrCreate(*route).quickGet(parsed, control, body, result, log);
}

bool HttpConnPool::quickGetText(const char* url, HttpControl& control, StringBuffer& text, HttpResult& result,
                                LogBase& log) {
    DataBuffer body;
    const bool answered = quickGet(url, control, body, result, log);
    text.setString(answered ? bodyText(result.head, std::move(body)).detachBuffer() : std::string());
    return answered;
}

bool HttpConnPool::synchronousRequest(HttpControl& control, const char* host, int port, bool tls, HttpRequest& request,
                                      HttpResult& result, DataBuffer& body, LogBase& log) {
    const std::optional<Route> route = Route::to(viewOf(host), port, tls, control);
    if (!route)
        return log.fail(viewOf(host).empty() ? "No domain" : "Invalid domain or port");
    HttpClient& connection = findOrCreate(*route);
    // Declared before connecting, so that connect and exchange share one time limit; its
    // destructor clears the deadline on either outcome.
    const TransferDeadline transfer(control);
    return connection.ensureConnected(control, log) && connection.exchange(control, request, result, body, log);
}

} // namespace Zandrel
