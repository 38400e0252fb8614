#include "net/http/Route.h"

#include "base/Ascii.h"
#include "net/http/HttpControl.h"
#include "platform/Ipv6.h"

namespace Zandrel {

std::optional<Route> Route::to(std::string_view host, int port, bool tls, const HttpControl& control) {
    const bool isPrintable = std::all_of(host.begin(), host.end(), [](unsigned char c) { return c > ' '; });
    if (host.empty() || !isPrintable || port < 0 || port > UINT16_MAX)
        return std::nullopt;

    Route route;
    route.host = ascii::lowerCased(host);
    route.port = port == 0 ? kHttpPort : port;
    route.tls = tls;
    route.proxyHost = control.proxyDomain.text();
    route.proxyPort = route.viaProxy() ? control.proxyPort : 0;
    return route;
}

std::string Route::authority() const {
    // The zone of an IPv6 address names an interface of this machine, which is nothing to the server.
    const std::optional<platform::Ipv6Address> address = platform::Ipv6Address::parseBracketed(host);
    const std::string name = address ? '[' + address->text() + ']' : host;
    return port == (tls ? kHttpsPort : kHttpPort) ? name : name + ':' + std::to_string(port);
}

} // namespace Zandrel
