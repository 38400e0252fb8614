#pragma once

#include "charset/EncodingBase.h"

namespace Zandrel {

/// GB18030 (page 54936), which has a code for every Unicode code point: its one- and two-byte codes are page 936's,
/// with the departures that `Gb18030Tables.h` lists, and every other code point takes four bytes. Single 0x80 and
/// 0xFF are no characters. The tables of page 936 are loaded on first use.
class EncodingGb18030 final : public EncodingBase {
public:
    static constexpr std::size_t kFourByteLength = 4;

    Progress decode(ByteView bytes, std::size_t limit, char16_t* units) const override;

    /// A surrogate without its partner cannot be written.
    Progress encode(std::u16string_view units, std::uint8_t* bytes) const override;

    /// A BMP character without a shorter code takes four bytes.
    std::size_t maxBytesPerUnit() const override { return kFourByteLength; }

    /// Four bytes of the form of a four-byte code, two of the form of a two-byte code, else one.
    std::size_t invalidLength(ByteView bytes) const override;
};

} // namespace Zandrel
