#include "net/http/Credentials.h"
#include "net/http/GetEngine.h"
#include "net/http/HttpClient.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpRequest.h"
#include "net/http/HttpResult.h"
#include "net/http/ResponseReader.h"

namespace Zandrel {

namespace {

constexpr int kMethodNotAllowed = 405;

} // namespace

bool HttpClient::quickGet(const HttpUrl& url, HttpControl& control, DataBuffer& body, HttpResult& result,
                          LogBase& log) {
    result.reset();
    return GetEngine(*this, control, body, result, log).doGet(url);
}

bool HttpClient::exchange(HttpControl& control, HttpRequest& request, HttpResult& result, DataBuffer& body,
                          LogBase& log) {
    const auto attempt = [&] {
        return sendRequest(control, request, result, log) && readResponse(control, request, result, body, log);
    };
    bool answered = attempt();
    if (!answered && result.notWritable && m_reused && request.isGet())
        answered = ensureConnected(control, log) && attempt();
    if (answered && m_route.viaProxy() && result.head.getStatusCode() == kMethodNotAllowed)
        log.logError("Proxy Server does not support the HTTP method being attempted");
    return answered;
}

bool HttpClient::oneShotRequest(HttpControl& control, const char* host, HttpRequest& request, HttpResult& result,
                                DataBuffer& body, LogBase& log) {
    const std::optional<Route> route = Route::to(viewOf(host), Route::kHttpPort, false, control);
    if (!route)
        return log.fail("hostname is NULL");
    HttpClient connection(*route);
    const TransferDeadline transfer(control);
    bool hostNotFound = false;
    return connection.openConnection(control, log, hostNotFound) &&
           connection.exchange(control, request, result, body, log);
}

bool HttpClient::sendRequest(const HttpControl& control, HttpRequest& request, HttpResult& result, LogBase& log) {
    request.setHeaderField("Host", m_route.authority().c_str());
    authorise(control, request);
    const std::string prefix = m_route.viaProxy() ? "http://" + m_route.authority() : "";

    if (request.isMultipartPost()) {
        DataBuffer bytes;
        request.generateMultipartRequest(getHost(), StringBuffer(), prefix.c_str(), bytes, false);
        return send(bytes.view(), result, log);
    }
    StringBuffer path;
    request.getPathAnsi(path);
    const std::string cookies = credentials::cookiesFor(m_route, path.getString(), control);
    const std::string cookieLine = "Cookie: " + cookies;
    StringBuffer text;
    request.generateRequestText(text, cookies.empty() ? nullptr : cookieLine.c_str(), prefix.c_str());
    return send(asBytes(text.view()), result, log);
}

void HttpClient::authorise(const HttpControl& control, HttpRequest& request) const {
    const std::string login = credentials::basicAuthorization(control);
    if (login.empty())
        return;
    if (credentials::loginIsFor(m_route, control))
        request.setHeaderField("Authorization", login.c_str());
    else if (request.getHeader().valueOf("Authorization") == login) // left there when it went to the login's host
        request.getHeader().removeField("Authorization");
}

bool HttpClient::readResponse(HttpControl& control, const HttpRequest& request, HttpResult& result, DataBuffer& body,
                              LogBase& log) {
    ResponseReader reader(channel(), control.maxResponseSize, log);
    if (!receiveHead(reader, result, log))
        return false;
    if (result.head.getStatusCode() == 0) {
        closeConnection();
        return log.fail("Received unexpected HTTP response");
    }
    if (request.isHead()) {
        reader.expectNoBody();
        finishResponse(reader, result.head, log);
        return true;
    }
    const bool complete = reader.readBody(result.head, body);
    finishResponse(reader, result.head, log);
    if (complete) {
        StringBuffer path;
        request.getPathAnsi(path);
        credentials::saveCookies(result.head, m_route, path.getString(), control);
    }
    return complete;
}

} // namespace Zandrel
