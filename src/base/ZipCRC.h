#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

/// The standard CRC-32 of zip and gzip, in one call or over a stream of pieces.
/// For a single step of its table, see `crcFolding::foldByte`.
class ZipCRC {
public:
    /// What data looks like.
    enum class Verdict : std::uint16_t { Text = 0, Binary = 1 };

    /// Starts again. A new object has already begun.
    void beginStream() { m_value = kInitialValue; }
    void moreData(ByteView data);

    /// The CRC of the pieces so far; more may follow.
    std::uint32_t endStream() const { return ~m_value; }

    /// The verdict is `Binary` when the bytes 0-6 and 128-255 number more than a quarter of the others.
    static std::uint32_t getCRC(ByteView data, Verdict* verdict = nullptr);

    /// The low `bitCount` bits of `value` in reverse order.
    static std::uint32_t reflect(std::uint32_t value, unsigned bitCount);

private:
    static constexpr std::uint32_t kInitialValue = 0xFFFFFFFF;

    std::uint32_t m_value = kInitialValue;
};

} // namespace Zandrel
