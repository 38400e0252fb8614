#pragma once

#include "net/http/HttpControl.h"
#include "net/http/HttpUrl.h"
#include "net/http/RequestHead.h"
#include "net/http/ResponseCache.h"

namespace Zandrel {

class HttpClient;
struct HttpResult;

/// One GET, from the caller's URL to the last response: the cache, the request, its repetitions and the redirects.
class GetEngine {
public:
    /// Everything is borrowed. `pooled` leads to the caller's URL, and is left open for later requests; any other
    /// route gets a connection that lasts for one request.
    GetEngine(HttpClient& pooled, HttpControl& control, DataBuffer& body, HttpResult& result, LogBase& log);

    /// True when a whole response came, whatever its status. An engine serves one GET.
    [[nodiscard]] bool doGet(const HttpUrl& url);

    static bool isRefusedMediaUrl(std::string_view url);

    /// The URL that a Location field names when it is met at `base`; empty when there is none.
    static std::string resolveRedirectUrl(std::string_view base, std::string_view location);

private:
    /// One of the requests that a GET is made of.
    struct Request {
        const HttpUrl& url;
        Route route;
        CacheKey key;                        ///< what both caches file its response under
        bool credentialed = false;           ///< it carries a login or an Authorization field: no cache serves it
        std::optional<CachedResponse> stale; ///< the copy that the server is asked to confirm
        bool conditional = false;            ///< whether it was asked
    };

    enum class Attempt { Answered, Failed, NoHead, NotHttp };

    bool isAcceptable(const HttpUrl& url);
    CacheKey cacheKeyFor(const HttpUrl& url, const Route& route) const;
    bool answerFromCache(const Request& request, CachedResponse& cached);
    bool mayContact(const Route& route);

    bool fetch(Request& request);
    Attempt attemptWithRetry(HttpClient& connection, Request& request);
    Attempt attempt(HttpClient& connection, Request& request);
    bool connect(HttpClient& connection);
    bool reconnect(HttpClient& connection);

    bool actOnResponse(Request& request);
    bool followRedirect(const Request& request);

    HttpClient& m_pooled;
    HttpControl& m_control;
    DataBuffer& m_body;
    HttpResult& m_result;
    LogBase& m_log;
    ResponseCache m_cache;
    TransferDeadline m_transfer; ///< for all of the GET, from its start: connects, redirects and retries included

    int m_depth = 0; ///< the redirects followed and the requests repeated for want of a readable head
    bool m_retried = false;
    RequestHead::Recipient m_recipient = RequestHead::Recipient::Trusted;
};

} // namespace Zandrel
