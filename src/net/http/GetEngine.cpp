#include "net/http/GetEngine.h"

#include "base/Ascii.h"
#include "foundation/UriReference.h"
#include "net/http/Credentials.h"
#include "net/http/HttpClient.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpResult.h"
#include "net/http/ResponseReader.h"

namespace Zandrel {

namespace {

constexpr int kMaxRedirects = 4;
constexpr int kMaxRepeats = 5;
constexpr std::size_t kMaxLoggedHeadSize = 500;
constexpr int kNotModified = 304;

constexpr std::string_view kMediaEndings[] = {".asf", ".mp3", ".rm",  ".mpeg", ".mpg", ".avi", ".mov", ".mp4", ".wmv",
                                              ".pps", ".wma", ".wvx", ".wax",  ".asx", ".wms", ".wmz", ".wmd"};

bool isFollowedStatus(const HttpResponseHeader& head) {
    return head.getStatusCode() == 301 || head.getStatusCode() == 302;
}

/// Such as "mailto:me@example.com", which would otherwise be read as a host.
bool namesOtherScheme(std::string_view location) {
    const std::optional<std::string_view> scheme = UriReference::parse(location).scheme;
    return scheme && !ascii::equalsNoCase(*scheme, "http") && !ascii::equalsNoCase(*scheme, "https");
}

} // namespace

GetEngine::GetEngine(HttpClient& pooled, HttpControl& control, DataBuffer& body, HttpResult& result, LogBase& log)
    : m_pooled(pooled), m_control(control), m_body(body), m_result(result), m_log(log), m_cache(control, log),
      m_transfer(control) {}

bool GetEngine::isRefusedMediaUrl(std::string_view url) {
    return std::any_of(std::begin(kMediaEndings), std::end(kMediaEndings),
                       [url](std::string_view ending) { return ascii::endsWithNoCase(url, ending); });
}

std::string GetEngine::resolveRedirectUrl(std::string_view base, std::string_view location) {
    StringBuffer resolved;
    return ZandrelUrl::combineUrl(StringBuffer(base), StringBuffer(location), resolved) ? resolved.detachBuffer() : "";
}

// Before the network

bool GetEngine::doGet(const HttpUrl& url) {
    m_result.fromCache = false;
    m_result.cacheOutcome = CacheOutcome::None;
    m_result.head.clear();
    m_body.clear();

    if (url.isBlankPage()) {
        m_log.logInfo("Skipping about:blank");
        url.logAs("url", m_log);
        return true;
    }
    if (!isAcceptable(url))
        return false;
    std::optional<Route> route = url.route(m_control, m_log);
    if (!route)
        return false;

    // What was fetched under one login must not answer another, nor a request that has none.
    const bool credentialed = RequestHead::carriesCredentials(*route, m_control, m_recipient);
    CacheKey key = cacheKeyFor(url, *route);
    Request request{url, std::move(*route), std::move(key), credentialed};
    if (request.credentialed)
        m_log.logInfo("Not using the cache for a request that carries credentials.");
    std::optional<CachedResponse> cached;
    if (!request.credentialed)
        cached = m_cache.cacheLookup(request.key, m_result.cacheOutcome);
    if (cached && !cached->expired)
        return answerFromCache(request, *cached);
    request.stale = std::move(cached);
    return mayContact(request.route) && fetch(request) && actOnResponse(request);
}

bool GetEngine::isAcceptable(const HttpUrl& url) {
    if (isRefusedMediaUrl(url.text())) {
        m_log.logError("Does not support URLs with this file extension");
    } else if (std::ssize(url.text()) > m_control.maxUrlLen) {
        m_log.logError("URL is longer than the maximum allowed length.");
        m_log.logDataLong("maxUrlLen", m_control.maxUrlLen);
    } else {
        return true;
    }
    url.logAs("url", m_log);
    return false;
}

CacheKey GetEngine::cacheKeyFor(const HttpUrl& url, const Route& route) const {
    // Without a cache the key is never used, and the cookie store need not be read for it.
    if (!m_cache.isInUse())
        return CacheKey(url, {});
    return CacheKey(url, RequestHead::cookiesCarried(url, route, m_control, m_recipient));
}

bool GetEngine::answerFromCache(const Request& request, CachedResponse& cached) {
    m_result.head = std::move(cached.head);
    m_body = std::move(cached.body);
    m_result.fromCache = true;
    if (!isFollowedStatus(m_result.head))
        return true;
    credentials::saveCookies(m_result.head, request.route, request.url.parts().path.c_str(), m_control);
    m_result.cachedRedirectFailed = !followRedirect(request);
    return !m_result.cachedRedirectFailed;
}

bool GetEngine::mayContact(const Route& route) {
    if (route.tls && route.viaProxy())
        return m_log.fail("Proxies for SSL are not yet supported.");
    if (!m_cache.isMarkedUnresolvable(route.host))
        return true;
    m_log.logError("Domain name is marked as invalid in the cache.");
    m_log.logData("domain", route.host.c_str());
    return false;
}

// Getting a response

bool GetEngine::fetch(Request& request) {
    const auto attemptAfresh = [&] {
        HttpClient connection(request.route);
        return attemptWithRetry(connection, request);
    };
    Attempt outcome = request.route == m_pooled.route() ? attemptWithRetry(m_pooled, request) : attemptAfresh();
    const bool headWasUnreadable = outcome == Attempt::NotHttp;
    while (outcome == Attempt::NotHttp && m_depth < kMaxRepeats) {
        ++m_depth;
        outcome = attemptAfresh();
    }
    if (outcome == Attempt::Answered)
        return true;
    if ((outcome == Attempt::NoHead || headWasUnreadable) && !request.credentialed)
        m_cache.storeNegativeEntry(request.key, m_result.head, m_body);
    return false;
}

GetEngine::Attempt GetEngine::attemptWithRetry(HttpClient& connection, Request& request) {
    if (!connection.resume(m_control) && !connect(connection))
        return Attempt::Failed;
    const Attempt outcome = attempt(connection, request);
    if (!m_result.notWritable || std::exchange(m_retried, true))
        return outcome;
    return reconnect(connection) ? attempt(connection, request) : Attempt::Failed;
}

GetEngine::Attempt GetEngine::attempt(HttpClient& connection, Request& request) {
    const RequestHead head(request.url, request.route, m_control, m_recipient,
                           request.stale ? request.stale->validators : Validators());
    request.conditional = head.isConditional();
    if (!connection.awaitWritable(m_result, m_log) || !connection.send(asBytes(head.text()), m_result, m_log))
        return Attempt::Failed;

    ResponseReader reader(connection.channel(), m_control.maxResponseSize, m_log);
    if (!connection.receiveHead(reader, m_result, m_log))
        return Attempt::NoHead;
    if (m_result.head.getStatusCode() == 0) {
        m_log.logError("Invalid response header received");
        m_log.logData("received", std::string(reader.headText().substr(0, kMaxLoggedHeadSize)).c_str());
        connection.closeConnection();
        return Attempt::NotHttp;
    }
    const bool complete = reader.readBody(m_result.head, m_body);
    connection.finishResponse(reader, m_result.head, m_log);
    if (complete)
        return Attempt::Answered;
    m_log.logError("Failed to fetch response data.");
    return Attempt::Failed;
}

bool GetEngine::connect(HttpClient& connection) {
    const Route& route = connection.route();
    m_log.logData(route.viaProxy() ? "proxyDomain" : "httpServer",
                  (route.viaProxy() ? route.proxyHost : route.host).c_str());
    m_log.logDataLong("port", route.viaProxy() ? route.proxyPort : route.port);
    if (route.tls)
        m_log.logInfo("Using HTTPS.");

    bool hostNotFound = false;
    const bool connected = connection.connectSocket(m_control, m_log, hostNotFound);
    m_cache.updateDnsMark(route.host, hostNotFound);
    if (connected)
        return true;
    if (route.viaProxy())
        return m_log.fail("Failed to connect to proxy server");

    // A further full stop tells the pooled connection from one that was made for this request.
    const bool pooled = &connection == &m_pooled;
    m_log.logError(pooled ? "Failed to connect to HTTP server." : "Failed to connect to HTTP server");
    if (hostNotFound)
        m_log.logError(pooled ? "Domain name lookup failed.." : "Domain name lookup failed.");
    return false;
}

bool GetEngine::reconnect(HttpClient& connection) {
    m_log.logError("Socket not writeable, re-opening connection with HTTP server");
    bool hostNotFound = false;
    const bool connected = connection.openConnection(m_control, m_log, hostNotFound);
    m_cache.updateDnsMark(connection.route().host, hostNotFound);
    m_log.logError(connected ? "New connection established, re-trying GET" : "Unable to connect to HTTP server.");
    return connected;
}

// After a response

bool GetEngine::actOnResponse(Request& request) {
    if (!credentials::saveCookies(m_result.head, request.route, request.url.parts().path.c_str(), m_control) &&
        !request.credentialed)
        m_cache.cacheStore(request.key, m_result.head, m_body);
    if (isFollowedStatus(m_result.head))
        return followRedirect(request);
    if (m_result.head.getStatusCode() != kNotModified || !request.conditional || !request.stale)
        return true;
    m_cache.renew(request.key, request.stale->head);
    return answerFromCache(request, *request.stale);
}

bool GetEngine::followRedirect(const Request& request) {
    if (m_depth >= kMaxRedirects)
        return m_log.fail("Aborted to avoid infinite redirects.");
    const HttpUrl location(m_result.head.fields().valueOf("Location"));
    if (location.text().empty())
        return m_log.fail("Got 301/302 redirect, but no new location.");
    location.logAs("redirectUrl", m_log);

    const HttpUrl next(resolveRedirectUrl(request.url.text(), location.text()));
    if (next.text().empty() || (m_control.followRedirects && namesOtherScheme(location.text()))) {
        m_log.logError("Failed to construct new URL");
        location.logAs("location", m_log);
        request.url.logAs("url", m_log);
        return false;
    }
    m_result.redirected = true;
    m_result.redirectUrl = ZandrelUrl::withoutPassword(next.text());
    if (!m_control.followRedirects)
        return true;

    if (next.origin() != request.route.origin())
        m_recipient = RequestHead::Recipient::Stranger;
    ++m_depth;
    if (doGet(next))
        return true;
    if (!request.credentialed)
        m_cache.storeNegativeEntry(request.key, m_result.head, m_body);
    return false;
}

} // namespace Zandrel
