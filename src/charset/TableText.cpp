/*
 * Unpacks a stored table to raw bytes, reads its two-byte header and feeds the rest, record by
 * record, into a hash map. The section readers share one view of the body, and each moves it past
 * what it has read, so they must be called in the order in which the sections are stored.
 */
#include "charset/TableText.h"

#include "base/DataBuffer.h"
#include "base/ZandrelBzip2.h"
#include "charset/ContentCoding.h"
#include "platform/Endian.h"

namespace Zandrel::tabletext {
namespace {

constexpr char kPlainText = 'x';
constexpr char kAsciiMode = 'a';
constexpr char kPatchList = 'd';
constexpr std::size_t kHeaderSize = 2;
constexpr std::size_t kUnitSize = 2;

// The first character tells the form, and whatever is not plain counts as bzip2. A failed
// decompression gives an empty string, which decodeTableText rejects as shorter than a header.
std::string unpack(std::string_view text) {
    if (text.empty())
        return {};
    std::string bytes = ContentCoding::decodeBase64(text.substr(1));
    if (text.front() == kPlainText)
        return bytes;
    DataBuffer raw;
    return ZandrelBzip2::decompressBuffer(DataBuffer(bytes), raw) ? std::string(raw.text()) : std::string();
}

/// Takes the next record off `list`. Empty at the end of a section, which is a first field of zeros, or of the list.
std::string_view takeRecord(std::string_view& list, std::size_t firstFieldSize, std::size_t recordSize) {
    // A list that is used up gives an empty field, which counts as zeros and ends the section too.
    const bool endsSection = list.substr(0, firstFieldSize).find_first_not_of('\0') == std::string_view::npos;
    // The end mark is just a first field, not a whole record; taking more would eat into the next
    // section.
    const std::string_view taken = list.substr(0, endsSection ? firstFieldSize : recordSize);
    list.remove_prefix(taken.size());
    return endsSection || taken.size() < recordSize ? std::string_view() : taken;
}

template <std::unsigned_integral Code>
void loadSection(std::string_view& list, HashConvert& table, Direction direction) {
    Code code = 0;
    std::uint16_t unit = 0;
    std::string_view record;
    while (!(record = takeRecord(list, sizeof code, sizeof code + kUnitSize)).empty()) {
        // Both sums wrap in their own width, so a difference can also step back: after code 0x42,
        // a one-byte difference of 0xFF gives 0x41.
        code = static_cast<Code>(code + loadLittle<Code>(record.data()));
        unit = static_cast<std::uint16_t>(unit + loadLittle<std::uint16_t>(record.data() + sizeof code));

        char codeBytes[sizeof code];
        char unitBytes[kUnitSize];
        // Big-endian puts the lead byte first, as in text: 0x8140 becomes 0x81 0x40.
        storeBig(codeBytes, code);
        storeLittle(unitBytes, unit);
        if (direction == Direction::ToUnicode)
            table.insert({codeBytes, sizeof codeBytes}, {unitBytes, sizeof unitBytes});
        else
            table.insert({unitBytes, sizeof unitBytes}, {codeBytes, sizeof codeBytes});
    }
}

void applyRemovals(std::string_view& list, HashConvert& fromUnicode) {
    std::string_view unit;
    while (!(unit = takeRecord(list, kUnitSize, kUnitSize)).empty())
        fromUnicode.remove(unit);
}

// Patch records hold plain values with the code already in text order, so their bytes serve as key
// and value unchanged. The unit's earlier entry is removed before the new one goes in.
void applyReplacements(std::string_view& list, std::size_t codeSize, HashConvert& fromUnicode) {
    std::string_view record;
    while (!(record = takeRecord(list, codeSize, codeSize + kUnitSize)).empty()) {
        const std::string_view unit = record.substr(codeSize);
        fromUnicode.remove(unit);
        fromUnicode.insert(unit, record.substr(0, codeSize));
    }
}

} // namespace

void decodeTableText(std::string_view text, HashConvert& table, Direction direction) {
    const std::string raw = unpack(text);
    if (raw.size() < kHeaderSize)
        return;
    // The mode is set even when a patch list is then passed over because the direction is to
    // Unicode.
    table.setAsciiMode(raw[0] == kAsciiMode);
    const std::string_view body = std::string_view(raw).substr(kHeaderSize);
    if (raw[1] != kPatchList)
        loadMappingList(body, table, direction);
    else if (direction == Direction::FromUnicode)
        applyPatchList(body, table);
}

void loadMappingList(std::string_view body, HashConvert& table, Direction direction) {
    loadSection<std::uint8_t>(body, table, direction);
    loadSection<std::uint16_t>(body, table, direction);
}

void applyPatchList(std::string_view body, HashConvert& fromUnicode) {
    applyRemovals(body, fromUnicode);
    applyReplacements(body, 1, fromUnicode);
    applyReplacements(body, 2, fromUnicode);
}

} // namespace Zandrel::tabletext
