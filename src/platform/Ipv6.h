#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel::platform {

struct Ipv6Address {
    std::array<std::uint8_t, 16> bytes{}; ///< in the order in which they go on the wire

    /// Reads the text form of an address, an IPv4 tail included, without brackets or a zone. Nothing for any other
    /// text.
    static std::optional<Ipv6Address> parse(std::string_view text);

    /// Reads an address in the brackets in which a URL writes it, as in "[::1]". Nothing for any other text.
    static std::optional<Ipv6Address> parseBracketed(std::string_view text);

    /// The shortest text, in lower case, as RFC 5952 writes it.
    std::string text() const;

    bool operator==(const Ipv6Address&) const = default;
};

} // namespace Zandrel::platform
