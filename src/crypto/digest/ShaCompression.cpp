/*
 * Mixes message blocks into the chaining states of SHA-1 and SHA-2. The type of the state picks
 * the overload of `compress`: the two with 32-bit words use the processor's SHA instructions where
 * x86-64 offers them and `compressPortable` otherwise, while the 64-bit one goes straight to
 * `compressSha2`, which also serves portable SHA-256. Nothing is kept between calls. `blocks` must
 * be a whole number of blocks, because the loops stop only when it is empty; an empty one leaves
 * the state as it was.
 */
#include "crypto/digest/ShaCompression.h"

#include "crypto/digest/ShaConstants.h"
#include "platform/Cpu.h"
#include "platform/Endian.h"

#include <bit>

// The steps are unrolled, so the working variables move by renaming and every index is a constant. Only the latest
// sixteen words of the message schedule are kept: word `step` takes the place of word `step` - 16.

namespace Zandrel::shaCompression {
namespace {

/// The rotations of FIPS 180's four sigma functions. In the two of the schedule, the last is a shift.
struct Sigmas {
    int ofA[3];
    int ofE[3];
    int ofOlderWord[3];
    int ofNewerWord[3];
};

constexpr Sigmas kSha256Sigmas{{2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}};
constexpr Sigmas kSha512Sigmas{{28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}};

template <class Word>
constexpr Word bigSigma(Word x, const int (&by)[3]) {
    return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ std::rotr(x, by[2]);
}

template <class Word>
constexpr Word smallSigma(Word x, const int (&by)[3]) {
    return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ (x >> by[2]);
}

// Takes the bit of `y` where `x` has a 1 and that of `z` where it has a 0: for 1100, 1010 and 0110
// the result is 1010.
template <class Word>
constexpr Word choose(Word x, Word y, Word z) {
    return z ^ (x & (y ^ z));
}

// A bit of `y` flips only where both others differ from it, so 1, 0, 1 gives 1 and 0, 0, 1 gives
// 0.
template <class Word>
constexpr Word majority(Word x, Word y, Word z) {
    return y ^ ((x ^ y) & (y ^ z));
}

// Stages 1 and 3 share the plain exclusive-or; only the constant added by the caller tells them
// apart.
constexpr std::uint32_t sha1Mix(std::size_t stage, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (stage) {
    case 0: return choose(b, c, d);
    case 2: return majority(b, c, d);
    default: return b ^ c ^ d;
    }
}

template <const Sigmas& kSigmas, class Word, std::size_t kStepCount>
void compressSha2(std::array<Word, 8>& state, ByteView blocks, const std::array<Word, kStepCount>& constants) {
    for (; !blocks.empty(); blocks = blocks.subspan(kWordsPerBlock * sizeof(Word))) {
        auto [a, b, c, d, e, f, g, h] = state;
        Word schedule[kWordsPerBlock];
#pragma GCC unroll 80
        for (std::size_t step = 0; step < kStepCount; ++step) {
            // Called only from step 16 on, so the subtraction cannot wrap. At step 20,
            // `earlier(16)` reads slot 4, the one that the new word then overwrites, so the word
            // must be complete before it is stored.
            const auto earlier = [&](std::size_t distance) { return schedule[(step - distance) % kWordsPerBlock]; };
            const Word word = step < kWordsPerBlock ? loadBig<Word>(&blocks[step * sizeof(Word)])
                                                    : earlier(16) + smallSigma(earlier(15), kSigmas.ofOlderWord) +
                                                          earlier(7) + smallSigma(earlier(2), kSigmas.ofNewerWord);
            schedule[step % kWordsPerBlock] = word;

            const Word first = h + constants[step] + word + choose(e, f, g) + bigSigma(e, kSigmas.ofE);
            const Word second = bigSigma(a, kSigmas.ofA) + majority(a, b, c);
            // Each variable takes its neighbour's old value, so the moves run from `h` down to
            // `a`; `e` needs `d` before `d` is replaced.
            h = g;
            g = f;
            f = e;
            e = d + first;
            d = c;
            c = b;
            b = a;
            a = first + second;
        }
        // `a` to `h` are copies, so `state` still holds the values from before the block, which
        // are added here.
        state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d,
                 state[4] + e, state[5] + f, state[6] + g, state[7] + h};
    }
}

template <class State>
void compressByFastestForm(State& state, ByteView blocks) {
#if defined(__x86_64__)
    // The instruction form may run only after this test, as a processor without those instructions
    // would fault on them.
    if (platform::cpuFeatures().sha)
        return compressByInstructions(state, blocks);
#endif
    compressPortable(state, blocks);
}

} // namespace

void compress(Sha1State& state, ByteView blocks) {
    compressByFastestForm(state, blocks);
}

void compress(Sha256State& state, ByteView blocks) {
    compressByFastestForm(state, blocks);
}

void compress(Sha512State& state, ByteView blocks) {
    compressSha2<kSha512Sigmas>(state, blocks, shaConstants::kSha512Rounds);
}

void compressPortable(Sha1State& state, ByteView blocks) {
    using Word = std::uint32_t;
    constexpr std::size_t kStepCount = shaConstants::kSha1Stages.size() * kSha1StepsPerStage;

    for (; !blocks.empty(); blocks = blocks.subspan(kWordsPerBlock * sizeof(Word))) {
        auto [a, b, c, d, e] = state;
        Word schedule[kWordsPerBlock];
#pragma GCC unroll 80
        for (std::size_t step = 0; step < kStepCount; ++step) {
            const auto earlier = [&](std::size_t distance) { return schedule[(step - distance) % kWordsPerBlock]; };
            const Word word = step < kWordsPerBlock ? loadBig<Word>(&blocks[step * sizeof(Word)])
                                                    : std::rotl(earlier(16) ^ earlier(14) ^ earlier(8) ^ earlier(3), 1);
            schedule[step % kWordsPerBlock] = word;

            const std::size_t stage = step / kSha1StepsPerStage;
            // Must be summed before the moves below, since it reads the old `a` to `e`, with `b`
            // not yet rotated.
            const Word sum = e + shaConstants::kSha1Stages[stage] + word + sha1Mix(stage, b, c, d) + std::rotl(a, 5);
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = sum;
        }
        state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d, state[4] + e};
    }
}

void compressPortable(Sha256State& state, ByteView blocks) {
    compressSha2<kSha256Sigmas>(state, blocks, shaConstants::kSha256Rounds);
}

} // namespace Zandrel::shaCompression
