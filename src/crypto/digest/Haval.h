#pragma once

#include "base/BlockBuffer.h"

namespace Zandrel {

class DataBuffer;

/// The running state of one HAVAL digest.
struct HavalState {
    static constexpr std::size_t kBlockSize = 128;

    std::array<std::uint32_t, 8> words{};
    BlockBuffer<kBlockSize> buffer;
};

/// HAVAL, version 1, with three passes. Collisions can be forged: it is here for stored digests.
/// An object holds only the output length. A result replaces the content of `digest`, which may hold the input.
class Haval {
public:
    /// Rounds down to 256, 224, 192 or 160; anything less gives 128.
    void setOutputBits(int bits);

    void digestBuffer(ByteView data, DataBuffer& digest) const;

    /// Does nothing for null.
    void digestString(const char* text, DataBuffer& digest) const;

    /// 0 on success. 1, with `digest` left alone, when the file cannot be opened or read to its end.
    [[nodiscard]] int digestFile(const char* ansiPath, DataBuffer& digest) const;

    /// Prints a digest of this length to the standard output in upper-case hexadecimal.
    /// Gives the number of its bytes, or -1 when the output fails.
    [[nodiscard]] int printDigest(ByteView digest) const;

    // A message in pieces: `start`, any number of `update`, then `finish`, which zeroes the state.

    static void start(HavalState& state);
    static void update(HavalState& state, ByteView data);
    void finish(HavalState& state, DataBuffer& digest) const;

    /// Mixes whole blocks into the state's words.
    static void transform(HavalState& state, ByteView blocks);

    /// Folds the words that are not given out into those that are.
    void tailor(HavalState& state) const;

private:
    std::size_t m_outputWords = 8;
};

} // namespace Zandrel
