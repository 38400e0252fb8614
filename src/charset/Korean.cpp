/*
 * Converts byte by byte with no table, since a two-byte character differs between the two forms
 * only in the high bit of both its bytes. Reading keeps a flag that the shift bytes set and clear;
 * writing leaves the shifts to a ShiftingWriter and puts the designator in front of its text.
 */
#include "charset/Korean.h"

#include "base/DataBuffer.h"
#include "charset/ShiftingWriter.h"

namespace Zandrel {
namespace {

constexpr std::string_view kDesignator = "\x1B$)C";
constexpr std::string_view kShiftOut = "\x0E";
constexpr std::string_view kShiftIn = "\x0F";
constexpr std::uint8_t kHighBit = 0x80;

bool isEucByte(std::uint8_t byte) {
    return byte >= 0xA1 && byte <= 0xFE;
}

/// In page 949, where 0x80 and 0xFF stand alone.
bool isLeadByte(std::uint8_t byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

void Korean::iso2022ToEuc(ByteView iso2022, DataBuffer& out) {
    std::string euc;
    bool shifted = false;
    for (std::string_view text = asText(iso2022); !text.empty();) {
        std::size_t length = 1;
        // The designator goes as a whole; of another escape sequence just the escape byte goes,
        // and what follows it is read as text.
        if (text.starts_with(kDesignator.front())) {
            length = text.starts_with(kDesignator) ? kDesignator.size() : 1;
        } else if (text.starts_with(kShiftOut) || text.starts_with(kShiftIn)) {
            shifted = text.starts_with(kShiftOut);
        } else if (!shifted) {
            euc += text.front();
        } else if (text.size() >= 2) {
            euc += static_cast<char>(text[0] + kHighBit);
            euc += static_cast<char>(text[1] + kHighBit);
            length = 2;
        }
        text.remove_prefix(length);
    }
    out.append(asBytes(euc));
}

bool Korean::eucToIso2022(ByteView euc, DataBuffer& out) {
    // Empty input gives empty output, without even the designator.
    if (euc.empty())
        return true;

    ShiftingWriter writer(kShiftOut, kShiftIn);
    bool complete = true;
    while (!euc.empty()) {
        const bool isPair = isLeadByte(euc[0]) && euc.size() >= 2;
        if (euc[0] < kHighBit)
            writer.writeSingle(euc[0]);
        else if (isPair && isEucByte(euc[0]) && isEucByte(euc[1]))
            writer.writeDouble(euc[0] ^ kHighBit, euc[1] ^ kHighBit);
        else
            complete = false;
        // A pair outside EUC-KR is dropped whole, so that a trail byte in the ASCII range is not
        // read as a character: 0x81 0x41 leaves no "A" behind.
        euc = euc.subspan(isPair ? 2 : 1);
    }
    out.append(asBytes(kDesignator));
    out.append(asBytes(writer.finish()));
    return complete;
}

} // namespace Zandrel
