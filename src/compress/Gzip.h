#pragma once

#include "compress/GzipMembers.h"

#include <cstdint>

namespace Zandrel {

class DataBuffer;
class LogBase;

/// Decodes gzip data (RFC 1952) in memory: every member, each checked against its trailer, as `GzipMembers` says.
class Gzip {
public:
    /// Replaces the content of `output`. Logs the size of the compressed data, from the first member's to the input's
    /// end less a trailer, and after a success that of the plain data of all the members. Fails, with one error in the
    /// log, when the first header is wrong or fails its CRC, the compressed data are damaged or cut off, or a trailer
    /// is missing or does not match; `output` may then hold the start of the data. Decoding also stops, and fails as
    /// too large, before `output` would grow beyond `maxSize`. A wrong first header is undecodable too, so that a
    /// caller may take such data for something else than gzip.
    [[nodiscard]] static GzipMembers::Result decode(const DataBuffer& input, DataBuffer& output, LogBase& log,
                                                    std::uint64_t maxSize = UINT64_MAX);

    /// Whether `decode` decoded.
    [[nodiscard]] static bool unGzip(const DataBuffer& input, DataBuffer& output, LogBase& log,
                                     std::uint64_t maxSize = UINT64_MAX);

    /// The same for the content of a file. The path is ANSI.
    [[nodiscard]] static bool unGzipData(const char* path, DataBuffer& output, LogBase& log);
};

} // namespace Zandrel
