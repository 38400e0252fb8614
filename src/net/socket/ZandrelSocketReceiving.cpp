#include "base/Output.h"
#include "base/ProgressMonitor.h"
#include "base/StringBuffer.h"
#include "net/socket/ZandrelSocket.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::Socket;

constexpr std::size_t kBlockSize = 20'000;
constexpr std::size_t kMaxChunkSize = 1'000'000;
constexpr std::size_t kMaxExactSize = 192 * 1024 * 1024;
constexpr std::size_t kExactPieceSize = 2'200'000;

// A wait is cut into slices, between which a monitor can abort it.
constexpr std::uint32_t kLongestSliceMs = 200;
constexpr std::uint32_t kShortestSliceMs = 10;

bool pollAbort(ProgressMonitor* monitor) {
    if (!monitor)
        return false;
    monitor->heartbeat();
    return monitor->abortRequested();
}

void reportProgress(ProgressMonitor* monitor, std::size_t count) {
    if (monitor)
        monitor->consumeProgress(count);
}

std::size_t boundedChunk(std::size_t size) {
    return std::clamp<std::size_t>(size, 1, kMaxChunkSize);
}

/// The length of `text` through the delimiter, which ends nowhere in its first `searched` bytes; 0 without one.
std::size_t lengthThrough(std::string_view text, std::string_view delimiter, bool onlyAtEnd, std::size_t searched) {
    if (delimiter.empty())
        return 0;
    if (onlyAtEnd)
        return text.ends_with(delimiter) ? text.size() : 0;
    const std::size_t found = text.find(delimiter, searched - std::min(searched, delimiter.size()));
    return found == std::string_view::npos ? 0 : found + delimiter.size();
}

} // namespace

bool ZandrelSocket::pollReadable() const {
    return !buffered().empty() || m_socket.wait(Socket::Direction::Read, {}) == Socket::Readiness::Ready;
}

bool ZandrelSocket::waitReadable(std::uint32_t milliseconds, ProgressMonitor* monitor, bool& closed, LogBase& log) {
    closed = false;
    if (pollAbort(monitor))
        return false;
    if (!buffered().empty())
        return true;
    const bool readable = waitForMore(milliseconds, log);
    closed = !m_socket;
    return readable;
}

bool ZandrelSocket::waitForData(std::uint32_t milliseconds, LogBase& log, ProgressMonitor* monitor,
                                std::uint32_t progressStep, std::uint32_t progressLimit) {
    if (!buffered().empty())
        return !pollAbort(monitor);
    if (!monitor)
        return waitForMore(milliseconds, log);
    return waitInSlices(milliseconds, log, *monitor, progressStep, progressLimit);
}

bool ZandrelSocket::waitForMore(std::uint32_t milliseconds, LogBase& log) {
    const std::chrono::milliseconds timeout(std::max(milliseconds, 1U));
    const Socket::Readiness readiness = m_socket.wait(Socket::Direction::Read, timeout);
    if (readiness == Socket::Readiness::Failed && m_socket)
        notePeerClosed(log);
    return readiness == Socket::Readiness::Ready;
}

bool ZandrelSocket::waitInSlices(std::uint32_t milliseconds, LogBase& log, ProgressMonitor& monitor,
                                 std::uint32_t progressStep, std::uint32_t progressLimit) {
    std::uint64_t progress = 0;
    for (std::uint32_t left = milliseconds; left > 0 && m_socket; left -= std::min(left, kLongestSliceMs)) {
        if (progressStep != 0 && progress < progressLimit) {
            monitor.consumeProgress(progressStep);
            progress += progressStep;
        }
        if (pollAbort(&monitor))
            return false;
        if (waitForMore(std::clamp(left, kShortestSliceMs, kLongestSliceMs), log))
            return true;
    }
    return false;
}

void ZandrelSocket::notePeerClosed(LogBase& log) {
    log.logError("The peer has closed the socket (TCP) connection");
    dropConnection();
}

ReadStatus ZandrelSocket::awaitData(LogBase& log, ProgressMonitor* monitor) {
    if (!m_socket) {
        log.logError("This socket is not connected");
        return ReadStatus::Failed;
    }
    const std::uint32_t wait = waitWithinDeadline(m_readTimeoutMs);
    if (monitor ? waitInSlices(wait, log, *monitor, 0, 0) : waitForMore(wait, log))
        return ReadStatus::Ok;
    if (!m_socket || (monitor && monitor->abortRequested()))
        return ReadStatus::Failed;
    log.logError("WaitForData timed out.");
    return ReadStatus::TimedOut;
}

ReadStatus ZandrelSocket::receiveInto(ByteSpan buffer, std::size_t& count, LogBase& log) {
    std::optional<std::size_t> received;
    do {
        if (!std::exchange(m_likelyReadable, false)) {
            if (const ReadStatus status = awaitData(log, nullptr); status != ReadStatus::Ok)
                return status;
        }
        received = m_socket.receive(buffer);
    } while (!received && platform::lastSocketError() == platform::SocketError::WouldBlock);

    if (!received) {
        log.logError(platform::lastErrorText().c_str());
        log.logError("Failed to receive on the TCP socket");
        // The system reports a reset only once, after which it would pass for an orderly close.
        dropConnection();
        return ReadStatus::Failed;
    }
    if (*received == 0) {
        notePeerClosed(log);
        return ReadStatus::Closed;
    }
    count = *received;
    m_likelyReadable = count == buffer.size();
    return ReadStatus::Ok;
}

