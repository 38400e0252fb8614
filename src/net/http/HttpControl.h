#pragma once

#include "base/StringBuffer.h"
#include "foundation/XString.h"
#include "net/cache/ClsCache2.h"
#include "net/cache/HttpCache.h"
#include "net/cookies/CookieMgr.h"
#include "net/http/Route.h"
#include "net/http/UserAgent.h"
#include "net/mime/MimeHeader.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Zandrel {

/// When responses are cached, and for how long.
struct CacheControl {
    bool useDnsMarks = true; ///< a host that the HTTP cache has marked unresolvable is not tried
    bool quietNegativeEntries = false;
    bool updateCache = true;
    bool fetchFromCache = true;
    bool ignoreNoCache = false;             ///< the resource cache stores even responses that forbid it
    std::uint32_t defaultFreshness = 10080; ///< in minutes, for a response that says nothing of its age
    std::uint32_t lastModifiedRule = 1;     ///< 1 lets a response live for a share of its age
    std::uint32_t lastModifiedFactor = 25;  ///< that share, in percent

    // Only stored and reported.
    bool spareFlag = false;
    std::uint32_t spare1 = 525600;
    std::uint32_t spare2 = 30;
};

/// The settings of one `HttpMan`, with its caches and cookies. Every layer of the client is handed them.
struct HttpControl {
    static constexpr int kCookieBuckets = 400;

    CacheControl cache;
    bool useHttpCache = false; ///< chooses between the two caches
    ClsCache2 resourceCache;
    HttpCache httpCache;

    // The head of a GET. The texts are sent as the bytes that they hold.
    bool sendHost = true;
    StringBuffer userAgent{UserAgent::forProduct("Zandrel/1.0.0")};
    StringBuffer referer;
    StringBuffer accept{"*/*"};
    StringBuffer connection{"Keep-Alive"};
    StringBuffer acceptCharset{"ISO-8859-1,utf-8;q=0.7,*;q=0.7"};
    StringBuffer acceptLanguage{"en-us,en;q=0.5"};
    MimeHeader extraHeaders;
    bool mimicIe = false;
    bool mimicFirefox = false;
    bool allowGzip = true;

    XString login;
    XString password;
    std::optional<Origin> loginOrigin; ///< the only one that is given a password that came from a URL

    StringBuffer proxyDomain; ///< empty for no proxy
    int proxyPort = 80;

    XString cookieDir; ///< empty for no cookies, or "memory" for `memoryCookies`
    CookieMgr::MemoryStore memoryCookies{kCookieBuckets};
    bool sendCookies = true;
    bool saveCookies = true;

    int maxUrlLen = 2000;
    std::uint32_t maxResponseSize = 0; ///< 0 for no limit
    std::uint32_t connectTimeout = 10; ///< in seconds
    std::uint32_t readTimeout = 20;    ///< in seconds
    std::uint32_t transferTimeout = 0; ///< in seconds, for the whole of one request; 0 for no limit
    bool followRedirects = true;

    /// The tick of `platform::Clock` by which the request under way must be over, connects, handshakes, redirects
    /// and retries included; 0 for none. `TransferDeadline` sets it; each connection takes it on as it is resumed or
    /// opened for the request.
    std::uint64_t deadline = 0;
};

/// Starts the whole deadline of a request, from the settings' `transferTimeout`, for as long as it lives. Make one
/// where a request begins, before anything connects. Within a request that is under way it changes nothing.
class [[nodiscard]] TransferDeadline {
public:
    explicit TransferDeadline(HttpControl& control) : m_control(control), m_starts(control.deadline == 0) {
        constexpr std::uint64_t kMillisecondsPerSecond = 1000;
        if (m_starts && control.transferTimeout != 0)
            control.deadline = platform::Clock::tickCount() + control.transferTimeout * kMillisecondsPerSecond;
    }
    TransferDeadline(const TransferDeadline&) = delete;
    TransferDeadline& operator=(const TransferDeadline&) = delete;
    ~TransferDeadline() {
        if (m_starts)
            m_control.deadline = 0;
    }

private:
    HttpControl& m_control;
    bool m_starts;
};

} // namespace Zandrel
