#pragma once

#include <cstdint>

namespace Zandrel {

class DataBuffer;
class LogBase;

/// Decodes gzip data (RFC 1952) in memory. Only the first member is read, and its trailer is not verified.
class Gzip {
public:
    /// Replaces the content of `output`. False, with one error in the log, when the header is wrong or the compressed
    /// data is damaged or cut off; `output` may then hold the start of the data. Decoding also stops, and fails, as
    /// soon as `output` is larger than `maxSize`.
    [[nodiscard]] static bool unGzip(const DataBuffer& input, DataBuffer& output, LogBase& log,
                                     std::uint64_t maxSize = UINT64_MAX);

    /// The same for the content of a file. The path is ANSI.
    [[nodiscard]] static bool unGzipData(const char* path, DataBuffer& output, LogBase& log);
};

} // namespace Zandrel
