#pragma once

#include "charset/EncodingBase.h"

namespace Zandrel {

/// A code page that is converted by its stored tables, each of which is loaded when its direction is first used.
class EncodingTable final : public EncodingBase {
public:
    static bool supports(int codePage);

    /// Only the codec of a supported page may be used.
    explicit EncodingTable(int codePage) : m_codePage(codePage) {}

    Progress decode(ByteView bytes, std::size_t limit, char16_t* units) const override;

    /// The ISO and Windows Arabic pages write Arabic-Indic digits as ASCII digits.
    Progress encode(std::u16string_view units, std::uint8_t* bytes) const override;

    std::size_t invalidLength(ByteView bytes) const override;

private:
    int m_codePage;
};

} // namespace Zandrel
