/*
 * Converts between UTF-8 and UTF-16, with a fast path that copies runs of ASCII in groups of 16
 * and a slow path that takes one character at a time. Decoding stops at the first sequence that is
 * illegal or cut off and reports its position through the counts, whereas encoding always consumes
 * its whole input. The single-character functions share the same sequence reader, so both ways of
 * decoding accept exactly the same sequences.
 */
#include "charset/EncodingUtf8.h"

#include "base/DataBuffer.h"
#include "base/Utf8.h"
#include "charset/UnicodeForms.h"
#include "charset/Utf16.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace Zandrel {
namespace {

constexpr std::size_t kGroup = 16;

/// How many characters at the start of `group` are ASCII.
template <class Character>
std::size_t asciiLength(const std::array<Character, kGroup>& group) {
    // The group is tested a word at a time, 8 bytes or 4 UTF-16 units. The mask keeps the bits
    // that no ASCII character has set: bit 7 of a byte, bits 7 to 15 of a unit.
    constexpr std::size_t kPerWord = sizeof(std::uint64_t) / sizeof(Character);
    constexpr std::uint64_t kAboveAscii = sizeof(Character) == 1 ? 0x8080808080808080 : 0xFF80FF80FF80FF80;

    for (std::size_t at = 0; at < kGroup; at += kPerWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, &group[at], sizeof word);
        if (const std::uint64_t above = word & kAboveAscii) {
            // The first character in memory sits in the low bits on a little-endian machine and in
            // the high bits on a big-endian one, so the count starts from that end. For bytes 61
            // 62 C3 on little-endian the lowest marked bit is 23, and 23 / 8 = 2 ASCII characters.
            const int bits =
                std::endian::native == std::endian::little ? std::countr_zero(above) : std::countl_zero(above);
            return at + static_cast<std::size_t>(bits) / (8 * sizeof(Character));
        }
    }
    return kGroup;
}

/// Widens or narrows the run of ASCII at the start of `size` characters, and gives its length.
/// Groups are copied before they are examined, which the compiler does with vector instructions, so any of the first
/// `size` places of `to` may be overwritten.
template <class From, class To>
std::size_t copyAscii(const From* from, std::size_t size, To* to) {
    std::size_t at = 0;
    for (; size - at >= kGroup; at += kGroup) {
        std::array<From, kGroup> group;
        std::memcpy(group.data(), from + at, sizeof group);
        std::transform(group.begin(), group.end(), to + at, [](From c) { return static_cast<To>(c); });
        // The whole group has already been written, so what lies past the returned length is no
        // valid output; callers go on writing from there.
        if (const std::size_t length = asciiLength(group); length < kGroup)
            return at + length;
    }
    for (; at < size && from[at] < 0x80; ++at)
        to[at] = static_cast<To>(from[at]);
    return at;
}

/// Reads a sequence of `Length` bytes, which is overlong unless it spells `smallest` or more.
template <int Length>
int decodeSequence(ByteView bytes, char32_t smallest, char32_t& codePoint) {
    // This must come before the fixed-size `subspan` below, which needs `Length` bytes. It also
    // means that a short input is `kCutOff` whatever its remaining bytes are.
    if (bytes.size() < Length)
        return EncodingUtf8::kCutOff;

    // The shift leaves the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. E2 82
    // AC starts with 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t value = bytes[0] & (0x7FU >> Length);
    for (const std::uint8_t continuation : bytes.subspan<1, Length - 1>()) {
        if (!utf8::isContinuation(continuation))
            return EncodingUtf8::kIllegal;
        value = value << 6 | (continuation & 0x3FU);
    }
    // E0 80 80 spells 0, below 0x800, and is refused. Surrogates are deliberately not tested for,
    // since the class reads them. `codePoint` is left alone on failure.
    if (value < smallest || value > utf8::kMaxCodePoint)
        return EncodingUtf8::kIllegal;
    codePoint = value;
    return Length;
}

inline int decodeAboveAscii(ByteView bytes, char32_t& codePoint) {
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
    // leads above 0xF4 would pass U+10FFFF.
    if (bytes[0] < 0xC2 || bytes[0] > 0xF4)
        return EncodingUtf8::kIllegal;
    if (bytes[0] < 0xE0)
        return decodeSequence<2>(bytes, 0x80, codePoint);
    if (bytes[0] < 0xF0)
        return decodeSequence<3>(bytes, 0x800, codePoint);
    return decodeSequence<4>(bytes, 0x10000, codePoint);
}

} // namespace

int EncodingUtf8::decodeChar(ByteView bytes, char32_t& codePoint) {
    if (bytes[0] >= 0x80)
        return decodeAboveAscii(bytes, codePoint);
    codePoint = bytes[0];
    return 1;
}

std::size_t EncodingUtf8::encodeChar(char32_t codePoint, DataBuffer& out) {
    const std::size_t length = utf8::encode(codePoint, out.room(utf8::kMaxSequenceSize).data());
    out.commit(length);
    return length;
}

EncodingBase::Progress EncodingUtf8::decode(ByteView bytes, std::size_t limit, char16_t* units) const {
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < limit) {
        if (bytes[read] < 0x80) {
            // The run is at least one byte long, so the loop advances. `written` never exceeds
            // `read`, so even the surplus of a group stays within the first `limit` units.
            const std::size_t length = copyAscii(&bytes[read], limit - read, units + written);
            read += length;
            written += length;
            continue;
        }
        char32_t codePoint = 0;
        // The rest is not cut at `limit`, so a character that starts before it is read whole and
        // `read` may end up to 3 bytes past it.
        const int length = decodeAboveAscii(bytes.subspan(read), codePoint);
        if (length < 0)
            break;
        read += static_cast<std::size_t>(length);
        written += utf16::encode(codePoint, units + written);
    }
    return {read, written};
}

EncodingBase::Progress EncodingUtf8::encode(std::u16string_view units, std::uint8_t* bytes) const {
    std::size_t written = 0;
    for (std::u16string_view rest = units; !rest.empty();) {
        if (rest[0] < 0x80) {
            const std::size_t length = copyAscii(rest.data(), rest.size(), bytes + written);
            written += length;
            rest.remove_prefix(length);
        } else if (utf16::characterLength(rest) == 2) {
            written += utf8::encode(utf16::combine(rest[0], rest[1]), bytes + written);
            rest.remove_prefix(2);
        } else {
            // Units from 0x80 up land here, including a surrogate without its partner, which
            // becomes three bytes.
            written += utf8::encode(rest[0], bytes + written);
            rest.remove_prefix(1);
        }
    }
    return {units.size(), written};
}

std::size_t EncodingUtf8::invalidLength(ByteView bytes) const {
    return utf_utf8SequenceLength(bytes);
}

} // namespace Zandrel
