#include "platform/Ipv6.h"

#include <arpa/inet.h>

#include <cstring>

namespace Zandrel::platform {

std::optional<Ipv6Address> Ipv6Address::parse(std::string_view text) {
    in6_addr address{};
    if (text.find('\0') != std::string_view::npos || ::inet_pton(AF_INET6, std::string(text).c_str(), &address) != 1)
        return std::nullopt;
    Ipv6Address parsed;
    std::memcpy(parsed.bytes.data(), &address, parsed.bytes.size());
    return parsed;
}

std::optional<Ipv6Address> Ipv6Address::parseBracketed(std::string_view text) {
    if (text.size() < 2 || !text.starts_with('[') || !text.ends_with(']'))
        return std::nullopt;
    return parse(text.substr(1, text.size() - 2));
}

std::string Ipv6Address::text() const {
    in6_addr address{};
    std::memcpy(&address, bytes.data(), bytes.size());
    char written[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &address, written, sizeof written);
    return written;
}

} // namespace Zandrel::platform
