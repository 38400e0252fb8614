#include "charset/EncodingGb18030.h"

#include "charset/CodePageTables.h"
#include "charset/CodePages.h"
#include "charset/Gb18030Tables.h"
#include "charset/Utf16.h"

#include <algorithm>
#include <memory>

namespace Zandrel {
namespace {

using Progress = EncodingBase::Progress;
using gb18030::FourByteRun;

constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::size_t kFourByteLength = EncodingGb18030::kFourByteLength;
// A four-byte code is a lead byte, a digit, a lead byte and a digit; a two-byte code is a lead byte and a trail byte.
constexpr std::uint8_t kFirstLead = 0x81;
constexpr std::uint8_t kLastLead = 0xFE;
constexpr std::uint8_t kFirstDigit = '0';
constexpr std::uint8_t kLastDigit = '9';
constexpr std::uint8_t kFirstTrail = 0x40;
constexpr std::uint8_t kNoTrail = 0x7F;
constexpr std::uint32_t kDigits = kLastDigit - kFirstDigit + 1;
constexpr std::uint32_t kLeadValues = kLastLead - kFirstLead + 1;
constexpr char32_t kLastCodePoint = 0x10FFFF;

/// Page 936's tables, with GB18030's departures applied.
struct TwoByteTables {
    UnicodeLookup reads;
    CodeLookup writes; ///< 0 for a unit that takes four bytes
};

/// Built on first use and kept, as the tables of page 936 are, so that text still converts while the process ends.
const TwoByteTables& twoByteTables() {
    static const TwoByteTables* const tables = [] {
        auto built = std::make_unique<TwoByteTables>();
        built->reads = *CodePageTables::loadToUnicodeTable(codepage::kGbk);
        built->writes = *CodePageTables::loadFromUnicodeTable(codepage::kGbk);
        for (const auto& [code, unit] : gb18030::kReadings)
            (code <= 0xFF ? built->reads.units[code] : built->reads.pairUnits[code]) = unit;
        for (const auto& [unit, code] : gb18030::kWritings)
            built->writes.codes[unit] = code;
        return built.release();
    }();
    return *tables;
}

bool isLeadValue(std::uint8_t byte) {
    return byte >= kFirstLead && byte <= kLastLead;
}

bool isDigitValue(std::uint8_t byte) {
    return byte >= kFirstDigit && byte <= kLastDigit;
}

bool hasFourByteForm(ByteView bytes) {
    return bytes.size() >= kFourByteLength && isLeadValue(bytes[0]) && isDigitValue(bytes[1]) &&
           isLeadValue(bytes[2]) && isDigitValue(bytes[3]);
}

bool hasTwoByteForm(ByteView bytes) {
    return bytes.size() >= 2 && isLeadValue(bytes[0]) && bytes[1] >= kFirstTrail && bytes[1] <= kLastLead &&
           bytes[1] != kNoTrail;
}

std::uint32_t placeOf(ByteView code) {
    const std::uint32_t high = (code[0] - kFirstLead) * kDigits + (code[1] - kFirstDigit);
    return (high * kLeadValues + (code[2] - kFirstLead)) * kDigits + (code[3] - kFirstDigit);
}

void writeFourBytes(std::uint32_t place, std::uint8_t* bytes) {
    bytes[3] = static_cast<std::uint8_t>(kFirstDigit + place % kDigits);
    place /= kDigits;
    bytes[2] = static_cast<std::uint8_t>(kFirstLead + place % kLeadValues);
    place /= kLeadValues;
    bytes[1] = static_cast<std::uint8_t>(kFirstDigit + place % kDigits);
    bytes[0] = static_cast<std::uint8_t>(kFirstLead + place / kDigits);
}

/// The code point of a four-byte code; 0 for a place that holds none.
char32_t codePointAt(std::uint32_t place) {
    if (place < gb18030::kBmpFourByteCount) {
        const auto next = std::ranges::upper_bound(gb18030::kFourByteRuns, place, {}, &FourByteRun::firstPlace);
        const FourByteRun& run = *std::prev(next);
        return run.firstUnit + (place - run.firstPlace);
    }
    const char32_t codePoint = utf16::kFirstPaired + (place - gb18030::kFirstSupplementaryPlace);
    return place >= gb18030::kFirstSupplementaryPlace && codePoint <= kLastCodePoint ? codePoint : 0;
}

/// The place of a BMP unit that has no shorter code.
std::uint32_t placeOfUnit(char16_t unit) {
    const auto next = std::ranges::upper_bound(gb18030::kFourByteRuns, unit, {}, &FourByteRun::firstUnit);
    const FourByteRun& run = *std::prev(next);
    return run.firstPlace + (unit - run.firstUnit);
}

bool isSurrogate(char16_t unit) {
    return utf16::isHighSurrogate(unit) || utf16::isLowSurrogate(unit);
}

} // namespace

Progress EncodingGb18030::decode(ByteView bytes, std::size_t limit, char16_t* units) const {
    const UnicodeLookup& reads = twoByteTables().reads;
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < limit) {
        const ByteView rest = bytes.subspan(read);
        if (rest[0] < kAsciiEnd) {
            units[written++] = rest[0];
            read += 1;
        } else if (hasFourByteForm(rest)) {
            const char32_t codePoint = codePointAt(placeOf(rest));
            if (codePoint == 0)
                break;
            written += utf16::encode(codePoint, units + written);
            read += kFourByteLength;
        } else if (const char16_t unit = hasTwoByteForm(rest) ? reads.unitOfPair(rest[0], rest[1]) : u'\0'; unit != 0) {
            units[written++] = unit;
            read += 2;
        } else if (reads.units[rest[0]] != 0) {
            units[written++] = reads.units[rest[0]];
            read += 1;
        } else {
            break;
        }
    }
    return {read, written};
}

Progress EncodingGb18030::encode(std::u16string_view units, std::uint8_t* bytes) const {
    const CodeLookup& writes = twoByteTables().writes;
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < units.size()) {
        const char16_t unit = units[read];
        if (const std::uint16_t code = writes.codes[unit]; code != 0 || unit == 0) {
            if (code > 0xFF)
                bytes[written++] = static_cast<std::uint8_t>(code >> 8);
            bytes[written++] = static_cast<std::uint8_t>(code);
            read += 1;
        } else if (!isSurrogate(unit)) {
            writeFourBytes(placeOfUnit(unit), bytes + written);
            written += kFourByteLength;
            read += 1;
        } else if (utf16::characterLength(units.substr(read)) == 2) {
            const char32_t codePoint = utf16::combine(unit, units[read + 1]);
            writeFourBytes(gb18030::kFirstSupplementaryPlace + (codePoint - utf16::kFirstPaired), bytes + written);
            written += kFourByteLength;
            read += 2;
        } else {
            break;
        }
    }
    return {read, written};
}

std::size_t EncodingGb18030::invalidLength(ByteView bytes) const {
    if (hasFourByteForm(bytes))
        return kFourByteLength;
    return hasTwoByteForm(bytes) ? 2 : 1;
}

} // namespace Zandrel
