#pragma once

#include "platform/Bytes.h"
#include "platform/Ipv4.h"

#include <chrono>
#include <optional>
#include <utility>

namespace Zandrel::platform {

/// Why a socket operation failed, by the numbers that logs show. Any other reason keeps the system's own number.
enum class SocketError {
    None = 0,
    NoDescriptors = 10024,
    WouldBlock = 10035,
    InProgress = 10036,
    WrongProtocolType = 10041,
    ProtocolUnsupported = 10043,
    TypeUnsupported = 10044,
    FamilyUnsupported = 10047,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    Aborted = 10053,
    NoBuffers = 10055,
    TimedOut = 10060,
    Refused = 10061,
};

/// The calling thread's last error, as a socket's.
SocketError lastSocketError();

/// A TCP socket of IPv4 or IPv6, which closes itself, is not inherited by child programs, sends without delay and
/// raises no signal. Only `wait` and `accept` block: the others fail with `SocketError::WouldBlock` instead. Every
/// failure leaves its reason as the thread's last error. Every operation on a closed socket fails.
class Socket {
public:
    enum class Direction { Read, Write };
    enum class Readiness { Ready, TimedOut, Failed };

    static constexpr std::chrono::milliseconds kForever{-1};

    /// A closed socket.
    Socket() = default;
    Socket(Socket&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, kClosed)) {}
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { close(); }

    enum class Family { Ipv4, Ipv6 };

    /// A closed socket on failure. It connects to, or listens on, endpoints of its family only.
    [[nodiscard]] static Socket create(Family family = Family::Ipv4);

    bool isOpen() const { return m_descriptor != kClosed; }
    explicit operator bool() const { return isOpen(); }

    /// Leaves the last error alone.
    void close() noexcept;

    /// After `SocketError::WouldBlock` the attempt goes on: wait to write, then ask `finishConnect` how it ended.
    [[nodiscard]] bool connect(Endpoint peer);
    [[nodiscard]] bool finishConnect();

    [[nodiscard]] bool listen(Endpoint local, int backlog);

    /// Waits for the next connection. A closed socket on failure.
    [[nodiscard]] Socket accept();

    /// A connection that has ended or broken counts as ready: the next transfer tells which.
    [[nodiscard]] Readiness wait(Direction direction, std::chrono::milliseconds timeout) const;

    /// Gives how many of the bytes were taken.
    [[nodiscard]] std::optional<std::size_t> send(ByteView bytes);

    /// Gives how many bytes came: 0 when the peer has closed. `buffer` must not be empty.
    [[nodiscard]] std::optional<std::size_t> receive(ByteSpan buffer);

    std::optional<Endpoint> localEndpoint() const;

    /// Most systems allow this to privileged processes only.
    bool setDebugging(bool enabled);

private:
    static constexpr int kClosed = -1;

    /// Adopts a new descriptor, or the -1 of a failed call.
    explicit Socket(int descriptor);

    bool setOption(int level, int option, bool enabled);

    int m_descriptor = kClosed;
};

} // namespace Zandrel::platform
