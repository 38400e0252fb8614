#pragma once

#include "base/DataBuffer.h"
#include "base/LogBase.h"

#include <cstdint>
#include <string_view>

namespace Zandrel {

/// How a read ended. The channel logs the reason for `Closed`, `TimedOut` and `Failed`.
enum class ReadStatus {
    Ok,
    Closed,   ///< the peer ended the stream in good order; under TLS, with a close notification
    TimedOut, ///< nothing came within the read timeout; the connection is still open
    Failed,   ///< the connection broke, or there is none
    TooLong,  ///< the caller's limit was passed
};

/// A connection's stream of bytes, plain or encrypted, with buffered reading.
/// Small reads share one receive; large ones go straight into the caller's memory.
/// The views that it hands out last until the next read or `close`.
class Channel {
public:
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    virtual ~Channel() = default;

    /// What is known without asking the system; see `isReusable`.
    virtual bool isConnected() const = 0;

    /// Ends the connection, if any, without waiting, and forgets the unread bytes.
    virtual void close() = 0;

    /// True when every byte went out, so also for none. A peer that takes nothing for the read timeout fails it.
    [[nodiscard]] virtual bool sendAll(ByteView bytes, LogBase& log) = 0;

    /// Whether an idle connection can carry another exchange: the peer has neither closed it nor sent anything that is
    /// still unread. Costs one system call, and never waits.
    [[nodiscard]] bool isReusable() { return isConnected() && buffered().empty() && isQuiet(); }

    /// Delivers `count` bytes: at least one when the result is `Ok` and `buffer` has room, and otherwise none.
    [[nodiscard]] ReadStatus read(ByteSpan buffer, std::size_t& count, LogBase& log);

    /// Appends `count` bytes, or as many as came before a failure. `out` grows with what arrives, whatever the count.
    [[nodiscard]] ReadStatus readExactly(std::uint64_t count, DataBuffer& out, LogBase& log);

    /// Appends all the rest. `Ok` only when the peer closes in good order after at most `limit` bytes.
    [[nodiscard]] ReadStatus readToClose(std::uint64_t limit, DataBuffer& out, LogBase& log);

    /// These take the bytes through the first LF, and through the first empty line, if those are at most `limit`.
    /// After a failure they have taken nothing, and `buffered` shows what came.
    [[nodiscard]] ReadStatus readLine(std::size_t limit, std::string_view& line, LogBase& log);
    [[nodiscard]] ReadStatus readHead(std::size_t limit, std::string_view& head, LogBase& log);

    /// Whether a line holds nothing but CRs and its LF.
    static bool isEmptyLine(std::string_view line) { return line.find_first_not_of("\r\n") == std::string_view::npos; }

    /// The bytes that have been received and not yet taken.
    std::string_view buffered() const { return m_buffer.text().substr(m_taken); }

    /// Takes the first `count` buffered bytes, or all if there are fewer.
    std::string_view take(std::size_t count);

    /// Adds at least one byte to the buffered ones, and at most `limit`, which must not be 0.
    [[nodiscard]] ReadStatus fill(LogBase& log, std::size_t limit = SIZE_MAX);

    /// From now on a receive that would begin at or after `tick` (of `platform::Clock::tickCount`) times out instead,
    /// and no wait, for data, for a connect or for room to send, lasts beyond it: a transfer as a whole cannot outlast
    /// it, however its peer trickles. The log tells when it ended one. 0 lifts the deadline.
    virtual void setDeadline(std::uint64_t tick) { m_deadline = tick; }

    /// All the bytes that have ever arrived, taken or not. Compare two readings to learn whether a peer answered.
    std::uint64_t bytesReceived() const { return m_received; }

protected:
    /// Waits up to the read timeout, then receives at least one byte into `buffer`, which is never empty.
    virtual ReadStatus receiveInto(ByteSpan buffer, std::size_t& count, LogBase& log) = 0;

    /// Whether a `receiveInto` would have to wait.
    virtual bool isQuiet() = 0;

    /// `milliseconds`, or less where the deadline comes first.
    std::uint32_t waitWithinDeadline(std::uint32_t milliseconds) const;

    bool isPastDeadline() const;

    /// Whether the deadline has passed, which the log then tells, once for each wait that it ended.
    [[nodiscard]] bool failedByDeadline(LogBase& log) const;

    /// For bytes that are received other than through `receiveInto`.
    void countReceived(std::size_t count) { m_received += count; }

    void discardBuffered();

    /// Replaces the buffered bytes with those of `other`, which is left with none.
    void takeBufferedFrom(Channel& other);

private:
    ReadStatus receiveCounted(ByteSpan buffer, std::size_t& count, LogBase& log);
    ReadStatus appendSome(std::uint64_t limit, DataBuffer& out, LogBase& log);

    /// Fills until there is a LF at or after `position`, and moves `position` just past it.
    ReadStatus findLineEnd(std::size_t& position, std::size_t limit, LogBase& log);

    DataBuffer m_buffer;
    std::size_t m_taken = 0; ///< how many bytes at the front of `m_buffer` are gone already
    std::uint64_t m_received = 0;
    std::uint64_t m_deadline = 0; ///< a tick of `platform::Clock`; 0 for none
};

} // namespace Zandrel
