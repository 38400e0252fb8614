#include "platform/Resolver.h"

#include "platform/internal/SocketAddress.h"

#include <netdb.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace Zandrel::platform {
namespace {

bool meansNoSuchHost(int error) {
    return error == EAI_NONAME || error == EAI_NODATA || error == EAI_ADDRFAMILY;
}

class SystemSource final : public Resolver::Source {
public:
    HostEntry lookUp(const std::string& name) override {
        addrinfo wanted{};
        wanted.ai_family = AF_INET;
        wanted.ai_socktype = SOCK_STREAM;
        wanted.ai_flags = AI_CANONNAME;

        HostEntry entry;
        addrinfo* first = nullptr;
        if (const int error = ::getaddrinfo(name.c_str(), nullptr, &wanted, &first)) {
            entry.temporaryFailure = !meansNoSuchHost(error);
            return entry;
        }
        const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(first, ::freeaddrinfo);
        entry.officialName = first->ai_canonname ? first->ai_canonname : name;
        for (const addrinfo* item = first; item; item = item->ai_next)
            entry.addresses.push_back(SocketAddress(*item->ai_addr).endpoint().address);
        return entry;
    }

    std::optional<std::string> nameOf(Ipv4Address address) override {
        SocketAddress subject(Endpoint{address});
        char name[NI_MAXHOST] = {};
        if (::getnameinfo(subject.get(), subject.size(), name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
            return std::nullopt;
        return name;
    }
};

thread_local Resolver::Source* suppliedSource = nullptr;

Resolver::Source& currentSource() {
    static SystemSource system;
    return suppliedSource ? *suppliedSource : system;
}

} // namespace

Resolver::Source* Resolver::exchangeSource(Source* source) {
    return std::exchange(suppliedSource, source);
}

HostEntry Resolver::lookUp(const std::string& name) {
    return currentSource().lookUp(name);
}

std::optional<std::string> Resolver::nameOf(Ipv4Address address) {
    return currentSource().nameOf(address);
}

std::string Resolver::machineName() {
    char name[NI_MAXHOST] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

} // namespace Zandrel::platform
