#pragma once

#include "platform/Ipv4.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Zandrel::platform {

/// An endpoint in the form that the system's calls read and write.
class SocketAddress {
public:
    static constexpr socklen_t kSize = sizeof(sockaddr_in);

    explicit SocketAddress(Endpoint endpoint = {}) {
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(endpoint.address.value);
        m_address.sin_port = htons(endpoint.port);
    }

    /// `address` must be of the IPv4 family.
    explicit SocketAddress(const sockaddr& address) : m_address(reinterpret_cast<const sockaddr_in&>(address)) {}

    sockaddr* get() { return reinterpret_cast<sockaddr*>(&m_address); }
    Endpoint endpoint() const { return {{ntohl(m_address.sin_addr.s_addr)}, ntohs(m_address.sin_port)}; }

private:
    sockaddr_in m_address{};
};

} // namespace Zandrel::platform
