#include "zip/entry/FlatIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace Zandrel {
namespace {

/// The pairs under `key`, sorted, since the index keeps no order among them.
std::vector<int> valuesUnder(const FlatIndex<std::uint32_t, int>& index, std::uint32_t key) {
    std::vector<int> values;
    index.forEach(key, [&](int value) { values.push_back(value); });
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<int> valuesUnder(const std::multimap<std::uint32_t, int>& model, std::uint32_t key) {
    std::vector<int> values;
    const auto [begin, end] = model.equal_range(key);
    for (auto pair = begin; pair != end; ++pair)
        values.push_back(pair->second);
    std::sort(values.begin(), values.end());
    return values;
}

// Few keys, so that probes collide and erasing has to move pairs up behind the hole.
TEST(FlatIndex, AgreesWithAMultimapThroughInsertsAndErasures) {
    constexpr std::uint32_t kKeys = 40;
    std::mt19937 random(7);
    FlatIndex<std::uint32_t, int> index;
    std::multimap<std::uint32_t, int> model;
    for (int step = 0; step < 20'000; ++step) {
        const auto key = static_cast<std::uint32_t>(random() % kKeys);
        if (random() % 3 != 0) {
            index.insert(key, step);
            model.emplace(key, step);
        } else {
            const auto found = model.find(key);
            const int wanted = found == model.end() ? -1 : found->second;
            EXPECT_EQ(index.eraseIf(key, [&](int value) { return value == wanted; }), found != model.end());
            if (found != model.end())
                model.erase(found);
        }
        ASSERT_EQ(index.size(), model.size());
        for (std::uint32_t probe = 0; probe < kKeys; probe += 7)
            ASSERT_EQ(valuesUnder(index, probe), valuesUnder(model, probe)) << "step " << step << " key " << probe;
    }
}

TEST(FlatIndex, AssignsFindsAndForgetsUniqueKeys) {
    FlatIndex<std::uint32_t, int> index;
    EXPECT_EQ(index.find(1), nullptr);
    EXPECT_FALSE(index.erase(1));
    for (std::uint32_t id = 1; id <= 60'000; ++id)
        index.assign(id, static_cast<int>(id));
    for (std::uint32_t id = 1; id <= 60'000; id += 2)
        index.assign(id, -static_cast<int>(id));
    for (std::uint32_t id = 3; id <= 60'000; id += 3)
        EXPECT_TRUE(index.erase(id));
    EXPECT_EQ(index.size(), 40'000U);
    for (std::uint32_t id = 1; id <= 60'000; ++id) {
        const int* value = index.find(id);
        if (id % 3 == 0)
            EXPECT_EQ(value, nullptr) << id;
        else
            ASSERT_TRUE(value && *value == (id % 2 ? -static_cast<int>(id) : static_cast<int>(id))) << id;
    }
    index.clear();
    EXPECT_EQ(index.size(), 0U);
    EXPECT_EQ(index.find(1), nullptr);
}

} // namespace
} // namespace Zandrel
