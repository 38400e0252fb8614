#pragma once

#include "platform/Ipv6.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel::platform {

struct Ipv4Address {
    std::uint32_t value = 0; ///< 0x7F000001 is 127.0.0.1; 0 stands for every interface.

    /// Reads dotted text, the short, octal and hexadecimal forms included. Nothing for any other text.
    static std::optional<Ipv4Address> parse(std::string_view text);

    /// Four decimal numbers with dots between them.
    std::string text() const;

    bool operator==(const Ipv4Address&) const = default;
};

struct Endpoint {
    Ipv4Address address;
    std::uint16_t port = 0;
    std::optional<Ipv6Address> ipv6; ///< when set, the endpoint is this IPv6 address, and `address` is not used
};

} // namespace Zandrel::platform
