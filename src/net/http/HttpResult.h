#pragma once

#include "net/http/HttpResponseHeader.h"

namespace Zandrel {

/// What a look-up in the cache found.
enum class CacheOutcome { None = 0, Found = 1, NegativeEntry = 2 };

/// The outcome of one request. After redirects it describes the last response.
struct HttpResult {
    void reset() { *this = {}; }

    /// Whether the last response points elsewhere, so that its body is not the resource that was asked for.
    bool endedOnRedirect() const { return head.getStatusCode() / 100 == 3 && head.getStatusCode() != 304; }

    bool redirected = false; ///< a 301 or 302 was met, followed or not
    std::string redirectUrl; ///< where the last of them pointed, less any password
    bool cachedRedirectFailed = false;
    CacheOutcome cacheOutcome = CacheOutcome::None;
    bool fromCache = false;   ///< the answer is a cached copy, fresh or confirmed by the server
    bool notWritable = false; ///< the connection turned out to be dead before the server answered
    HttpResponseHeader head;
};

} // namespace Zandrel
