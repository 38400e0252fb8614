#pragma once

#include "platform/Ipv4.h"

#include <optional>
#include <string>
#include <vector>

namespace Zandrel::platform {

/// The answer to a look-up. It has failed when there is no address.
struct HostEntry {
    std::string officialName;
    std::vector<Ipv4Address> addresses;

    /// The failure says nothing about the name, as when no name server answers.
    bool temporaryFailure = false;

    bool found() const { return !addresses.empty(); }
};

/// Host names and their IPv4 addresses.
class Resolver {
public:
    /// What stands behind the resolver: the system, unless a test supplies its own.
    class Source {
    public:
        virtual ~Source() = default;
        virtual HostEntry lookUp(const std::string& name) = 0;
        virtual std::optional<std::string> nameOf(Ipv4Address address) = 0;
    };

    /// Makes the calling thread use `source`, which is borrowed; null means the system. Gives the previous one.
    static Source* exchangeSource(Source* source);

    static HostEntry lookUp(const std::string& name);

    /// Nothing when the address has no name.
    static std::optional<std::string> nameOf(Ipv4Address address);

    /// What this machine calls itself; empty when that is unknown.
    static std::string machineName();
};

} // namespace Zandrel::platform
