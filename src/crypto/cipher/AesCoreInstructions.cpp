#include "crypto/cipher/AesCore.h"

#if defined(__x86_64__)

#include <immintrin.h>

// A round has a latency of several cycles, but a new one can start in each. So blocks that do not depend on one another
// go through the rounds side by side, which only CBC encryption cannot do.

namespace Zandrel {
namespace {

using Schedule = AesCore::Schedule;

constexpr std::size_t kBlockSize = AesCore::kBlockSize;
constexpr std::size_t kLaneCount = 8;

__m128i load(const std::uint8_t* block) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
}

void store(std::uint8_t* block, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), value);
}

template <bool kEncrypts, std::size_t kCount>
__attribute__((target("aes"), always_inline)) inline void runRounds(const Schedule& schedule,
                                                                    __m128i (&lanes)[kCount]) {
    __m128i key = load(schedule.keys[0].data());
#pragma GCC unroll 8
    for (__m128i& lane : lanes)
        lane ^= key;

    for (std::size_t round = 1; round < schedule.rounds; ++round) {
        key = load(schedule.keys[round].data());
#pragma GCC unroll 8
        for (__m128i& lane : lanes)
            lane = kEncrypts ? _mm_aesenc_si128(lane, key) : _mm_aesdec_si128(lane, key);
    }

    key = load(schedule.keys[schedule.rounds].data());
#pragma GCC unroll 8
    for (__m128i& lane : lanes)
        lane = kEncrypts ? _mm_aesenclast_si128(lane, key) : _mm_aesdeclast_si128(lane, key);
}

/// Takes the blocks `kCount` at a time, and the rest singly. `finish` gets each result and the block it came from.
template <bool kEncrypts, std::size_t kCount = kLaneCount, class Finish>
__attribute__((target("aes"), always_inline)) inline void sideBySide(const Schedule& schedule, ByteView in,
                                                                     std::uint8_t* out, Finish finish) {
    constexpr std::size_t kStride = kCount * kBlockSize;
    for (; in.size() >= kStride; in = in.subspan(kStride), out += kStride) {
        __m128i lanes[kCount];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kCount; ++i)
            lanes[i] = load(&in[i * kBlockSize]);
        runRounds<kEncrypts>(schedule, lanes);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kCount; ++i)
            store(out + i * kBlockSize, finish(lanes[i], load(&in[i * kBlockSize])));
    }
    if constexpr (kCount > 1)
        sideBySide<kEncrypts, 1>(schedule, in, out, finish);
}

template <bool kEncrypts>
__attribute__((target("aes"))) void ecb(const Schedule& schedule, ByteView in, std::uint8_t* out) {
    sideBySide<kEncrypts>(schedule, in, out, [](__m128i result, __m128i /*source*/) { return result; });
}

__attribute__((target("aes"))) void cbcEncryption(const Schedule& schedule, ByteView in, std::uint8_t* out,
                                                  CipherBlock& chain) {
    __m128i lane[] = {load(chain.data())};
    for (std::size_t at = 0; at + kBlockSize <= in.size(); at += kBlockSize) {
        lane[0] ^= load(&in[at]);
        runRounds<true>(schedule, lane);
        store(out + at, lane[0]);
    }
    store(chain.data(), lane[0]);
}

__attribute__((target("aes"))) void cbcDecryption(const Schedule& schedule, ByteView in, std::uint8_t* out,
                                                  CipherBlock& chain) {
    __m128i previous = load(chain.data());
    sideBySide<false>(schedule, in, out, [&](__m128i result, __m128i source) {
        result ^= previous;
        previous = source;
        return result;
    });
    store(chain.data(), previous);
}

} // namespace

const AesCore::Form AesCore::kInstructions{ecb<true>, ecb<false>, cbcEncryption, cbcDecryption};

} // namespace Zandrel

#endif
