#pragma once

#include "foundation/ZandrelUrl.h"
#include "net/http/Route.h"

namespace Zandrel {

class LogBase;

/// A URL that is about to be requested.
class HttpUrl {
public:
    explicit HttpUrl(std::string_view text);

    /// As it was given, less the blanks and control bytes around it, password included. It is the key in the caches.
    const std::string& text() const { return m_text; }
    const UrlParts& parts() const { return m_parts; }
    bool isHttps() const;
    bool isFtp() const;

    /// "about:blank", which is empty.
    bool isBlankPage() const;

    /// That of the route that a request for the URL takes.
    Origin origin() const;

    /// False, with the reason in the log, for a port that cannot be, brackets that hold no IPv6 address, or a scheme
    /// other than http and https. A proxy also fetches ftp URLs.
    [[nodiscard]] bool isRequestable(bool viaProxy, LogBase& log) const;

    /// Nothing, with the reason in the log, when the URL names no host and port that can be reached.
    std::optional<Route> route(const HttpControl& control, LogBase& log) const;

    /// What stands between the verb and the version in a request that takes `route`: the path and the query, with every
    /// byte that is not printable ASCII escaped, and no fragment. A proxy is given the origin in front.
    std::string requestTarget(const Route& route) const;

    /// Logs the URL without its password.
    void logAs(const char* tag, LogBase& log) const;

private:
    std::string m_text;
    UrlParts m_parts;
};

} // namespace Zandrel
