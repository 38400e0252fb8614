#include "platform/Ipv6.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <charconv>
#include <cstring>

namespace Zandrel::platform {

namespace {

constexpr std::string_view kZoneMark = "%25";

/// The index of the interface that `zone` names, or numbers; 0 when there is none.
std::uint32_t interfaceOf(std::string_view zone) {
    if (zone.empty() || zone.find('\0') != std::string_view::npos)
        return 0;
    if (const std::uint32_t index = ::if_nametoindex(std::string(zone).c_str()); index != 0)
        return index;
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(zone.data(), zone.data() + zone.size(), number);
    std::array<char, IF_NAMESIZE> name{};
    const bool isNumber = error == std::errc() && end == zone.data() + zone.size();
    return isNumber && ::if_indextoname(number, name.data()) != nullptr ? number : 0;
}

} // namespace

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
    const std::string_view inside = text.substr(1, text.size() - 2);
    const std::size_t mark = inside.find('%');
    std::optional<Ipv6Address> address = parse(inside.substr(0, mark));
    if (!address || mark == std::string_view::npos)
        return address;
    // The zone is written after an escaped per cent sign, or often after a bare one. One that names no interface
    // leaves the address to the system, which needs none but for link-local addresses.
    std::string_view zone = inside.substr(mark);
    zone.remove_prefix(zone.starts_with(kZoneMark) ? kZoneMark.size() : 1);
    address->zone = interfaceOf(zone);
    return address;
}

std::string Ipv6Address::text() const {
    in6_addr address{};
    std::memcpy(&address, bytes.data(), bytes.size());
    char written[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &address, written, sizeof written);
    return written;
}

std::string Ipv6Address::bracketed() const {
    std::string out = '[' + text();
    std::array<char, IF_NAMESIZE> name{};
    if (zone != 0 && ::if_indextoname(zone, name.data()) != nullptr)
        out.append(kZoneMark).append(name.data());
    return out + ']';
}

} // namespace Zandrel::platform
