#pragma once

#include "clients/ServiceHosts.h"

#include <stdexcept>

namespace Zandrel::test {

/// Sends a service's requests to a port of this machine for as long as the object lives.
class ServiceAt {
public:
    ServiceAt(Service service, int port, std::string_view host = "127.0.0.1")
        : m_service(service), m_previous(ServiceHosts::get(service)) {
        if (!ServiceHosts::set(service, host, port))
            throw std::invalid_argument("not a host and port");
    }
    ServiceAt(const ServiceAt&) = delete;
    ServiceAt& operator=(const ServiceAt&) = delete;
    ~ServiceAt() { static_cast<void>(ServiceHosts::set(m_service, m_previous.host, m_previous.port)); }

private:
    Service m_service;
    ServiceHost m_previous;
};

} // namespace Zandrel::test
