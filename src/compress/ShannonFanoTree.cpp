#include "compress/ShannonFanoTree.h"

#include "compress/InflateInput.h"

#include <algorithm>

namespace Zandrel {

ShannonFanoTree::ShannonFanoTree(InflateInput& input, std::size_t symbolCount) {
    assignCodes(readTree(input, symbolCount));
}

/// A count of bytes, each of which gives a length to a run of symbols. All three numbers are stored less one.
ShannonFanoTree::Lengths ShannonFanoTree::readTree(InflateInput& input, std::size_t symbolCount) {
    Lengths lengths{};
    std::size_t symbol = 0;
    for (unsigned runs = input.refill() ? input.cursor().take(8) + 1 : 0; runs > 0 && input.refill(); --runs) {
        const auto length = static_cast<std::uint8_t>(input.cursor().take(4) + 1);
        const std::size_t end = std::min(symbol + input.cursor().take(4) + 1, symbolCount);
        for (; symbol < end; ++symbol)
            lengths[symbol] = length;
    }
    return lengths;
}

/// Codes count up from 0, from the longest to the shortest and from the last symbol to the first.
void ShannonFanoTree::assignCodes(const Lengths& lengths) {
    std::uint16_t code = 0;
    std::uint16_t index = 0;
    m_longest = *std::max_element(lengths.begin(), lengths.end());
    for (unsigned length = m_longest; length > 0; --length) {
        Level& level = m_levels[length];
        level = {code, index, 0};
        for (std::size_t symbol = kMaxSymbols; symbol-- > 0;) {
            if (lengths[symbol] == length)
                m_symbols[index++] = static_cast<std::uint8_t>(symbol);
        }
        level.count = index - level.firstIndex;
        code = static_cast<std::uint16_t>(code + (level.count << (kMaxCodeBits - length)));
    }
}

unsigned ShannonFanoTree::decodeSymbol(BitCursor& cursor) const {
    unsigned code = 0;
    for (unsigned length = 1; length <= m_longest; ++length) {
        const unsigned unusedBits = kMaxCodeBits - length;
        code |= cursor.take(1) << unusedBits;

        const Level& level = m_levels[length];
        const unsigned offset = static_cast<std::uint16_t>(code - level.firstCode);
        const unsigned rank = offset >> unusedBits;
        if (rank < level.count && rank << unusedBits == offset)
            return m_symbols[level.firstIndex + rank];
    }
    return 0;
}

} // namespace Zandrel
