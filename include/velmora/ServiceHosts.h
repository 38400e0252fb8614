#pragma once

#include <velmora/Export.h>

#include <string>

namespace Velmora {

/// The outside services that the library calls without being given a URL.
enum class Service {
    AtomPublishing,   ///< where `Blogger` logs in; the only one that is reached over TLS
    BlogSearch,       ///< the queries of `Technorati`
    BlogSearchPing,   ///< the ping of `Technorati`, and that of `BlogPing` by the same name
    WeblogUpdatePing, ///< the Weblogs ping of `BlogPing`
    GetPing,          ///< a ping by a plain GET; this and the next two are switched on only through the core
    AggregatorPing,   ///< a ping that is relayed to many services
    FormPing,         ///< a ping by posting the feed's URL in a form
    SiteExplorer,     ///< the queries of `Yxplore`
    A9,               ///< this and the rest are the engines of `Search`
    AllTheWeb,
    Baidu,
    Google,
    HotBot,
    Msn,
    Teoma,
    Yahoo,
};

/// The host and port of each outside service, for the whole process. Any thread may call these members.
///
/// The search engines start at their well-known hosts. Every other service starts at a name under ".invalid", which
/// never resolves, so that no password, key or ping goes anywhere until the application has chosen a host.
class VELMORA_API ServiceHosts {
public:
    ServiceHosts() = delete;

    /// Later requests to the service go to `host`, a name or an IPv4 address. False, with nothing changed, when the
    /// host is empty or holds anything but ASCII letters, digits, `-`, `_` and `.`, or the port is not 1 to 65535.
    static bool SetHost(Service service, const std::string& host, int port) noexcept;

    /// The host to which the service's requests go.
    static std::string GetHost(Service service) noexcept;

    /// The port to which the service's requests go: at first 443 for `Service::AtomPublishing`, and 80 for the rest.
    static int GetPort(Service service) noexcept;

    /// Gives every service its first host and port again.
    static void Reset() noexcept;
};

} // namespace Velmora
