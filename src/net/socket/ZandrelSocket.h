#pragma once

#include "net/socket/Channel.h"
#include "platform/Resolver.h"
#include "platform/Socket.h"

#include <memory>

namespace Zandrel {

class DataSource;
class Output;
class ProgressMonitor;
class StringBuffer;

template <class T>
class ExtPtrArray;

/// A blocking IPv4 TCP socket with timeouts. All its reading operations share one buffer, so they can be mixed.
///
/// A `monitor` may be null. It is told of the bytes sent and delivered, and polled while waiting; an abort fails the
/// operation. An abort or a timeout leaves the socket open, and finding that the peer has gone closes it.
class ZandrelSocket final : public Channel {
public:
    ZandrelSocket() = default;
    explicit ZandrelSocket(platform::Socket accepted);

    /// This system's sockets need no preparation, so it always succeeds.
    static bool startup(LogBase& /*log*/) { return true; }

    // The connection

    /// Connects to the first address of `host`, or to the IPv6 address that it writes in brackets, as a URL does.
    /// `hostNotFound` tells that the name is known not to exist, so a temporary failure of the resolver leaves it
    /// false.
    [[nodiscard]] bool connect(const char* host, int port, LogBase& log, bool& hostNotFound);

    bool isConnected() const override { return m_connected; }
    void close() override;

    /// Moves the connection of `other` here, with its unread bytes and its timeouts. Always true.
    bool takeOver(ZandrelSocket& other);

    /// The longest silence of the peer. Brought within 1 to 5,000,000.
    void setReadTimeoutMs(std::uint64_t milliseconds);
    std::uint32_t getReadTimeoutMs() const { return m_readTimeoutMs; }

    /// A connect waits this long twice before it gives up; 0 leaves the limit to the system.
    void setConnectTimeoutSecs(std::uint32_t seconds) { m_connectTimeoutSecs = seconds; }
    std::uint32_t getConnectTimeoutSecs() const { return m_connectTimeoutSecs; }

    /// False only without a socket.
    bool setDebugOption(bool enabled);

    [[nodiscard]] bool getLocalAddress(StringBuffer& address, int& port) const;

    // Sending

    [[nodiscard]] bool waitWritable(std::uint32_t seconds, LogBase& log);
    [[nodiscard]] bool sendAll(ByteView bytes, LogBase& log) override;

    /// Unlike `sendAll`, these two fail when there is nothing to send.
    [[nodiscard]] bool sendBytes(ByteView bytes, LogBase& log, ProgressMonitor* monitor);
    [[nodiscard]] bool sendStringBuffer(const StringBuffer& text, LogBase& log, ProgressMonitor* monitor);

    /// Fails also when the source cannot be read to its end.
    [[nodiscard]] bool sendFromSource(DataSource& source, LogBase& log, ProgressMonitor* monitor);

    /// Whether the last send failed because the peer took nothing in time.
    bool lastErrorWouldBlock() const { return m_lastError == platform::SocketError::WouldBlock; }

    // Waiting. A socket is readable when bytes are waiting or the peer has closed.

    bool pollReadable() const;
    [[nodiscard]] bool waitReadable(std::uint32_t milliseconds, ProgressMonitor* monitor, bool& closed, LogBase& log);

    /// Polls the monitor every 200 ms, each time adding `progressStep` to it until `progressLimit` has been added.
    [[nodiscard]] bool waitForData(std::uint32_t milliseconds, LogBase& log, ProgressMonitor* monitor,
                                   std::uint32_t progressStep, std::uint32_t progressLimit);

    // Receiving. A `DataBuffer` is appended to.

    /// Delivers `size` bytes, as many as are at hand and fit.
    [[nodiscard]] bool receiveOnce(ByteSpan buffer, std::size_t& size, bool& timedOut, LogBase& log,
                                   ProgressMonitor* monitor);

    /// At most 20,000 bytes.
    [[nodiscard]] bool receiveSome(DataBuffer& out, LogBase& log, ProgressMonitor* monitor);

    [[nodiscard]] bool receiveExact(ByteSpan buffer, LogBase& log, ProgressMonitor* monitor);

    /// Exactly `count` bytes, which must be from 1 to 192 MB. A failure appends nothing.
    [[nodiscard]] bool receiveBytes(std::size_t count, DataBuffer& out, LogBase& log, ProgressMonitor* monitor);

    /// These read until the peer closes, falls silent or fails, and succeed when any bytes came.
    /// `readToClose` tells those endings apart.
    [[nodiscard]] bool receiveToEnd(DataBuffer& out, LogBase& log, ProgressMonitor* monitor);
    [[nodiscard]] bool receiveAll(std::size_t chunkSize, ProgressMonitor* monitor, DataBuffer& out, LogBase& log);
    [[nodiscard]] bool receiveToOutput(std::size_t chunkSize, ProgressMonitor* monitor, Output& out, LogBase& log);

