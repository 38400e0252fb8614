#pragma once

#include "compress/DeflateBlock.h"
#include "compress/DeflateOutput.h"
#include "compress/MatchFinder.h"

namespace Zandrel {

/// The compressor behind a `ZeeStream`: turns input into blocks, one at a time. Too large for the stack.
class ZeeDeflateState {
public:
    explicit ZeeDeflateState(int level);

    void setLevel(int level);

    /// Takes from the front of `input` until a block can be written to the output, which must be empty.
    /// False when the input ran out first. With `finish` that ends the final block instead.
    [[nodiscard]] bool compressBlock(ByteView& input, bool finish);

    bool wroteFinalBlock() const { return m_wroteFinalBlock; }
    DeflateOutput& output() { return m_output; }

private:
    enum class Routine { Stored, Greedy, Lazy };

    struct Tuning {
        unsigned good;  ///< after a match this long, a better one is sought with a quarter of the effort
        unsigned lazy;  ///< the longest match that is held back (lazy), or whose places are remembered (greedy)
        unsigned nice;  ///< a match this long ends a search
        unsigned chain; ///< the candidates that a search tries
        Routine routine;
    };

    static Tuning tuningFor(int level);

    void fillWindow(ByteView& input);
    bool collectStored(unsigned end);
    bool collectMatches(unsigned end);
    void matchGreedily(unsigned end);
    void matchLazily(unsigned end);
    void rememberPlaces(unsigned first, unsigned end);
    void flushBlock(bool isFinal);

    Tuning m_tuning;
    bool m_prefersStored;
    bool m_wroteFinalBlock = false;
    unsigned m_position = 0;         ///< of the first byte that is in no block yet
    std::ptrdiff_t m_blockStart = 0; ///< negative once the window has lost it
    MatchFinder::Match m_heldBack;   ///< a match at the position, found by looking ahead
    MatchFinder m_finder;
    DeflateBlock m_block;
    DeflateOutput m_output;
};

} // namespace Zandrel
