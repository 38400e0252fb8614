/*
 * Converts between bytes and UTF-16 through stored tables, in which a 0 entry means that there is
 * no counterpart. Decoding fetches the page's byte table and takes a single-byte or a pair-aware
 * loop according to that table, while encoding looks each unit up in the reverse table. The loops
 * stop at the first item without an entry and report how much they read and wrote, so the caller
 * can treat that item and resume behind it.
 */
#include "charset/EncodingTable.h"

#include "charset/CodePageTables.h"
#include "charset/CodePages.h"

#include <algorithm>
#include <array>
#include <functional>

namespace Zandrel {
namespace {

using Progress = EncodingBase::Progress;

/// The pages in which an undefined byte is taken for the first of two.
constexpr std::array kLeadBytePages = {codepage::kShiftJis, codepage::kGbk,   codepage::kUnifiedHangul, codepage::kBig5,
                                       codepage::kEucJp,    codepage::kEucCn, codepage::kEucKr};

Progress decodeSingleByte(const UnicodeLookup& table, ByteView bytes, char16_t* units) {
    std::size_t at = 0;
    for (; at < bytes.size(); ++at) {
        // A 0 entry marks an undefined byte, except for byte 0 itself, which really is U+0000.
        const char16_t unit = table.units[bytes[at]];
        if (unit == 0 && bytes[at] != 0)
            break;
        units[at] = unit;
    }
    return {at, at};
}

/// Lead bytes are not known by their range: two bytes are one character exactly when the table holds them.
Progress decodeMultiByte(const UnicodeLookup& table, ByteView bytes, std::size_t limit, char16_t* units) {
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < limit) {
        const std::uint8_t byte = bytes[read];
        // The pair is tried first, and a byte whose pair is not in the table can still be read
        // alone. The second byte may lie at or past `limit`, so `read` can end at `limit` + 1.
        const bool mayLead = byte >= 0x80 && read + 1 < bytes.size();
        if (const char16_t unit = mayLead ? table.unitOfPair(byte, bytes[read + 1]) : u'\0'; unit != 0) {
            units[written++] = unit;
            read += 2;
        } else if (table.units[byte] != 0 || byte == 0) {
            units[written++] = table.units[byte];
            read += 1;
        } else {
            break;
        }
    }
    return {read, written};
}

// Both digit blocks start at a multiple of 16, so the low four bits are the digit's value: U+0667
// and U+06F7 both give '7'.
char16_t withAsciiDigits(char16_t unit) {
    const bool isArabicIndicDigit = (unit >= 0x0660 && unit <= 0x0669) || (unit >= 0x06F0 && unit <= 0x06F9);
    return isArabicIndicDigit ? static_cast<char16_t>(u'0' + (unit & 0xF)) : unit;
}

template <class Fold>
Progress encodeWithTable(const CodeLookup& table, std::u16string_view units, std::uint8_t* bytes, Fold fold) {
    std::size_t read = 0;
    std::size_t written = 0;
    for (; read < units.size(); ++read) {
        const std::uint16_t code = table.codes[fold(units[read])];
        // The test looks at the unit before folding; only U+0000 may have code 0.
        if (code == 0 && units[read] != 0)
            break;
        // The size of the code decides its length: 0x41 is written as one byte, 0x82A0 as 82 and
        // then A0.
        if (code > 0xFF)
            bytes[written++] = static_cast<std::uint8_t>(code >> 8);
        bytes[written++] = static_cast<std::uint8_t>(code);
    }
    return {read, written};
}

} // namespace

bool EncodingTable::supports(int codePage) {
    return codePage != codepage::kHz && CodePageTables::hasTables(codePage);
}

Progress EncodingTable::decode(ByteView bytes, std::size_t limit, char16_t* units) const {
    const UnicodeLookup& table = *CodePageTables::loadToUnicodeTable(m_codePage);
    if (table.isMultiByte())
        return decodeMultiByte(table, bytes, limit, units);
    // No character here spans two bytes, so the input can simply be cut at `limit`, which must not
    // exceed its size.
    return decodeSingleByte(table, bytes.first(limit), units);
}

Progress EncodingTable::encode(std::u16string_view units, std::uint8_t* bytes) const {
    const CodeLookup& table = *CodePageTables::loadFromUnicodeTable(m_codePage);
    if (m_codePage == codepage::kIsoArabic || m_codePage == codepage::kWindowsArabic)
        return encodeWithTable(table, units, bytes, withAsciiDigits);
    return encodeWithTable(table, units, bytes, std::identity());
}

std::size_t EncodingTable::invalidLength(ByteView bytes) const {
    // This goes by the page alone, not by the bytes: on a listed page two bytes count as one bad
    // character, or one if no more is left.
    const bool hasLeadBytes = std::ranges::find(kLeadBytePages, m_codePage) != kLeadBytePages.end();
    return hasLeadBytes && bytes.size() >= 2 ? 2 : 1;
}

} // namespace Zandrel
