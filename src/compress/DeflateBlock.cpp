/*
 * Writes the collected literals and matches as one deflate block. write counts symbols, builds
 * code lengths from the counts, prices the stored, fixed and dynamic forms in bits, and sends the
 * cheapest. Codes and the extra bits of lengths are merged into ready words beforehand, so that
 * the loop over the tokens only looks up and packs. write leaves the tokens and counts as they
 * are, so clear must come before the next block is collected.
 */
#include "compress/DeflateBlock.h"

#include "compress/DynamicHeader.h"
#include "compress/HuffmanLengths.h"

#include <numeric>

namespace Zandrel {

using namespace deflate;

namespace {

/// For each match length, counted from the shortest, its place in `kLengthRanges`.
constexpr auto kRangeOfLength = [] {
    std::array<std::uint8_t, kMaxMatch - kMinMatch + 1> places{};
    // Each range fills to the end and the next overwrites its tail. So length 258 ends at place
    // 28, its own range, although the range from 227 with five extra bits reaches it too.
    for (std::size_t place = 0; place < kLengthRanges.size(); ++place)
        std::fill(places.begin() + (kLengthRanges[place].base - kMinMatch), places.end(),
                  static_cast<std::uint8_t>(place));
    return places;
}();

/// A code as it is sent, with room for its extra bits.
struct CodeWord {
    std::uint32_t bits;
    std::uint8_t codeBits;
    std::uint8_t totalBits;

