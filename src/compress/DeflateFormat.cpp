/*
 * Turns code lengths into canonical Huffman codes and judges whether the lengths form a proper
 * code.
 */
#include "compress/DeflateFormat.h"

#include "platform/Endian.h"

namespace Zandrel::deflate {
namespace {

// Swaps ever smaller groups of bits within 16, then drops the unused low end: 110 with length 3
// becomes 0x6000 and, after a shift by 13, 011.
std::uint16_t reverseBits(unsigned code, unsigned length) {
    unsigned bits = reverseBytes(static_cast<std::uint16_t>(code));
    bits = (bits & 0x0F0F) << 4 | (bits >> 4 & 0x0F0F);
    bits = (bits & 0x3333) << 2 | (bits >> 2 & 0x3333);
    bits = (bits & 0x5555) << 1 | (bits >> 1 & 0x5555);
    return static_cast<std::uint16_t>(bits >> (16 - length));
}

} // namespace

CodeShape assignCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<unsigned, kMaxCodeBits + 1> counts{};
    for (const std::uint8_t length : lengths)
        ++counts[length];

    std::array<unsigned, kMaxCodeBits + 1> nextCode{};
    unsigned patternsTaken = 0;
    for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
        // The patterns used so far double with each added bit. Lengths 1, 2, 3, 3 give the first
        // codes 0, 10 and 110, and patternsTaken ends at 32,768: complete.
        nextCode[length] = patternsTaken * 2;
        patternsTaken = nextCode[length] + counts[length];
    }
    if (patternsTaken > 1U << kMaxCodeBits)
        return CodeShape::Oversubscribed;

    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (const unsigned length = lengths[symbol]; length > 0)
            codes[symbol] = reverseBits(nextCode[length]++, length);
    }
    if (patternsTaken == 1U << kMaxCodeBits)
        return CodeShape::Complete;
    return counts[1] == 1 && counts[0] == lengths.size() - 1 ? CodeShape::Single : CodeShape::Incomplete;
}

} // namespace Zandrel::deflate
