/*
 * Decodes a run of gzip members as one stream and reads member headers from a byte source. For
 * each member, the deflate data are inflated through a sink that measures them, the trailer is
 * checked against that measure, and the bytes after it decide whether another turn follows. All
 * these steps draw on one shared input, so their order matters: each begins where the one before
 * stopped. A later member's header goes through the same reader as a header from a caller's
 * source, by way of an adapter that first replays bytes already taken.
 */
#include "compress/GzipMembers.h"

#include "base/DataSink.h"
#include "base/DataSource.h"
#include "base/LogBase.h"
#include "base/ZipCRC.h"
#include "compress/GzipFormat.h"
#include "compress/InflateState2.h"
#include "platform/Endian.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace Zandrel {
namespace {

std::optional<std::uint16_t> readUint16(DataSource& source) {
    std::array<std::uint8_t, sizeof(std::uint16_t)> bytes{};
    return source.readExactly(bytes) ? std::optional(loadLittle<std::uint16_t>(bytes.data())) : std::nullopt;
}

/// Byte by byte, since a source cannot take back what was read beyond the terminator.
bool readTerminated(DataSource& source, XString& out) {
    std::string text;
    std::array<std::uint8_t, 1> byte{};
    bool terminated = false;
    // The flag is tested before the read, so nothing after the zero is consumed and the next field
    // starts in the right place.
    while (!terminated && source.readExactly(byte)) {
        text += asText(byte);
        terminated = byte[0] == 0;
    }
    // The text includes the terminator, and `c_str` makes the result end at the first zero. A name
    // that is cut short is still stored, though the result is false.
    out.setFromAnsi(text.c_str());
    return terminated;
}

bool readExtraData(DataSource& source, DataBuffer& out, LogBase& log) {
    const std::optional<std::uint16_t> length = readUint16(source);
    if (!length)
        return log.fail("Failed to get extra length");
    out.appendWith(*length, [&](ByteSpan room) { return source.fill(room); });
    // Comparing the whole size works because `out` comes in empty; anything already in it would
    // make a good field fail.
    return out.getSize() == *length || log.fail("Failed to get extra data");
}

/// Passes on what a source delivers, and takes its CRC-32 for the check of a header.
class CrcTakingSource final : public DataSource {
public:
    explicit CrcTakingSource(DataSource& source) : m_source(source) {}

    std::uint32_t crc() const { return m_crc.endStream(); }

    bool readSource(ByteSpan buffer, std::size_t& got) override {
        const bool read = m_source.readSource(buffer, got);
        // Just the `got` bytes count, since the rest of the buffer was not delivered. The source
        // must therefore set `got` even when its read fails.
        m_crc.moreData(buffer.first(got));
        return read;
    }

    bool endOfStream() const override { return m_source.endOfStream(); }

private:
    DataSource& m_source;
    ZipCRC m_crc;
};

/// Passes the plain data on, and measures them for the trailer.
class MeasuringSink final : public DataSink {
public:
    explicit MeasuringSink(DataSink& target) : m_target(target) {}

    std::uint32_t crc() const { return m_crc.endStream(); }
    std::uint64_t size() const { return m_size; }
    bool wasRefused() const { return m_refused; }

    bool writeSink(ByteView data) override {
        m_crc.moreData(data);
        m_size += data.size();
        // The data are measured before they are offered, so a refused piece is counted too. That
        // does no harm, as `decode` returns on a refusal without looking at the trailer.
        m_refused = !m_target.writeSink(data);
        return !m_refused;
    }

    bool getFreeSpace(std::size_t& room) const override { return m_target.getFreeSpace(room); }

private:
    DataSink& m_target;
    ZipCRC m_crc;
    std::uint64_t m_size = 0;
    bool m_refused = false;
};

/// What follows a deflate stream, as a source, with the bytes already taken to look at it put back in front.
class BytesAfterStream final : public DataSource {
public:
    BytesAfterStream(ByteView taken, InflateInput& input) : m_taken(taken), m_input(input) {}

    // Serves the taken bytes first and fills what room is left from the input. With 10 bytes
    // taken, a read of 10 empties `m_taken`, and later reads come straight from the input.
    bool readSource(ByteSpan buffer, std::size_t& got) override {
        got = std::min(buffer.size(), m_taken.size());
        std::copy_n(m_taken.begin(), got, buffer.begin());
        m_taken = m_taken.subspan(got);
        got += m_input.readAligned(buffer.subspan(got));
        return got > 0;
    }

    // The end shows as a read that delivers nothing and returns false.
    bool endOfStream() const override { return false; }

private:
    ByteView m_taken;
    InflateInput& m_input;
};

} // namespace

