/*
 * Checks that `fillRandom` gives two blocks different bytes and leaves no long run unfilled.
 */
#include "platform/SystemRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Zandrel {
namespace {

TEST(SystemRandom, FillsTheWholeBlockAfreshEachTime) {
    std::vector<std::uint8_t> first(4096);
    std::vector<std::uint8_t> second(4096);
    platform::fillRandom(first);
    platform::fillRandom(second);
    EXPECT_NE(first, second);
    // Chance gives about 4096 / 256 = 16 zeros, while 100 untouched bytes would fail.
    EXPECT_LT(std::count(first.begin(), first.end(), 0), 100);
}

} // namespace
} // namespace Zandrel
