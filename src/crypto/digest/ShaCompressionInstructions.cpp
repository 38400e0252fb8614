#include "crypto/digest/ShaCompression.h"

#if defined(__x86_64__)

#include "crypto/digest/ShaConstants.h"

#include <immintrin.h>

// The instructions take the message schedule in groups of four words. The latest four groups are kept: group `group`
// takes the place of group `group` - 4. In the name of a register of working variables, the highest lane comes first.

namespace Zandrel::shaCompression {
namespace {

constexpr std::size_t kBlockSize = kWordsPerBlock * sizeof(std::uint32_t);
constexpr std::size_t kWordsPerGroup = 4;
constexpr std::size_t kGroupsPerBlock = kWordsPerBlock / kWordsPerGroup;

__m128i loadGroup(const void* words, std::size_t group) {
    return _mm_loadu_si128(static_cast<const __m128i*>(words) + group);
}

__m128i lanesOf(std::uint32_t highest, std::uint32_t second, std::uint32_t third, std::uint32_t lowest) {
    const std::uint32_t lanes[] = {lowest, third, second, highest};
    return loadGroup(lanes, 0);
}

/// The highest lane first.
std::array<std::uint32_t, 4> wordsOf(__m128i lanes) {
    std::uint32_t words[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(words), lanes);
    return {words[3], words[2], words[1], words[0]};
}

/// Four steps. The instruction needs its stage as a constant, which it is once the caller's loop is unrolled.
__attribute__((target("sha"))) __m128i sha1Steps(std::size_t stage, __m128i abcd, __m128i wordsPlusE) {
    switch (stage) {
    case 0: return _mm_sha1rnds4_epu32(abcd, wordsPlusE, 0);
    case 1: return _mm_sha1rnds4_epu32(abcd, wordsPlusE, 1);
    case 2: return _mm_sha1rnds4_epu32(abcd, wordsPlusE, 2);
    default: return _mm_sha1rnds4_epu32(abcd, wordsPlusE, 3);
    }
}

} // namespace

__attribute__((target("sha,sse4.1"))) void compressByInstructions(Sha1State& state, ByteView blocks) {
    constexpr std::size_t kGroupsPerStage = kSha1StepsPerStage / kWordsPerGroup;
    constexpr std::size_t kGroupCount = shaConstants::kSha1Stages.size() * kGroupsPerStage;
    const __m128i reverseAll = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);

    __m128i abcd = lanesOf(state[0], state[1], state[2], state[3]);
    __m128i e = lanesOf(state[4], 0, 0, 0);
    for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
        const __m128i abcdAtStart = abcd;
        __m128i previous = abcd; // four steps turn a into e, so e needs no register of its own
        __m128i schedule[kGroupsPerBlock];
#pragma GCC unroll 20
        for (std::size_t group = 0; group < kGroupCount; ++group) {
            const auto earlier = [&](std::size_t distance) { return schedule[(group - distance) % kGroupsPerBlock]; };
            const __m128i words =
                group < kGroupsPerBlock
                    ? _mm_shuffle_epi8(loadGroup(blocks.data(), group), reverseAll)
                    : _mm_sha1msg2_epu32(_mm_sha1msg1_epu32(earlier(4), earlier(3)) ^ earlier(2), earlier(1));
            schedule[group % kGroupsPerBlock] = words;

            const __m128i wordsPlusE = group == 0 ? _mm_add_epi32(e, words) : _mm_sha1nexte_epu32(previous, words);
            previous = abcd;
            abcd = sha1Steps(group / kGroupsPerStage, abcd, wordsPlusE);
        }
        e = _mm_sha1nexte_epu32(previous, e);
        abcd = _mm_add_epi32(abcd, abcdAtStart);
    }
    const auto [a, b, c, d] = wordsOf(abcd);
    state = {a, b, c, d, wordsOf(e).front()};
}

__attribute__((target("sha,sse4.1"))) void compressByInstructions(Sha256State& state, ByteView blocks) {
    constexpr std::size_t kGroupCount = shaConstants::kSha256Rounds.size() / kWordsPerGroup;
    const __m128i reverseEachWord = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);

    __m128i abef = lanesOf(state[0], state[1], state[4], state[5]);
    __m128i cdgh = lanesOf(state[2], state[3], state[6], state[7]);
    for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
        const __m128i abefAtStart = abef;
        const __m128i cdghAtStart = cdgh;
        __m128i schedule[kGroupsPerBlock];
#pragma GCC unroll 16
        for (std::size_t group = 0; group < kGroupCount; ++group) {
            const auto earlier = [&](std::size_t distance) { return schedule[(group - distance) % kGroupsPerBlock]; };
            __m128i words;
            if (group < kGroupsPerBlock) {
                words = _mm_shuffle_epi8(loadGroup(blocks.data(), group), reverseEachWord);
            } else {
                const __m128i sevenWordsBack = _mm_alignr_epi8(earlier(1), earlier(2), sizeof(std::uint32_t));
                words = _mm_add_epi32(_mm_sha256msg1_epu32(earlier(4), earlier(3)), sevenWordsBack);
                words = _mm_sha256msg2_epu32(words, earlier(1));
            }
            schedule[group % kGroupsPerBlock] = words;

            // Two steps turn abef into cdgh, so the registers trade roles, and trade back with the next two.
            const __m128i inputs = _mm_add_epi32(words, loadGroup(shaConstants::kSha256Rounds.data(), group));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, inputs);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_unpackhi_epi64(inputs, inputs));
        }
        abef = _mm_add_epi32(abef, abefAtStart);
        cdgh = _mm_add_epi32(cdgh, cdghAtStart);
    }
    const auto [a, b, e, f] = wordsOf(abef);
    const auto [c, d, g, h] = wordsOf(cdgh);
    state = {a, b, c, d, e, f, g, h};
}

} // namespace Zandrel::shaCompression

#endif
