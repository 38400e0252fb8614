#pragma once

#include <cstdint>

namespace Zandrel {

class DataBuffer;

/// Whole buffers in our wrapped bzip2 form: the bytes E1 A7 94 B3, the plain length as 32 bits little-endian, then one
/// bzip2 stream. Empty data is an empty buffer. Both directions replace `out`, which may be `in`.
class ZandrelBzip2 {
public:
    /// False, with `out` empty, when the data is too long for the form (close to 4 GiB) or the library fails.
    [[nodiscard]] static bool compressBuffer(const DataBuffer& in, DataBuffer& out);

    /// False, with `out` untouched, when `in` lacks the prefix. False, with `out` empty, when the stream is damaged or
    /// gives over 20 bytes more than the stored length. That length is a limit only: no memory is reserved on its word.
    [[nodiscard]] static bool decompressBuffer(const DataBuffer& in, DataBuffer& out);

    /// The plain length that `in` states; 0 when it lacks the prefix.
    static std::uint32_t statedSize(const DataBuffer& in);

    /// Writes the wrapped form of the file `source` to the file `target` as program text.
    [[nodiscard]] static bool compressFileToSource(const char* source, const char* target);
};

} // namespace Zandrel