ReadStatus ZandrelSocket::fillWatched(std::size_t limit, LogBase& log, ProgressMonitor* monitor) {
    const ReadStatus status = monitor ? awaitData(log, monitor) : ReadStatus::Ok;
    return status == ReadStatus::Ok ? fill(log, limit) : status;
}

bool ZandrelSocket::receiveOnce(ByteSpan buffer, std::size_t& size, bool& timedOut, LogBase& log,
                                ProgressMonitor* monitor) {
    size = 0;
    ReadStatus status = pollAbort(monitor) ? ReadStatus::Failed : ReadStatus::Ok;
    if (status == ReadStatus::Ok && monitor && buffered().empty())
        status = awaitData(log, monitor);
    if (status == ReadStatus::Ok)
        status = read(buffer, size, log);
    timedOut = status == ReadStatus::TimedOut;
    if (status == ReadStatus::Ok)
        reportProgress(monitor, size);
    return status == ReadStatus::Ok;
}

bool ZandrelSocket::appendOnce(std::size_t limit, DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    std::size_t size = 0;
    bool timedOut = false;
    const bool received = receiveOnce(out.room(limit).first(limit), size, timedOut, log, monitor);
    out.commit(size);
    return received;
}

bool ZandrelSocket::receiveSome(DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    return appendOnce(kBlockSize, out, log, monitor);
}

bool ZandrelSocket::receiveExact(ByteSpan buffer, LogBase& log, ProgressMonitor* monitor) {
    bool timedOut = false;
    for (std::size_t size = 0; !buffer.empty(); buffer = buffer.subspan(size)) {
        if (!receiveOnce(buffer, size, timedOut, log, monitor))
            return false;
    }
    return true;
}

bool ZandrelSocket::receiveBytes(std::size_t count, DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    if (count == 0 || count > kMaxExactSize)
        return false;
    const std::size_t start = out.getSize();
    while (out.getSize() - start < count) {
        if (!appendOnce(std::min(count - (out.getSize() - start), kExactPieceSize), out, log, monitor)) {
            out.setSize(start);
            return false;
        }
    }
    return true;
}

bool ZandrelSocket::receiveToEnd(DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    return receiveAll(kBlockSize, monitor, out, log);
}

bool ZandrelSocket::receiveAll(std::size_t chunkSize, ProgressMonitor* monitor, DataBuffer& out, LogBase& log) {
    bool receivedAny = false;
    while (appendOnce(boundedChunk(chunkSize), out, log, monitor))
        receivedAny = true;
    return receivedAny;
}

bool ZandrelSocket::receiveToOutput(std::size_t chunkSize, ProgressMonitor* monitor, Output& out, LogBase& log) {
    bool receivedAny = false;
    for (DataBuffer chunk; appendOnce(boundedChunk(chunkSize), chunk, log, monitor); chunk.clear()) {
        if (!out.writeAll(chunk.view()))
            return log.fail("Failed to write the received data");
        receivedAny = true;
    }
    return receivedAny;
}

bool ZandrelSocket::receiveUntil(StringBuffer& out, const char* delimiter, std::size_t chunkSize, bool onlyAtEnd,
                                 LogBase& log, ProgressMonitor* monitor) {
    out.clear();
    if (pollAbort(monitor))
        return false;
    std::size_t length = lengthThrough(buffered(), viewOf(delimiter), onlyAtEnd, 0);
    for (bool timedOut = false; length == 0 && !timedOut;) {
        const std::size_t searched = buffered().size();
        const ReadStatus status = fillWatched(boundedChunk(chunkSize), log, monitor);
        if (pollAbort(monitor))
            return log.fail("Socket read aborted by application");
        if (status == ReadStatus::Closed)
            return log.fail("Socket is no longer readable");
        if (status == ReadStatus::Failed)
            return log.fail("Failed to read data from socket");
        timedOut = status == ReadStatus::TimedOut;
        length = timedOut ? searched : lengthThrough(buffered(), viewOf(delimiter), onlyAtEnd, searched);
    }
    out.setString(take(length));
    reportProgress(monitor, length);
    return length != 0;
}

bool ZandrelSocket::receiveHeaderBlock(DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    for (std::size_t start = out.getSize(); receiveLine(out, log, monitor, false); start = out.getSize()) {
        if (isEmptyLine(out.text().substr(start)))
            return true;
    }
    return false;
}

bool ZandrelSocket::receiveCrlfLine(DataBuffer& out, LogBase& log, ProgressMonitor* monitor) {
    for (std::size_t start = out.getSize(); receiveLine(out, log, monitor, false); start = out.getSize()) {
        const std::string_view line = out.text().substr(start);
        if (line == "\n" || line.ends_with("\r\n"))
            return true;
    }
    return false;
}

bool ZandrelSocket::receiveLine(DataBuffer& out, LogBase& log, ProgressMonitor* monitor, bool addCr) {
    for (bool ended = false; !ended;) {
        if (pollAbort(monitor) || (buffered().empty() && fillWatched(kBlockSize, log, monitor) != ReadStatus::Ok))
            return false;
        const std::size_t lineEnd = buffered().find('\n');
        ended = lineEnd != std::string_view::npos;
        const std::string_view piece = take(ended ? lineEnd + 1 : lineEnd);
        out.append(piece);
        reportProgress(monitor, piece.size());
    }
    if (addCr && !out.text().ends_with("\r\n")) {
        out.shorten(1);
        out.append("\r\n");
    }
    return true;
}

} // namespace Zandrel
