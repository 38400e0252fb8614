#include "zip/entry/IdIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Zandrel {
namespace {

std::map<std::uint32_t, int> pairsOf(const IdIndex<int>& index) {
    std::map<std::uint32_t, int> pairs;
    index.forEachPair([&](std::uint32_t id, int value) { EXPECT_TRUE(pairs.emplace(id, value).second) << id; });
    return pairs;
}

// Ids in turn, with the gaps that other objects leave, and ids that never follow one another: backwards, far apart,
// or from two runs. Every pattern is assigned, reassigned and erased in part, and must agree with a map throughout.
TEST(IdIndex, AgreesWithAMapForIdsInEveryOrder) {
    constexpr std::uint32_t kCount = 5'000;
    const std::pair<const char*, std::function<std::uint32_t(std::uint32_t)>> patterns[] = {
        {"run", [](std::uint32_t n) { return 7 + n; }},
        {"gaps", [](std::uint32_t n) { return 1 + n + n / 50 * 60; }},
        {"jumps", [](std::uint32_t n) { return 1 + n + n / 1'000 * 100'000; }},
        {"backwards", [](std::uint32_t n) { return 1'000'000 - n; }},
        {"stride", [](std::uint32_t n) { return n * 1'024; }},
        {"two runs", [](std::uint32_t n) { return n % 2 ? n : 4'000'000'000U + n; }},
        {"wrapping", [](std::uint32_t n) { return 4'294'967'000U + n; }},
    };
    for (const auto& [name, idOf] : patterns) {
        IdIndex<int> index;
        std::map<std::uint32_t, int> model;
        for (std::uint32_t n = 0; n < kCount; ++n) {
            index.assign(idOf(n), static_cast<int>(n));
            model[idOf(n)] = static_cast<int>(n);
        }
        for (std::uint32_t n = 0; n < kCount; n += 3) {
            EXPECT_TRUE(index.erase(idOf(n))) << name << " " << n;
            EXPECT_FALSE(index.erase(idOf(n))) << name << " " << n;
            model.erase(idOf(n));
        }
        for (std::uint32_t n = 1; n < kCount; n += 3) {
            index.assign(idOf(n), -1);
            model[idOf(n)] = -1;
        }
        ASSERT_EQ(index.size(), model.size()) << name;
        EXPECT_EQ(pairsOf(index), model) << name;
        for (std::uint32_t n = 0; n < 2 * kCount; ++n) {
            const auto found = model.find(idOf(n));
            const int* value = index.find(idOf(n));
            if (found == model.end())
                ASSERT_EQ(value, nullptr) << name << " " << n;
            else
                ASSERT_TRUE(value && *value == found->second) << name << " " << n;
        }
        index.clear();
        EXPECT_EQ(index.size(), 0U);
        EXPECT_EQ(index.find(idOf(1)), nullptr);
    }
}

} // namespace
} // namespace Zandrel
