#include "clients/ServiceHosts.h"

#include "api/Boundary.h"

#include <velmora/ServiceHosts.h>

namespace Velmora {

namespace {

constexpr Zandrel::Service toCore(Service service) {
    return static_cast<Zandrel::Service>(service);
}

static_assert(toCore(Service::A9) == Zandrel::Service::A9 && toCore(Service::Yahoo) == Zandrel::Service::Yahoo);

} // namespace

bool ServiceHosts::SetHost(Service service, const std::string& host, int port) noexcept {
    return guarded([&] { return Zandrel::ServiceHosts::set(toCore(service), host, port); });
}

std::string ServiceHosts::GetHost(Service service) noexcept {
    return guarded([&] { return Zandrel::ServiceHosts::get(toCore(service)).host; });
}

int ServiceHosts::GetPort(Service service) noexcept {
    return guarded([&] { return Zandrel::ServiceHosts::get(toCore(service)).port; });
}

void ServiceHosts::Reset() noexcept {
    guarded(Zandrel::ServiceHosts::reset);
}

} // namespace Velmora
