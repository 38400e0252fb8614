#pragma once

#include "charset/EncodingBase.h"

namespace Zandrel {

class DataBuffer;

/// UTF-8, with one liberty: a surrogate by itself is read and written as three bytes, so that no UTF-16 text is lost.
class EncodingUtf8 final : public EncodingBase {
public:
    static constexpr int kIllegal = -1;
    static constexpr int kCutOff = -2;

    /// Reads the character at the start of `bytes`, which is not empty. Gives its length, `kIllegal` or `kCutOff`.
    static int decodeChar(ByteView bytes, char32_t& codePoint);

    /// Appends a value of at most 21 bits, and gives the number of bytes.
    static std::size_t encodeChar(char32_t codePoint, DataBuffer& out);

    Progress decode(ByteView bytes, std::size_t limit, char16_t* units) const override;
    Progress encode(std::u16string_view units, std::uint8_t* bytes) const override;
    std::size_t invalidLength(ByteView bytes) const override;
    bool isUtf8() const override { return true; }
};

} // namespace Zandrel
