/*
 * Checks two generators with fixed sequences: a simple one kept per thread, which also serves
 * ranges, and a word generator that is filled from the same kind of draws.
 */
#include "base/ZandrelRand.h"

#include <gmock/gmock.h>

#include <set>
#include <thread>

namespace Zandrel {
namespace {

using testing::ElementsAre;

std::vector<std::uint32_t> wordsAfterSeed(std::uint32_t seed) {
    ZandrelRand::reseed(seed);
    std::vector<std::uint32_t> words(600);
    std::generate(words.begin(), words.end(), ZandrelRand::nextWord);
    return words;
}

TEST(ZandrelRand, EachThreadStartsWithTheSequenceOfSeedOne) {
    ZandrelRand::srand(99);
    std::vector<int> draws;
    std::thread([&draws] {
        // A range of one value uses up no draw, since 41 still comes first afterwards.
        EXPECT_EQ(ZandrelRand::randomRange(5, 5), 5U);
        draws = {ZandrelRand::rand(), ZandrelRand::rand(), ZandrelRand::rand()};
    }).join();
    EXPECT_THAT(draws, ElementsAre(41, 18467, 6334));
}

TEST(ZandrelRand, RangesReachBothEndsAndDoNotOverflow) {
    ZandrelRand::srand(1);
    // The full range has 2^32 values, one more than 32 bits can count. The result is 41 * 2^32 /
    // 2^15.
    EXPECT_EQ(ZandrelRand::randomRange(0, UINT32_MAX), 41U << 17);
    std::set<std::uint32_t> faces;
    for (int i = 0; i < 200; ++i)
        faces.insert(ZandrelRand::randomRange(1, 6));
    EXPECT_THAT(faces, ElementsAre(1, 2, 3, 4, 5, 6));
}

// Word 249 is the register's last word XOR word 102, so XORing those two outputs uncovers the
// seeded word.
TEST(ZandrelRand, WordsFollowTheR250RecurrenceFromTheirSeed) {
    const std::vector<std::uint32_t> words = wordsAfterSeed(1);
    for (std::size_t n = 250; n < words.size(); ++n)
        ASSERT_EQ(words[n], words[n - 250] ^ words[n - 147]) << n;

    // The register's last word is filled first, from the draws 41, 18467 and 6334.
    EXPECT_EQ(words[249] ^ words[102], 18467U << 17 | 41U << 2 | (6334U & 3));
    EXPECT_NE(wordsAfterSeed(2), words);
    EXPECT_EQ(wordsAfterSeed(1), words);
}

} // namespace
} // namespace Zandrel
