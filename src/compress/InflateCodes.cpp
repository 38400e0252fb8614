/*
 * Builds the tables that decode a block, from constant code lengths for a fixed block or from the
 * block's own header for a dynamic one. Each table joins code lengths with a constant list of
 * meanings, so one lookup gives a symbol's base value and its number of extra bits. The dynamic
 * header is read in stages that depend on each other: three counts, then a small code, then the
 * lengths of both real codes written in that small code.
 */
#include "compress/InflateCodes.h"

#include "compress/InflateInput.h"

namespace Zandrel {
namespace {

using namespace deflate;
using Kind = DecodeEntry::Kind;
using HeaderCode = HuffmanDecodeTable<kHeaderSymbols, kMaxHeaderCodeBits>;

/// An alphabet that starts with `literals` symbols which stand for themselves, and has `ranges` from `firstRange` on.
template <std::size_t Symbols>
constexpr auto meaningsOf(unsigned literals, unsigned firstRange = 0, std::span<const SymbolRange> ranges = {}) {
    std::array<DecodeEntry, Symbols> meanings{};
    // What neither the literals nor a range claims stays Invalid, so that decoding notices a
    // damaged stream that uses it.
    for (unsigned symbol = 0; symbol < Symbols; ++symbol)
        meanings[symbol] = symbol < literals ? DecodeEntry(Kind::Literal, symbol) : DecodeEntry(Kind::Invalid);
    for (std::size_t i = 0; i < ranges.size(); ++i)
        meanings[firstRange + i] = DecodeEntry(Kind::Number, ranges[i].base, ranges[i].extraBits);
    return meanings;
}

constexpr auto kHeaderMeanings = meaningsOf<kHeaderSymbols>(kHeaderSymbols);
constexpr auto kDistanceMeanings = meaningsOf<kDistanceSymbols>(0, 0, kDistanceRanges);
constexpr auto kLiteralMeanings = [] {
    auto meanings = meaningsOf<kLiteralSymbols>(kEndOfBlock, kFirstLengthSymbol, kLengthRanges);
    // Neither a literal nor a length, so `meaningsOf` has left it Invalid.
    meanings[kEndOfBlock] = DecodeEntry(Kind::EndOfBlock);
    return meanings;
}();

bool isWhole(CodeShape shape) {
    return shape == CodeShape::Complete || shape == CodeShape::Single;
}

// Does not refill: the caller must have enough bits loaded.
std::size_t take(InflateInput& input, SymbolRange range) {
    return range.base + input.cursor().take(range.extraBits);
}

bool readHeaderCode(InflateInput& input, std::size_t count, HeaderCode& code) {
    std::array<std::uint8_t, kHeaderSymbols> lengths{};
    for (const std::uint8_t symbol : std::span(kHeaderCodeOrder).first(count)) {
        // Up to 19 lengths of 3 bits make 57 bits, one more than a refill guarantees.
        if (!input.refill())
            return false;
        lengths[symbol] = static_cast<std::uint8_t>(input.cursor().take(kHeaderLengthBits));
    }
    return isWhole(code.build(lengths, kHeaderMeanings));
}

bool readLengths(InflateInput& input, const HeaderCode& code, ByteSpan lengths) {
    for (std::uint8_t length = 0; !lengths.empty();) {
        if (!input.refill())
            return false;
        const DecodeEntry entry = code.find(input.cursor().bits);
        if (!entry.is(Kind::Literal))
            return false;
        input.cursor().skip(entry.codeBits());

        const unsigned symbol = entry.value();
        // Symbols up to 15 are lengths themselves, the others are runs: 18 with 9 in its extra
        // bits means 11 + 9 = 20 zeros.
        const std::size_t times = symbol < kRepeatPrevious ? 1 : take(input, repeatRange(symbol));
        if (times > lengths.size())
            return false;
        // A run of zeros sets `length` too, so a repeat that follows it repeats zero.
        if (symbol != kRepeatPrevious)
            length = symbol < kRepeatPrevious ? static_cast<std::uint8_t>(symbol) : 0;
        std::fill_n(lengths.begin(), times, length);
        lengths = lengths.subspan(times);
    }
    return true;
}

} // namespace

const InflateCodes& InflateCodes::fixed() {
    static const InflateCodes codes = [] {
        InflateCodes built{};
        built.literals.build(kFixedLiteralLengths, kLiteralMeanings);
        built.distances.build(kFixedDistanceLengths, kDistanceMeanings);
        return built;
    }();
    return codes;
}

bool InflateCodes::read(InflateInput& input) {
    // The three counts take 5, 5 and 4 bits, which this one refill covers.
    if (!input.refill())
        return false;
    const std::size_t literalCount = take(input, kLiteralCount);
    const std::size_t distanceCount = take(input, kDistanceCount);
    const std::size_t headerCodeCount = take(input, kHeaderCodeCount);

    HeaderCode headerCode;
    std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> storage{};
    // The lengths of both codes form one sequence, since a run may start in the first code and end
    // in the second.
    const ByteSpan lengths = ByteSpan(storage).first(literalCount + distanceCount);
    if (!readHeaderCode(input, headerCodeCount, headerCode) || !readLengths(input, headerCode, lengths))
        return false;

    // Some compressors leave the distance code incomplete or empty. Only the use of a missing code is an error.
    return isWhole(literals.build(lengths.first(literalCount), kLiteralMeanings)) &&
           distances.build(lengths.last(distanceCount), kDistanceMeanings) != CodeShape::Oversubscribed;
}

} // namespace Zandrel