    /// Replaces `out` with the text through the first `delimiter`, or with `onlyAtEnd` with all that has come once it
    /// ends with `delimiter`. After a timeout it gives what has come, and succeeds if that is anything.
    [[nodiscard]] bool receiveUntil(StringBuffer& out, const char* delimiter, std::size_t chunkSize, bool onlyAtEnd,
                                    LogBase& log, ProgressMonitor* monitor);

    /// Through the first empty line.
    [[nodiscard]] bool receiveHeaderBlock(DataBuffer& out, LogBase& log, ProgressMonitor* monitor);

    /// Through the first LF that comes first or follows a CR or a LF.
    [[nodiscard]] bool receiveCrlfLine(DataBuffer& out, LogBase& log, ProgressMonitor* monitor);

    /// Through the first LF, before which `addCr` supplies a missing CR.
    [[nodiscard]] bool receiveLine(DataBuffer& out, LogBase& log, ProgressMonitor* monitor, bool addCr);

    // Listening, on every interface

    [[nodiscard]] bool bindAndListen(int port, LogBase& log);
    [[nodiscard]] bool listenAnyPort(LogBase& log);

    /// Waits without a limit. Null on failure.
    std::unique_ptr<ZandrelSocket> acceptConnection(LogBase& log);

    // Names and addresses

    /// A name that does not exist is tried again without stray punctuation, and then, if it has two labels, after
    /// "www.".
    static platform::HostEntry lookupHost(const char* name);

    /// For these three an empty host is this machine.
    static bool canResolve(const char* host, int port);
    [[nodiscard]] static bool resolveAddress(const char* host, StringBuffer& out);
    [[nodiscard]] static bool resolveAllAddresses(const char* host, ExtPtrArray<StringBuffer>& out);

    static bool canResolveUrlHost(const char* url);
    [[nodiscard]] static bool getCanonicalHostName(const char* host, StringBuffer& out);
    [[nodiscard]] static bool getLocalHostName(StringBuffer& out, LogBase& log);
    [[nodiscard]] static bool getLocalIpAddress(StringBuffer& out, LogBase& log);

    /// Appends the name of a dotted address, if it has one. True when `out` is not empty afterwards.
    [[nodiscard]] static bool reverseLookup(const char* address, int port, StringBuffer& out);

private:
    ReadStatus receiveInto(ByteSpan buffer, std::size_t& count, LogBase& log) override;
    bool isQuiet() override { return !pollReadable(); }

    /// The addresses of a host as a caller wrote it, found without the resolver where that is possible.
    static platform::HostEntry addressesOf(const char* host);

    /// The endpoint to connect to; nothing, with the reason in the log, when there is none.
    static std::optional<platform::Endpoint> peerOf(const std::string& host, int port, LogBase& log,
                                                    bool& hostNotFound);

    bool createSocket(LogBase& log, platform::Socket::Family family = platform::Socket::Family::Ipv4);
    bool listenOn(int port, int backlog, LogBase& log);
    bool connectTo(platform::Endpoint peer, LogBase& log);
    bool awaitConnection(LogBase& log);

    /// Closes the socket but keeps the bytes that have come.
    void dropConnection();
    void notePeerClosed(LogBase& log);

    bool beginSending(LogBase& log);
    bool sendPieces(ByteView bytes, LogBase& log, ProgressMonitor* monitor);
    std::optional<std::size_t> sendSome(ByteView bytes);

    /// These wait for bytes beyond the buffered ones.
    bool waitForMore(std::uint32_t milliseconds, LogBase& log);
    bool waitInSlices(std::uint32_t milliseconds, LogBase& log, ProgressMonitor& monitor, std::uint32_t progressStep,
                      std::uint32_t progressLimit);
    ReadStatus awaitData(LogBase& log, ProgressMonitor* monitor);

    ReadStatus fillWatched(std::size_t limit, LogBase& log, ProgressMonitor* monitor);
    bool appendOnce(std::size_t limit, DataBuffer& out, LogBase& log, ProgressMonitor* monitor);

    platform::Socket m_socket;
    bool m_connected = false;
    bool m_likelyReadable = false; ///< the last receive filled its buffer, so the next need not wait first
    std::uint32_t m_readTimeoutMs = 30'000;
    std::uint32_t m_connectTimeoutSecs = 7;
    platform::SocketError m_lastError = platform::SocketError::None;
};

} // namespace Zandrel
