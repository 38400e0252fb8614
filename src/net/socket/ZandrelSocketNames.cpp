#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "foundation/ZandrelUrl.h"
#include "net/socket/ZandrelSocket.h"

namespace Zandrel {
namespace {

using platform::HostEntry;
using platform::Ipv4Address;
using platform::Resolver;

constexpr std::string_view kLoopback = "127.0.0.1";

StringBuffer withoutStrayPunctuation(std::string name) {
    static constexpr ascii::ByteSet kStray(" \t\r\n'\"<>:/@?");
    std::erase_if(name, [](char c) { return kStray.contains(c); });
    StringBuffer cleaned(std::move(name));
    cleaned.toLowerCase();
    return cleaned;
}

// After a temporary failure the name may well exist, and another spelling could lead to the wrong host.
bool doesNotExist(const HostEntry& entry) {
    return !entry.found() && !entry.temporaryFailure;
}

} // namespace

HostEntry ZandrelSocket::lookupHost(const char* name) {
    const std::string given(viewOf(name));
    HostEntry entry = Resolver::lookUp(given);
    if (!doesNotExist(entry))
        return entry;

    StringBuffer cleaned = withoutStrayPunctuation(given);
    if (!cleaned.empty() && cleaned.getSize() != given.size())
        entry = Resolver::lookUp(cleaned.getString());
    if (doesNotExist(entry) && ZandrelUrl::addWwwPrefix(cleaned))
        entry = Resolver::lookUp(cleaned.getString());
    return entry;
}

HostEntry ZandrelSocket::addressesOf(const char* host) {
    std::string name(ascii::trim(viewOf(host)));
    if (name.empty() || ascii::equalsNoCase(name, "localhost"))
        name = kLoopback;
    if (const auto address = Ipv4Address::parse(name))
        return {name, {*address}};
    return lookupHost(name.c_str());
}

bool ZandrelSocket::canResolve(const char* host, int /*port*/) {
    return addressesOf(host).found();
}

bool ZandrelSocket::canResolveUrlHost(const char* url) {
    const UrlParts parts = ZandrelUrl::split(viewOf(url));
    return !parts.host.empty() && canResolve(parts.host.c_str(), parts.port);
}

bool ZandrelSocket::resolveAddress(const char* host, StringBuffer& out) {
    const HostEntry entry = addressesOf(host);
    if (entry.found())
        out.setString(entry.addresses.front().text());
    return entry.found();
}

bool ZandrelSocket::resolveAllAddresses(const char* host, ExtPtrArray<StringBuffer>& out) {
    const HostEntry entry = addressesOf(host);
    for (const Ipv4Address address : entry.addresses)
        out.emplace(address.text());
    return entry.found();
}

bool ZandrelSocket::getCanonicalHostName(const char* host, StringBuffer& out) {
    const HostEntry entry = lookupHost(host);
    if (entry.found())
        out.setString(entry.officialName);
    return entry.found();
}

bool ZandrelSocket::getLocalHostName(StringBuffer& out, LogBase& /*log*/) {
    const std::string name = Resolver::machineName();
    if (name.empty() || !getCanonicalHostName(name.c_str(), out))
        out.setString(name);
    return !out.empty();
}

bool ZandrelSocket::getLocalIpAddress(StringBuffer& out, LogBase& log) {
    StringBuffer name;
    return getLocalHostName(name, log) && resolveAddress(name.getString(), out);
}

bool ZandrelSocket::reverseLookup(const char* address, int /*port*/, StringBuffer& out) {
    const auto parsed = Ipv4Address::parse(viewOf(address));
    if (!parsed)
        return false;
    // A name server can answer with a name that poses as an address.
    if (const auto name = Resolver::nameOf(*parsed); name && !Ipv4Address::parse(*name))
        out.append(*name);
    return !out.empty();
}

} // namespace Zandrel
