#pragma once

#include "base/DataBuffer.h"
#include "compress/InflateInput.h"
#include "foundation/XString.h"

#include <cstdint>

namespace Zandrel {

class DataSink;
class DataSource;
class LogBase;

/// What a gzip member's header holds besides its fixed fields.
struct GzipHeader {
    std::uint32_t modTime = 0; ///< seconds since 1970, 0 for none
    DataBuffer extraData;
    XString name; ///< ANSI in the member
    XString comment;
};

/// Reads a member's header from its first byte on, a byte at a time so that the source stops where the deflate data
/// begin. False, with the story in the log, when it is not a header that can be decoded, is cut short, or fails its
/// own CRC.
[[nodiscard]] bool readGzipHeader(DataSource& source, GzipHeader& header, LogBase& log);

/// Decodes gzip data (RFC 1952) from the deflate data of the first member, whose header the caller has read, to the
/// end, as one stream: every member in turn, each checked against its trailer's CRC-32 and length. Zero bytes after the
/// last member are ignored; other bytes there are ignored with a line in the log. The log is borrowed.
class GzipMembers {
public:
    enum class Result {
        Decoded,
        Undecodable, ///< the first member's deflate data are damaged, or the sink refused a write
        Damaged,     ///< data are cut short, a trailer does not match, or a later member cannot be decoded
        TooLarge,    ///< the plain data would pass the bound of an in-memory decode (`Gzip::decode`)
    };

    /// Borrows the bytes, which must last until `decode` returns.
    GzipMembers(ByteView data, LogBase& log) : m_input(data), m_log(log) {}

    /// Reads the source to its end, up to 64 KB at a time. A failed read is a damaged member.
    GzipMembers(DataSource& source, LogBase& log) : m_input(source), m_log(log) {}

    /// Writes the plain data to `sink`, which must take 32,768 bytes at a time. The log says why a member is
    /// damaged, except for the deflate data of the first, which the caller names. To be called once.
    [[nodiscard]] Result decode(DataSink& sink);

private:
    enum class Next { Member, End, Fault };

    bool checkTrailer(std::uint32_t crc, std::uint64_t size);
    Next findNextMember();
    void skipTrailingBytes(ByteView start);

    InflateInput m_input;
    LogBase& m_log;
};

} // namespace Zandrel
