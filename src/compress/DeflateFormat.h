#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// What RFC 1951 fixes, for the compressor and the decoder alike.
namespace Zandrel::deflate {

constexpr std::size_t kWindowSize = 32'768;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr std::size_t kMaxStoredSize = 65'535;

enum class BlockType : unsigned { Stored = 0, Fixed = 1, Dynamic = 2 };

/// The numbers that a symbol stands for: its base, plus the extra bits that follow its code.
struct SymbolRange {
    std::uint16_t base;
    std::uint8_t extraBits;
};

// The two alphabets of a block. The last two symbols of each may have a code, but must not occur.

constexpr std::size_t kLiteralSymbols = 288;
constexpr std::size_t kDistanceSymbols = 32;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLengthSymbol = 257;
constexpr unsigned kMaxCodeBits = 15;

/// Ranges that follow each other without gaps, and double in width after every `perWidth` but the first few.
template <std::size_t Count>
constexpr std::array<SymbolRange, Count> wideningRanges(unsigned base, unsigned perWidth) {
    std::array<SymbolRange, Count> ranges{};
    for (unsigned i = 0; i < Count; ++i) {
        const unsigned extraBits = i < perWidth ? 0 : i / perWidth - 1;
        ranges[i] = {static_cast<std::uint16_t>(base), static_cast<std::uint8_t>(extraBits)};
        base += 1U << extraBits;
    }
    return ranges;
}

inline constexpr auto kLengthRanges = [] {
    auto ranges = wideningRanges<29>(kMinMatch, 4);
    ranges.back() = {kMaxMatch, 0};
    return ranges;
}();

inline constexpr auto kDistanceRanges = wideningRanges<30>(1, 2);

inline constexpr auto kFixedLiteralLengths = [] {
    std::array<std::uint8_t, kLiteralSymbols> lengths{};
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    return lengths;
}();

inline constexpr auto kFixedDistanceLengths = [] {
    std::array<std::uint8_t, kDistanceSymbols> lengths{};
    lengths.fill(5);
    return lengths;
}();

// The header of a dynamic block: three counts, then the code lengths of both alphabets in an alphabet of their own.

constexpr SymbolRange kLiteralCount = {257, 5};
constexpr SymbolRange kDistanceCount = {1, 5};
constexpr SymbolRange kHeaderCodeCount = {4, 4};

constexpr std::size_t kHeaderSymbols = 19;
constexpr unsigned kHeaderLengthBits = 3;
constexpr unsigned kMaxHeaderCodeBits = 7;

inline constexpr std::array<std::uint8_t, kHeaderSymbols> kHeaderCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

/// The header symbols below these are code lengths.
constexpr unsigned kRepeatPrevious = 16;
constexpr unsigned kShortZeroRun = 17;
constexpr unsigned kLongZeroRun = 18;

/// How often one of those three symbols repeats its length.
constexpr SymbolRange repeatRange(unsigned symbol) {
    constexpr SymbolRange kRanges[] = {{3, 2}, {3, 3}, {11, 7}};
    return kRanges[symbol - kRepeatPrevious];
}

/// How a set of code lengths uses the bit patterns that there are.
enum class CodeShape {
    Complete,       ///< all of them
    Single,         ///< one code of one bit, which is how a lone symbol is sent
    Incomplete,     ///< too few, or none
    Oversubscribed, ///< too many: it is no code
};

/// Gives each symbol whose length is not 0 its canonical code, with the bit that is sent first as the lowest.
/// For an oversubscribed set nothing is written.
CodeShape assignCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

} // namespace Zandrel::deflate
