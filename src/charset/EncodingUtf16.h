#pragma once

#include "charset/EncodingBase.h"

namespace Zandrel {

/// UTF-16LE. Every unit is valid, so only an odd last byte cannot be decoded.
class EncodingUtf16 final : public EncodingBase {
public:
    Progress decode(ByteView bytes, std::size_t limit, char16_t* units) const override;
    Progress encode(std::u16string_view units, std::uint8_t* bytes) const override;
    std::size_t invalidLength(ByteView) const override { return 1; }
};

} // namespace Zandrel
