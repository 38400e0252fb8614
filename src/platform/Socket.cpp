#include "platform/Socket.h"

#include "platform/internal/SocketAddress.h"

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace Zandrel::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kDescriptorFlags = SOCK_CLOEXEC | SOCK_NONBLOCK;

constexpr std::pair<int, SocketError> kNamedErrors[] = {
    {EAGAIN, SocketError::WouldBlock},
    {EINPROGRESS, SocketError::WouldBlock},
    {EALREADY, SocketError::InProgress},
    {EMFILE, SocketError::NoDescriptors},
    {ENFILE, SocketError::NoDescriptors},
    {EPROTOTYPE, SocketError::WrongProtocolType},
    {EPROTONOSUPPORT, SocketError::ProtocolUnsupported},
    {ESOCKTNOSUPPORT, SocketError::TypeUnsupported},
    {EAFNOSUPPORT, SocketError::FamilyUnsupported},
    {ENETDOWN, SocketError::NetworkDown},
    {ENETUNREACH, SocketError::NetworkUnreachable},
    {ECONNABORTED, SocketError::Aborted},
    {ENOBUFS, SocketError::NoBuffers},
    {ETIMEDOUT, SocketError::TimedOut},
    {ECONNREFUSED, SocketError::Refused},
};

// A call that never blocks is never interrupted either.
std::optional<std::size_t> countOf(ssize_t result) {
    if (result < 0)
        return std::nullopt;
    return static_cast<std::size_t>(result);
}

} // namespace

SocketError lastSocketError() {
    for (const auto& [code, error] : kNamedErrors) {
        if (code == errno)
            return error;
    }
    return SocketError{errno};
}

Socket::Socket(int descriptor) : m_descriptor(descriptor) {
    if (isOpen())
        setOption(IPPROTO_TCP, TCP_NODELAY, true);
}

Socket& Socket::operator=(Socket&& other) noexcept {
    Socket taken(std::move(other));
    std::swap(m_descriptor, taken.m_descriptor);
    return *this;
}

Socket Socket::create(Family family) {
    return Socket(::socket(family == Family::Ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | kDescriptorFlags, 0));
}

void Socket::close() noexcept {
    if (!isOpen())
        return;
    const int error = errno;
    ::close(std::exchange(m_descriptor, kClosed));
    errno = error;
}

bool Socket::connect(Endpoint peer) {
    SocketAddress address(peer);
    return ::connect(m_descriptor, address.get(), address.size()) == 0;
}

bool Socket::finishConnect() {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return false;
    errno = error;
    return error == 0;
}

bool Socket::listen(Endpoint local, int backlog) {
    // Without this, connections that have just ended would keep the port taken for a minute.
    setOption(SOL_SOCKET, SO_REUSEADDR, true);
    SocketAddress address(local);
    return ::bind(m_descriptor, address.get(), address.size()) == 0 && ::listen(m_descriptor, backlog) == 0;
}

Socket Socket::accept() {
    for (;;) {
        Socket accepted(::accept4(m_descriptor, nullptr, nullptr, kDescriptorFlags));
        if (accepted || errno != EAGAIN || wait(Direction::Read, kForever) != Readiness::Ready)
            return accepted;
    }
}

Socket::Readiness Socket::wait(Direction direction, milliseconds timeout) const {
    if (!isOpen()) {
        errno = EBADF;
        return Readiness::Failed;
    }
    pollfd watched{m_descriptor, direction == Direction::Read ? short{POLLIN} : short{POLLOUT}, 0};
    const auto deadline = steady_clock::now() + timeout;
    for (milliseconds left = timeout;;) {
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
        if (ready > 0)
            return Readiness::Ready;
        if (ready < 0 && errno != EINTR)
            return Readiness::Failed;
        if (timeout == kForever)
            continue;
        left = std::max(std::chrono::ceil<milliseconds>(deadline - steady_clock::now()), milliseconds::zero());
        if (ready == 0 && left == milliseconds::zero())
            return Readiness::TimedOut;
    }
}

std::optional<std::size_t> Socket::send(ByteView bytes) {
    return countOf(::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL));
}

std::optional<std::size_t> Socket::receive(ByteSpan buffer) {
    return countOf(::recv(m_descriptor, buffer.data(), buffer.size(), 0));
}

std::optional<Endpoint> Socket::localEndpoint() const {
    SocketAddress local;
    socklen_t size = SocketAddress::kRoom;
    if (::getsockname(m_descriptor, local.get(), &size) != 0)
        return std::nullopt;
    return local.endpoint();
}

bool Socket::setDebugging(bool enabled) {
    return setOption(SOL_SOCKET, SO_DEBUG, enabled);
}

bool Socket::setOption(int level, int option, bool enabled) {
    const int value = enabled ? 1 : 0;
    return ::setsockopt(m_descriptor, level, option, &value, sizeof value) == 0;
}

} // namespace Zandrel::platform
