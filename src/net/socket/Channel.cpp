#include "net/socket/Channel.h"

#include "platform/Clock.h"
#include "platform/Memory.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Zandrel {
namespace {

// One receive has room for at least this much: a whole TLS record, or a small response with its head.
constexpr std::size_t kReceiveSize = 16 * 1024;

// From this size on, sparing the copy is worth more than reading ahead.
constexpr std::size_t kDirectReadSize = 8 * 1024;

// A long body is received in pieces of this size. Most of its cost is that of touching new memory.
constexpr std::size_t kBulkReadSize = 512 * 1024;

ByteSpan limited(ByteSpan bytes, std::uint64_t limit) {
    return bytes.first(std::min<std::uint64_t>(bytes.size(), limit));
}

} // namespace

ReadStatus Channel::read(ByteSpan buffer, std::size_t& count, LogBase& log) {
    count = 0;
    if (buffered().empty() && !buffer.empty()) {
        if (buffer.size() >= kDirectReadSize)
            return receiveCounted(buffer, count, log);
        if (const ReadStatus status = fill(log); status != ReadStatus::Ok)
            return status;
    }
    const ByteView bytes = asBytes(take(buffer.size()));
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    count = bytes.size();
    return ReadStatus::Ok;
}

ReadStatus Channel::readExactly(std::uint64_t count, DataBuffer& out, LogBase& log) {
    const std::size_t start = out.getSize();
    ReadStatus status = ReadStatus::Ok;
    while (status == ReadStatus::Ok && out.getSize() - start < count)
        status = appendSome(count - (out.getSize() - start), out, log);
    return status;
}

ReadStatus Channel::readToClose(std::uint64_t limit, DataBuffer& out, LogBase& log) {
    const std::size_t start = out.getSize();
    while (out.getSize() - start <= limit) {
        const ReadStatus status = appendSome(UINT64_MAX, out, log);
        if (status != ReadStatus::Ok)
            return status == ReadStatus::Closed ? ReadStatus::Ok : status;
    }
    return ReadStatus::TooLong;
}

ReadStatus Channel::readLine(std::size_t limit, std::string_view& line, LogBase& log) {
    std::size_t end = 0;
    const ReadStatus status = findLineEnd(end, limit, log);
    line = take(status == ReadStatus::Ok ? end : 0);
    return status;
}

ReadStatus Channel::readHead(std::size_t limit, std::string_view& head, LogBase& log) {
    head = {};
    for (std::size_t end = 0;;) {
        const std::size_t start = end;
        if (const ReadStatus status = findLineEnd(end, limit, log); status != ReadStatus::Ok)
            return status;
        if (isEmptyLine(buffered().substr(start, end - start))) {
            head = take(end);
            return ReadStatus::Ok;
        }
    }
}

std::string_view Channel::take(std::size_t count) {
    const std::string_view bytes = buffered().substr(0, count);
    m_taken += bytes.size();
    return bytes;
}

ReadStatus Channel::fill(LogBase& log, std::size_t limit) {
    m_buffer.removeFront(static_cast<std::ptrdiff_t>(std::exchange(m_taken, 0)));
    std::size_t count = 0;
    const ReadStatus status = receiveCounted(limited(m_buffer.room(kReceiveSize), limit), count, log);
    m_buffer.commit(count);
    return status;
}

void Channel::discardBuffered() {
    m_buffer.clear();
    m_taken = 0;
}

void Channel::takeBufferedFrom(Channel& other) {
    m_buffer.takeFrom(other.m_buffer);
    m_taken = std::exchange(other.m_taken, 0);
}

std::uint32_t Channel::waitWithinDeadline(std::uint32_t milliseconds) const {
    if (m_deadline == 0)
        return milliseconds;
    const std::uint64_t now = platform::Clock::tickCount();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(milliseconds, m_deadline - std::min(now, m_deadline)));
}

bool Channel::isPastDeadline() const {
    return m_deadline != 0 && platform::Clock::tickCount() >= m_deadline;
}

bool Channel::failedByDeadline(LogBase& log) const {
    if (!isPastDeadline())
        return false;
    log.logError("The transfer has run past its deadline.");
    return true;
}

ReadStatus Channel::receiveCounted(ByteSpan buffer, std::size_t& count, LogBase& log) {
    const ReadStatus status = isPastDeadline() ? ReadStatus::TimedOut : receiveInto(buffer, count, log);
    if (status == ReadStatus::TimedOut)
        std::ignore = failedByDeadline(log);
    if (status != ReadStatus::Ok)
        count = 0;
    countReceived(count);
    return status;
}

ReadStatus Channel::appendSome(std::uint64_t limit, DataBuffer& out, LogBase& log) {
    limit = std::min<std::uint64_t>(limit, kBulkReadSize);
    const ByteSpan room = limited(out.room(std::min<std::uint64_t>(limit, kReceiveSize)), limit);
    if (room.size() == kBulkReadSize)
        platform::prepareForWriting(room);
    std::size_t count = 0;
    const ReadStatus status = read(room, count, log);
    out.commit(count);
    return status;
}

ReadStatus Channel::findLineEnd(std::size_t& position, std::size_t limit, LogBase& log) {
    for (;;) {
        const std::string_view allowed = buffered().substr(0, limit);
        if (const std::size_t found = allowed.find('\n', position); found != std::string_view::npos) {
            position = found + 1;
            return ReadStatus::Ok;
        }
        position = allowed.size();
        if (position == limit)
            return ReadStatus::TooLong;
        if (const ReadStatus status = fill(log); status != ReadStatus::Ok)
            return status;
    }
}

} // namespace Zandrel
