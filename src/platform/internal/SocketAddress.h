#pragma once

#include "platform/Ipv4.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace Zandrel::platform {

/// An endpoint of either family in the form that the system's calls read and write.
class SocketAddress {
public:
    explicit SocketAddress(const Endpoint& endpoint = {}) {
        if (endpoint.ipv6) {
            m_address.v6.sin6_family = AF_INET6;
            std::memcpy(&m_address.v6.sin6_addr, endpoint.ipv6->bytes.data(), endpoint.ipv6->bytes.size());
            m_address.v6.sin6_port = htons(endpoint.port);
            m_address.v6.sin6_scope_id = endpoint.ipv6->zone;
            m_size = sizeof m_address.v6;
        } else {
            m_address.v4.sin_family = AF_INET;
            m_address.v4.sin_addr.s_addr = htonl(endpoint.address.value);
            m_address.v4.sin_port = htons(endpoint.port);
        }
    }

    /// `address` must be of the IPv4 family.
    explicit SocketAddress(const sockaddr& address) : m_address{.v4 = reinterpret_cast<const sockaddr_in&>(address)} {}

    sockaddr* get() { return &m_address.any; }

    /// Of the family that the address holds. Room for either, when the system is to fill it.
    socklen_t size() const { return m_size; }
    static constexpr socklen_t kRoom = sizeof(sockaddr_in6);

    Endpoint endpoint() const {
        if (m_address.any.sa_family != AF_INET6)
            return {{ntohl(m_address.v4.sin_addr.s_addr)}, ntohs(m_address.v4.sin_port)};
        Ipv6Address address;
        std::memcpy(address.bytes.data(), &m_address.v6.sin6_addr, address.bytes.size());
        address.zone = m_address.v6.sin6_scope_id;
        return {{}, ntohs(m_address.v6.sin6_port), address};
    }

private:
    union {
        sockaddr any;
        sockaddr_in v4;
        sockaddr_in6 v6;
    } m_address{};
    socklen_t m_size = sizeof(sockaddr_in);
};

} // namespace Zandrel::platform
