/*
 * Converts IPv4 addresses between text and a number in host byte order through the C library,
 * whose `in_addr` holds network order.
 */
#include "platform/Ipv4.h"

#include <arpa/inet.h>

namespace Zandrel::platform {

std::optional<Ipv4Address> Ipv4Address::parse(std::string_view text) {
    // The system's reader would ignore whatever follows a blank.
    if (text.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string_view::npos)
        return std::nullopt;
    in_addr address{};
    if (::inet_aton(std::string(text).c_str(), &address) == 0)
        return std::nullopt;
    return Ipv4Address{ntohl(address.s_addr)};
}

std::string Ipv4Address::text() const {
    const in_addr address{htonl(value)};
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    return dotted;
}

} // namespace Zandrel::platform
