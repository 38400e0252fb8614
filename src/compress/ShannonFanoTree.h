#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zandrel {

class InflateInput;
struct BitCursor;

/// One of the codes of imploded data. Any description is safe to use, whether or not it makes a prefix code.
class ShannonFanoTree {
public:
    static constexpr std::size_t kMaxSymbols = 256;
    static constexpr unsigned kMaxCodeBits = 16;

    /// Reads the description of a tree. Lengths beyond `symbolCount` are dropped; a symbol without one has no code.
    ShannonFanoTree(InflateInput& input, std::size_t symbolCount);

    /// Consumes at most `kMaxCodeBits`. Bits that are no code give symbol 0.
    unsigned decodeSymbol(BitCursor& cursor) const;

private:
    using Lengths = std::array<std::uint8_t, kMaxSymbols>;

    /// The codes of one length, which follow each other without gaps.
    struct Level {
        std::uint16_t firstCode = 0; ///< left-aligned, with the bit that is sent first as the highest
        std::uint16_t firstIndex = 0;
        std::uint16_t count = 0;
    };

    static Lengths readTree(InflateInput& input, std::size_t symbolCount);
    void assignCodes(const Lengths& lengths);

    std::array<Level, kMaxCodeBits + 1> m_levels{};
    std::array<std::uint8_t, kMaxSymbols> m_symbols{}; ///< in the order of their codes
    unsigned m_longest = 0;
};

} // namespace Zandrel
