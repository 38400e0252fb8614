#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

struct HttpControl;

/// The scheme, host and port: whom a login and the caller's own fields are meant for.
struct Origin {
    bool operator==(const Origin&) const = default;

    std::string host; ///< in lower case
    int port = 0;
    bool tls = false;
};

/// Where a connection leads. Two requests may share a connection only when their routes are equal.
struct Route {
    static constexpr int kHttpPort = 80;
    static constexpr int kHttpsPort = 443;

    /// By way of the proxy in `control`, if any. Port 0 is 80. Nothing for a port that cannot exist, or a host that is
    /// empty or holds a blank or a control byte.
    static std::optional<Route> to(std::string_view host, int port, bool tls, const HttpControl& control);

    bool viaProxy() const { return !proxyHost.empty(); }

    /// Of the server that the request is meant for, whether or not it goes by way of a proxy.
    Origin origin() const { return {host, port, tls}; }

    /// The value of a Host field: the host, with the port unless that is the scheme's usual one.
    std::string authority() const;

    bool operator==(const Route&) const = default;

    std::string host; ///< in lower case
    int port = kHttpPort;
    bool tls = false;
    std::string proxyHost;
    int proxyPort = 0;
};

} // namespace Zandrel
