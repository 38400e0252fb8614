#pragma once

#include "compress/DeflateOutput.h"

#include <bit>
#include <optional>

namespace Zandrel {

/// Collects the literals and matches of one block, and writes them in the form that is shortest.
class DeflateBlock {
public:
    bool isFull() const { return m_size == kCapacity; }

    void addLiteral(std::uint8_t byte) {
        m_tokens[m_size++] = byte | kNoDistance << kDistanceShift;
        ++m_valueCounts[byte];
    }

    void addMatch(unsigned length, unsigned distance) {
        const unsigned value = kFirstLengthValue + length - deflate::kMinMatch;

        // Two symbols share each power of two, and the bit after the highest picks one of them.
        const unsigned offset = distance - 1;
        const unsigned extraBits = 30 - std::countl_zero(offset | 2);
        const unsigned symbol = 2 * extraBits + (offset >> extraBits);
        const unsigned extra = offset & ((1U << extraBits) - 1);

        m_tokens[m_size++] = value | symbol << kDistanceShift | extra << kExtraShift;
        ++m_valueCounts[value];
        ++m_distanceCounts[symbol];
    }

    /// `bytes` is what the block stands for. Without them it cannot be stored.
    void write(std::optional<ByteView> bytes, bool isFinal, BitPacker& out) const;

    /// For at most 65,535 bytes.
    static void writeStored(ByteView bytes, bool isFinal, BitPacker& out);

    void clear();

private:
    /// In the fixed code a token takes at most 31 bits, so no block outgrows the longest stored one.
    static constexpr std::size_t kCapacity = 16'384;

    // A token packs a value, a distance symbol and its extra bits. The values are the bytes, then the match lengths.
    // A literal has a distance symbol that takes no bits, so that all tokens are written alike, without a branch.
    static constexpr unsigned kFirstLengthValue = 256;
    static constexpr unsigned kValues = 512;
    static constexpr unsigned kNoDistance = deflate::kDistanceSymbols - 1;
    static constexpr unsigned kDistanceShift = 9;
    static constexpr unsigned kExtraShift = 16;

    using LiteralCounts = std::array<std::uint32_t, deflate::kLiteralSymbols>;

    LiteralCounts countLiteralSymbols() const;
    void writeTokens(ByteView literalLengths, ByteView distanceLengths, BitPacker& out) const;

    std::array<std::uint32_t, kCapacity> m_tokens{};
    std::array<std::uint32_t, kValues> m_valueCounts{};
    std::array<std::uint32_t, deflate::kDistanceSymbols> m_distanceCounts{};
    std::size_t m_size = 0;
};

} // namespace Zandrel
