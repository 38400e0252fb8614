#include "crypto/digest/Haval.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "crypto/PiDigits.h"
#include "foundation/CF.h"
#include "platform/Endian.h"

#include <bit>
#include <cstdio>

namespace Zandrel {
namespace {

using Word = std::uint32_t;
using Words = decltype(HavalState::words);

constexpr unsigned kVersion = 1;
constexpr unsigned kPassCount = 3;
constexpr std::uint8_t kEndMarker = 0x01;
constexpr int kWordBits = 32;
constexpr std::size_t kStateWords = std::tuple_size_v<Words>;
constexpr std::size_t kFewestOutputWords = 4;
constexpr std::size_t kStepsPerPass = HavalState::kBlockSize / sizeof(Word);
constexpr std::size_t kFilePieceSize = 1024;

/// The order in which the second and the third pass take the words of a block.
constexpr std::uint8_t kWordOrders[kPassCount - 1][kStepsPerPass] = {
    {5,  14, 26, 18, 11, 28, 7,  16, 0,  23, 20, 22, 1, 10, 4,  8,
     30, 3,  21, 9,  17, 24, 29, 6,  19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9,  4, 20, 28, 17, 8,  22, 29, 14, 25, 12, 24, 30, 16, 26,
     31, 15, 7, 3,  1,  0,  18, 27, 13, 6,  21, 10, 23, 11, 5,  2},
};

/// For each pass, the state words that stand for x0 to x6 in its function.
constexpr std::uint8_t kArguments[kPassCount][7] = {
    {4, 2, 6, 5, 3, 0, 1},
    {6, 3, 5, 0, 1, 2, 4},
    {0, 5, 4, 3, 2, 1, 6},
};

/// For an output of 4 to 7 words, the bits at which a spare word is cut into as many fields.
constexpr int kFieldBounds[kStateWords - kFewestOutputWords][kStateWords] = {
    {0, 8, 16, 24, 32},
    {0, 6, 12, 19, 25, 32},
    {0, 5, 10, 16, 21, 26, 32},
    {0, 4, 9, 13, 18, 22, 27, 32},
};

Word mix(std::size_t pass, const Words& words) {
    const auto x = [&](int i) { return words[kArguments[pass][i]]; };
    const Word common = x(0) ^ (x(1) & x(4));
    switch (pass) {
    case 0: return common ^ (x(2) & x(5)) ^ (x(3) & x(6)) ^ (x(0) & x(1));
    case 1: return common ^ (x(2) & (x(0) ^ x(6) ^ (x(1) & ~x(3)) ^ (x(4) & x(5)))) ^ (x(5) & (x(3) ^ x(4)));
    default: return common ^ (x(2) & x(5)) ^ (x(3) & (x(0) ^ x(6) ^ (x(1) & x(2))));
    }
}

/// The later passes add the digits of pi that follow those of the initial state.
Word inputOf(std::size_t pass, std::size_t step, ByteView block) {
    if (pass == 0)
        return loadLittle<Word>(&block[sizeof(Word) * step]);
    return loadLittle<Word>(&block[sizeof(Word) * kWordOrders[pass - 1][step]]) +
           kPiWords[kStateWords + (pass - 1) * kStepsPerPass + step];
}

/// One field of each spare word, side by side: field `topField` of the last word, and below it, going round, the next
/// lower field of each word before.
Word gatherFields(const Words& words, std::size_t outputWords, std::size_t topField) {
    const auto& bounds = kFieldBounds[outputWords - kFewestOutputWords];
    Word gathered = 0;
    int lowestBit = 0;
    for (std::size_t back = 0; back < kStateWords - outputWords; ++back) {
        const std::size_t field = (topField + outputWords - back) % outputWords;
        lowestBit = bounds[field];
        const Word mask = ((Word{1} << (bounds[field + 1] - lowestBit)) - 1) << lowestBit;
        gathered |= words[kStateWords - 1 - back] & mask;
    }
    return std::rotr(gathered, lowestBit);
}

} // namespace

void Haval::setOutputBits(int bits) {
    m_outputWords = static_cast<std::size_t>(std::clamp<int>(bits / kWordBits, kFewestOutputWords, kStateWords));
}

void Haval::digestBuffer(ByteView data, DataBuffer& digest) const {
    HavalState state;
    start(state);
    update(state, data);
    finish(state, digest);
}

void Haval::digestString(const char* text, DataBuffer& digest) const {
    if (text)
        digestBuffer(asBytes(text), digest);
}

int Haval::digestFile(const char* ansiPath, DataBuffer& digest) const {
    LogNull log;
    const platform::Stream file = CF::fopen(ansiPath, "rb", log);
    if (!file)
        return 1;

    HavalState state;
    start(state);
    std::uint8_t piece[kFilePieceSize];
    while (const std::size_t size = std::fread(piece, 1, sizeof piece, file.get()))
        update(state, {piece, size});
    if (std::ferror(file.get()))
        return 1;
    finish(state, digest);
    return 0;
}

int Haval::printDigest(ByteView digest) const {
    digest = digest.first(std::min(digest.size(), m_outputWords * sizeof(Word)));
    const std::string digits = ascii::toHex(asText(digest), ascii::kUpperHexDigits);
    const bool printed = std::fputs(digits.c_str(), stdout) != EOF && std::fflush(stdout) == 0;
    return printed ? static_cast<int>(digest.size()) : -1;
}

void Haval::start(HavalState& state) {
    state = {};
    std::copy_n(kPiWords.begin(), kStateWords, state.words.begin());
}

void Haval::update(HavalState& state, ByteView data) {
    state.buffer.update(data, [&state](ByteView blocks) { transform(state, blocks); });
}

void Haval::finish(HavalState& state, DataBuffer& digest) const {
    // From the lowest bit: the version in 3 bits, the passes in 3, the output length in 10, the message length in 64.
    std::uint8_t tail[sizeof(std::uint16_t) + sizeof(std::uint64_t)];
    storeLittle(tail, static_cast<std::uint16_t>(kVersion | kPassCount << 3 | (m_outputWords * kWordBits) << 6));
    storeLittle(tail + sizeof(std::uint16_t), state.buffer.bitCount());
    state.buffer.finish(kEndMarker, tail, [&state](ByteView blocks) { transform(state, blocks); });
    tailor(state);

    std::uint8_t bytes[sizeof(Words)];
    for (std::size_t i = 0; i < kStateWords; ++i)
        storeLittle(&bytes[sizeof(Word) * i], state.words[i]);
    digest.setData({bytes, m_outputWords * sizeof(Word)});
    state = {};
}

void Haval::transform(HavalState& state, ByteView blocks) {
    for (; blocks.size() >= HavalState::kBlockSize; blocks = blocks.subspan(HavalState::kBlockSize)) {
        Words t = state.words;
#pragma GCC unroll 96
        for (std::size_t step = 0; step < kPassCount * kStepsPerPass; ++step) {
            const std::size_t pass = step / kStepsPerPass;
            const Word input = inputOf(pass, step % kStepsPerPass, blocks);
            t = {std::rotr(mix(pass, t), 7) + std::rotr(t[7], 11) + input, t[0], t[1], t[2], t[3], t[4], t[5], t[6]};
        }
        for (std::size_t i = 0; i < kStateWords; ++i)
            state.words[i] += t[i];
    }
}

void Haval::tailor(HavalState& state) const {
    if (m_outputWords == kStateWords)
        return;
    // A single spare word deals its fields out from the top.
    const bool reversed = m_outputWords == kStateWords - 1;
    for (std::size_t i = 0; i < m_outputWords; ++i)
        state.words[i] += gatherFields(state.words, m_outputWords, reversed ? m_outputWords - 1 - i : i);
}

} // namespace Zandrel