    std::uint32_t with(unsigned extra) const { return bits | extra << codeBits; }
};

/// The words of an alphabet whose symbols from `firstRange` on stand for `ranges`.
template <std::size_t Symbols>
std::array<CodeWord, Symbols> codeWords(ByteView lengths, unsigned firstRange, std::span<const SymbolRange> ranges) {
    std::array<std::uint16_t, Symbols> codes{};
    assignCodes(lengths, codes);
    std::array<CodeWord, Symbols> words{};
    // Symbols past the ranges, such as distance symbol 31, keep words of zero bits even where the
    // code gives them a length. Literals rely on this: their distance part adds nothing.
    for (std::size_t symbol = 0; symbol < firstRange + ranges.size(); ++symbol) {
        const unsigned extraBits = symbol < firstRange ? 0 : ranges[symbol - firstRange].extraBits;
        words[symbol] = {codes[symbol], lengths[symbol], static_cast<std::uint8_t>(lengths[symbol] + extraBits)};
    }
    return words;
}

std::size_t codeBitsOf(std::span<const std::uint32_t> counts, ByteView lengths) {
    return std::inner_product(counts.begin(), counts.end(), lengths.begin(), std::size_t{0});
}

std::size_t extraBitsOf(std::span<const std::uint32_t> counts, std::span<const SymbolRange> ranges) {
    std::size_t bits = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        bits += counts[i] * ranges[i].extraBits;
    return bits;
}

/// The two 16-bit sizes count, and the padding before them at its most.
std::size_t storedBitsOf(ByteView bytes) {
    // The three bits of startBlock are left out here, as in the other sums, since each form pays
    // them. For 100 bytes this gives 7 + 8 * 104 = 839.
    return 7 + 8 * (4 + bytes.size());
}

void startBlock(BlockType type, bool isFinal, BitPacker& out) {
    out.add(isFinal ? 1 : 0, 1);
    out.put(static_cast<unsigned>(type), 2);
}

} // namespace

void DeflateBlock::write(std::optional<ByteView> bytes, bool isFinal, BitPacker& out) const {
    const LiteralCounts literalCounts = countLiteralSymbols();
    std::array<std::uint8_t, kLiteralSymbols> literalLengths{};
    std::array<std::uint8_t, kDistanceSymbols> distanceLengths{};
    chooseCodeLengths(literalCounts, kMaxCodeBits, literalLengths);
    chooseCodeLengths(m_distanceCounts, kMaxCodeBits, distanceLengths);
    const DynamicHeader header(literalLengths, distanceLengths);

    // Extra bits cost the same in the fixed and the dynamic form, so they matter only against the
    // stored one.
    const std::size_t extraBits = extraBitsOf(std::span(literalCounts).subspan(kFirstLengthSymbol), kLengthRanges) +
                                  extraBitsOf(m_distanceCounts, kDistanceRanges);
    const std::size_t fixedBits =
        codeBitsOf(literalCounts, kFixedLiteralLengths) + codeBitsOf(m_distanceCounts, kFixedDistanceLengths);
    const std::size_t dynamicBits =
        header.sizeInBits() + codeBitsOf(literalCounts, literalLengths) + codeBitsOf(m_distanceCounts, distanceLengths);

    if (bytes && storedBitsOf(*bytes) <= std::min(fixedBits, dynamicBits) + extraBits) {
        writeStored(*bytes, isFinal, out);
    } else if (fixedBits <= dynamicBits) {
        startBlock(BlockType::Fixed, isFinal, out);
        writeTokens(kFixedLiteralLengths, kFixedDistanceLengths, out);
    } else {
        startBlock(BlockType::Dynamic, isFinal, out);
        header.write(out);
        writeTokens(literalLengths, distanceLengths, out);
    }
    // The packer holds back an unfinished byte for the next block; after the last one nothing
    // would push it out.
    if (isFinal)
        out.alignToByte();
}

void DeflateBlock::writeStored(ByteView bytes, bool isFinal, BitPacker& out) {
    startBlock(BlockType::Stored, isFinal, out);
    out.alignToByte();
    out.put(bytes.size(), 16);
    out.put(bytes.size() ^ 0xFFFF, 16);
    // The copy bypasses the packer, which is right only because the alignment and two 16-bit
    // fields leave no bits pending.
    out.next = std::copy(bytes.begin(), bytes.end(), out.next);
}

void DeflateBlock::clear() {
    m_size = 0;
    m_valueCounts = {};
    m_distanceCounts = {};
}

DeflateBlock::LiteralCounts DeflateBlock::countLiteralSymbols() const {
    LiteralCounts counts{};
    std::copy_n(m_valueCounts.begin(), kFirstLengthValue, counts.begin());
    // The end marker is no token, but writeTokens sends it once, so it needs a code.
    counts[kEndOfBlock] = 1;
    for (std::size_t i = 0; i < kRangeOfLength.size(); ++i)
        counts[kFirstLengthSymbol + kRangeOfLength[i]] += m_valueCounts[kFirstLengthValue + i];
    return counts;
}

void DeflateBlock::writeTokens(ByteView literalLengths, ByteView distanceLengths, BitPacker& out) const {
    const auto literalWords = codeWords<kLiteralSymbols>(literalLengths, kFirstLengthSymbol, kLengthRanges);
    const auto distanceWords = codeWords<kDistanceSymbols>(distanceLengths, 0, kDistanceRanges);

    std::array<CodeWord, kValues> valueWords{};
    std::copy_n(literalWords.begin(), kFirstLengthValue, valueWords.begin());
    for (unsigned i = 0; i < kRangeOfLength.size(); ++i) {
        CodeWord word = literalWords[kFirstLengthSymbol + kRangeOfLength[i]];
        // Length 20 lies in the range from 19 with two extra bits, so its word carries 20 - 19 = 1
        // above the code.
        word.bits = word.with(kMinMatch + i - kLengthRanges[kRangeOfLength[i]].base);
        valueWords[kFirstLengthValue + i] = word;
    }

    BitPacker packer = out;
    for (const std::uint32_t token : std::span(m_tokens).first(m_size)) {
        const CodeWord& value = valueWords[token % kValues];
        const CodeWord& distance = distanceWords[(token >> kDistanceShift) % kDistanceSymbols];
        // At most 7 bits are pending, 20 come from the value and 28 from the distance: 55 in all,
        // within the 56 allowed before a flush.
        packer.add(value.bits, value.totalBits);
        packer.put(distance.with(token >> kExtraShift), distance.totalBits);
    }
    packer.put(literalWords[kEndOfBlock].bits, literalWords[kEndOfBlock].totalBits);
    out = packer;
}

} // namespace Zandrel
