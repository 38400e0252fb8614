#pragma once

#include <velmora/Export.h>

#include <memory>
#include <string>

namespace Zandrel {
class ClsBlogPing;
}

namespace Velmora {

/// Tells outside services that a blog has changed. Give them their hosts first: see `ServiceHosts`.
class VELMORA_API BlogPing {
public:
    /// Both services are switched off.
    BlogPing() noexcept;
    BlogPing(BlogPing&& other) noexcept;
    BlogPing& operator=(BlogPing&& other) noexcept;
    ~BlogPing();

    /// Pings the services that are switched on, and gives the number of those that accepted.
    int Ping(const std::string& url, const std::string& blogName) noexcept;

    /// Whether `Service::BlogSearchPing` is pinged. It goes first.
    bool get_Technorati() const noexcept;
    void put_Technorati(bool on) noexcept;

    /// Whether `Service::WeblogUpdatePing` is pinged.
    bool get_Weblogs() const noexcept;
    void put_Weblogs(bool on) noexcept;

private:
    std::unique_ptr<Zandrel::ClsBlogPing> m_ping;
};

} // namespace Velmora
