#include "compress/Gzip.h"

#include "base/DataBuffer.h"
#include "base/DataSink.h"
#include "base/LogBase.h"
#include "base/ZipCRC.h"
#include "compress/GzipFormat.h"
#include "platform/Endian.h"

#include <algorithm>

namespace Zandrel {
namespace {

/// The trailer's size is only a claim, so no more than this is reserved on its word.
constexpr std::size_t kMaxSizeHint = 16 << 20;

/// Appends to a buffer. The write that takes it past the limit is kept, so that the owner can tell, and fails.
class LimitedSink final : public DataSink {
public:
    LimitedSink(DataBuffer& target, std::uint64_t limit) : m_target(target), m_limit(limit) {}

    bool isPastLimit() const { return m_pastLimit; }

    /// A write that would pass the limit is refused whole, so that the buffer never grows beyond it.
    bool writeSink(ByteView data) override {
        m_pastLimit = m_pastLimit || m_target.getSize() + data.size() > m_limit;
        if (!m_pastLimit)
            m_target.append(data);
        return !m_pastLimit;
    }

    bool getFreeSpace(std::size_t& room) const override {
        room = kAmpleRoom;
        return true;
    }

private:
    DataBuffer& m_target;
    std::uint64_t m_limit;
    bool m_pastLimit = false;
};

/// Something must follow every field, so skipping all that is left is an overrun too.
bool skip(ByteView& rest, std::size_t count) {
    if (count >= rest.size())
        return false;
    rest = rest.subspan(count);
    return true;
}

bool skipCounted(ByteView& rest) {
    const std::uint8_t* length = rest.data();
    return skip(rest, sizeof(std::uint16_t)) && skip(rest, loadLittle<std::uint16_t>(length));
}

bool skipTerminated(ByteView& rest) {
    return skip(rest, std::find(rest.begin(), rest.end(), 0) - rest.begin() + 1);
}

bool skipOptionalFields(std::uint8_t flags, ByteView& rest) {
    if ((flags & gzip::kHasExtra) && !skipCounted(rest))
        return false;
    if ((flags & gzip::kHasName) && !skipTerminated(rest))
        return false;
    return !(flags & gzip::kHasComment) || skipTerminated(rest);
}

/// `rest` follows the other fields of `member`.
bool skipHeaderCrc(ByteView member, ByteView& rest, LogBase& log) {
    const ByteView header = member.first(member.size() - rest.size());
    if (!skip(rest, sizeof(std::uint16_t)))
        return log.fail("Buffer would have been overrun");
    return gzip::checkHeaderCrc(ZipCRC::getCRC(header), loadLittle<std::uint16_t>(&member[header.size()]), log);
}

using Result = GzipMembers::Result;

/// `members` begins with the first member's deflate data; the last four bytes are a claim of the plain size, which may
/// be that of another member, or no size at all when other bytes follow the last member.
Result decodeMembers(ByteView members, std::uint64_t maxSize, DataBuffer& output, LogBase& log) {
    const auto claimedSize = loadLittle<std::uint32_t>(members.last<sizeof(std::uint32_t)>().data());
    log.logDataLong("CompressedSize", std::ssize(members) - std::ptrdiff_t{gzip::kTrailerSize});
    output.ensureCapacity(std::min<std::size_t>(claimedSize, kMaxSizeHint));

    LimitedSink sink(output, maxSize);
    const Result result = GzipMembers(members, log).decode(sink);
    if (result == Result::Decoded)
        log.logDataLong("UncompressedSize", static_cast<std::int64_t>(output.getSize()));
    if (result == Result::Undecodable && sink.isPastLimit()) {
        log.logError("Gzip data is too large");
        return Result::TooLarge;
    }
    if (result == Result::Undecodable)
        log.logError("Gzip data is damaged or incomplete");
    return result;
}

} // namespace

Result Gzip::decode(const DataBuffer& input, DataBuffer& output, LogBase& log, std::uint64_t maxSize) {
    output.clear();
    const ByteView member = input.view();
    if (member.size() < gzip::kHeaderSize) {
        log.logError("Gzip data too small");
        return Result::Undecodable;
    }
    if (!gzip::checkSignature(member.first<gzip::kHeaderSize>(), log))
        return Result::Undecodable;

    ByteView rest = member.subspan(gzip::kHeaderSize);
    const std::uint8_t flags = member[gzip::kFlagsOffset];
    if (!skipOptionalFields(flags, rest)) {
        log.logError("Buffer would have been overrun");
        return Result::Undecodable;
    }
    if ((flags & gzip::kHasHeaderCrc) && !skipHeaderCrc(member, rest, log))
        return Result::Undecodable;
    if (rest.size() < gzip::kTrailerSize) {
        log.logError("Not enough data for trailing CRC32 or ISIZE");
        return Result::Undecodable;
    }
    return decodeMembers(rest, maxSize, output, log);
}

bool Gzip::unGzip(const DataBuffer& input, DataBuffer& output, LogBase& log, std::uint64_t maxSize) {
    return decode(input, output, log, maxSize) == Result::Decoded;
}

bool Gzip::unGzipData(const char* path, DataBuffer& output, LogBase& log) {
    DataBuffer input;
    return input.loadFileAnsi(path, log) && unGzip(input, output, log);
}

} // namespace Zandrel
