#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

/// The outside services that the clients call without being given a URL. `Velmora::Service` has the same order.
enum class Service {
    AtomPublishing,
    BlogSearch,
    BlogSearchPing,
    WeblogUpdatePing,
    GetPing,
    AggregatorPing,
    FormPing,
    SiteExplorer,
    A9,
    AllTheWeb,
    Baidu,
    Google,
    HotBot,
    Msn,
    Teoma,
    Yahoo,
};

/// Where a service is reached.
struct ServiceHost {
    /// The host, followed by the port unless that is the scheme's own: the value of a Host field.
    std::string authority() const;

    /// Such as "http://host:8080/path?query". `target` begins with a slash.
    std::string url(std::string_view target) const;

    std::string host;
    int port = 0;
    bool tls = false;
};

/// The one table of the services' hosts, for the whole process. Any thread may use it.
class ServiceHosts {
public:
    /// A value that names no service has an empty host and port 0.
    static ServiceHost get(Service service);

    /// False, with nothing changed, unless `host` is a plain name or IPv4 address and `port` is 1 to 65535.
    [[nodiscard]] static bool set(Service service, std::string_view host, int port);

    /// Forgets what was set.
    static void reset();
};

} // namespace Zandrel