bool readGzipHeader(DataSource& source, GzipHeader& header, LogBase& log) {
    CrcTakingSource measured(source);
    std::array<std::uint8_t, gzip::kHeaderSize> fixed{};
    if (!measured.readExactly(fixed))
        return log.fail("Failed to get gzip signature");
    if (!gzip::checkSignature(fixed, log))
        return false;

    // Replaces everything from an earlier use, which also gives `readExtraData` the empty buffer
    // it needs.
    header = GzipHeader{.modTime = loadLittle<std::uint32_t>(&fixed[gzip::kTimeOffset])};
    const std::uint8_t flags = fixed[gzip::kFlagsOffset];
    // No field has an offset, so each must be read in this order to find the next. Flags of 0x0A,
    // for example, mean a name up to its zero, then two bytes of CRC.
    if ((flags & gzip::kHasExtra) && !readExtraData(measured, header.extraData, log))
        return false;
    if ((flags & gzip::kHasName) && !readTerminated(measured, header.name))
        return log.fail("Failed to get filename");
    if ((flags & gzip::kHasComment) && !readTerminated(measured, header.comment))
        return log.fail("Failed to get comment");
    if (!(flags & gzip::kHasHeaderCrc))
        return true;
    // Read from `source` and not through `measured`, because the stored CRC does not cover itself.
    const std::optional<std::uint16_t> crc = readUint16(source);
    return crc ? gzip::checkHeaderCrc(measured.crc(), *crc, log) : log.fail("Failed to get CRC");
}

GzipMembers::Result GzipMembers::decode(DataSink& sink) {
    for (bool isFirst = true;; isFirst = false) {
        // New for each member, so that CRC and size start afresh, while the plain data of all
        // members go to the same sink.
        MeasuringSink measured(sink);
        if (!InflateState2(measured).inflateStream(m_input)) {
            // Asked first, so that a refusal gives `Undecodable` in any member and whatever the
            // state of the input. `Gzip::decode` relies on this to tell data that are too large.
            if (measured.wasRefused())
                return Result::Undecodable;
            // Deflate data that ran into the end of the input were cut short, whatever else they might have been.
            if (m_input.ranOut()) {
                m_log.logError("Gzip data are cut short");
                return Result::Damaged;
            }
            if (isFirst)
                return Result::Undecodable;
            m_log.logError("A later gzip member is damaged or incomplete");
            return Result::Damaged;
        }
        if (!checkTrailer(measured.crc(), measured.size()))
            return Result::Damaged;
        switch (findNextMember()) {
        case Next::Member: break;
        case Next::End: return Result::Decoded;
        case Next::Fault: return Result::Damaged;
        }
    }
}

/// As the trailer stores it, the length is the plain size modulo 2^32.
bool GzipMembers::checkTrailer(std::uint32_t crc, std::uint64_t size) {
    std::array<std::uint8_t, gzip::kTrailerSize> trailer{};
    if (m_input.readAligned(trailer) < trailer.size() || m_input.hadReadError())
        return m_log.fail("Gzip trailer is missing or cut short");
    if (loadLittle<std::uint32_t>(trailer.data()) != crc)
        return m_log.fail("Gzip data do not match the CRC-32 in their trailer");
    // For 5 GiB of plain data, 5,368,709,120 bytes, the cast leaves 1,073,741,824, which is what
    // the trailer must hold.
    return loadLittle<std::uint32_t>(&trailer[sizeof(std::uint32_t)]) == static_cast<std::uint32_t>(size) ||
           m_log.fail("Gzip data do not match the length in their trailer");
}

/// Another member begins with the magic bytes. Anything else is no member, and ends the data.
GzipMembers::Next GzipMembers::findNextMember() {
    std::array<std::uint8_t, gzip::kHeaderSize> start{};
    // The view covers just the bytes that came, so near the end of the input it may be shorter
    // than a header, or empty.
    const ByteView taken(start.data(), m_input.readAligned(start));
    if (taken.size() >= 2 && taken[0] == gzip::kId1 && taken[1] == gzip::kId2) {
        // The magic bytes belong to the header, so they are put back for the reader. It takes
        // exactly the fixed header first, which uses up `taken` and leaves the input at the
        // optional fields or the deflate data.
        BytesAfterStream source(taken, m_input);
        GzipHeader ignored;
        return readGzipHeader(source, ignored, m_log) ? Next::Member : Next::Fault;
    }
    // A lone 0x1F at the very end counts as a member cut short, whereas 0x1F before a byte other
    // than 0x8B is trailing data.
    if (taken.size() == 1 && taken[0] == gzip::kId1) {
        m_log.logError("Failed to get gzip signature");
        return Next::Fault;
    }
    // Reading on to the end comes before the error check, so that a read that fails among the
    // trailing bytes is noticed as well.
    skipTrailingBytes(taken);
    if (m_input.hadReadError()) {
        m_log.logError("Failed to read the gzip data to their end");
        return Next::Fault;
    }
    return Next::End;
}

/// Zeros are padding, as tapes and some writers leave.
void GzipMembers::skipTrailingBytes(ByteView start) {
    const auto isZero = [](ByteView bytes) {
        return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
    };
    // With no bytes at all this is true, so data that end right after a trailer log nothing.
    bool allZero = isZero(start);
    std::array<std::uint8_t, 4096> piece{};
    // Goes on after a byte that is not zero has been found, since the caller needs the input read
    // to its end.
    for (std::size_t got = 0; (got = m_input.readAligned(piece)) > 0;)
        allZero = allZero && isZero(ByteView(piece.data(), got));
    if (!allZero)
        m_log.logInfo("Ignored data that follow the last gzip member");
}

} // namespace Zandrel
