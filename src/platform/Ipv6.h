#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel::platform {

struct Ipv6Address {
    std::array<std::uint8_t, 16> bytes{}; ///< in the order in which they go on the wire
    std::uint32_t zone = 0;               ///< the index of the interface to reach a link-local address by; 0 for any

    /// Reads the text form of an address, an IPv4 tail included, without brackets or a zone. Nothing for any other
    /// text.
    static std::optional<Ipv6Address> parse(std::string_view text);

    /// Reads an address in the brackets in which a URL writes it, as in "[::1]", with any zone: "[fe80::1%25eth0]", as
    /// RFC 6874 writes it, or "[fe80::1%eth0]". The zone is the name or the number of an interface, and is dropped when
    /// no interface has it. Nothing for any other text.
    static std::optional<Ipv6Address> parseBracketed(std::string_view text);

    /// The shortest text, in lower case, as RFC 5952 writes it, without the zone: the form that a Host field and a
    /// certificate hold, since a zone means something to this machine alone.
    std::string text() const;

    /// `text` in brackets, with the zone, as a URL writes it.
    std::string bracketed() const;

    bool operator==(const Ipv6Address&) const = default;
};

} // namespace Zandrel::platform
