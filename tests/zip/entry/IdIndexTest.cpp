#include "zip/entry/IdIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace Zandrel {
namespace {

using IdOf = std::function<std::uint32_t(std::uint32_t)>;
using Model = std::map<std::uint32_t, int>;

constexpr std::uint32_t kCount = 5'000;

Model pairsOf(const IdIndex<int>& index) {
    Model pairs;
    index.forEachPair([&](std::uint32_t id, int value) { EXPECT_TRUE(pairs.emplace(id, value).second) << id; });
    return pairs;
}

/// Assigns every id, erases every third, and gives the ones after those new values.
void change(IdIndex<int>& index, Model& model, const IdOf& idOf) {
    for (std::uint32_t n = 0; n < kCount; ++n)
        index.assign(idOf(n), model[idOf(n)] = static_cast<int>(n));
    for (std::uint32_t n = 0; n < kCount; n += 3) {
        EXPECT_TRUE(index.erase(idOf(n))) << n;
        EXPECT_FALSE(index.erase(idOf(n))) << n;
        model.erase(idOf(n));
    }
    for (std::uint32_t n = 1; n < kCount; n += 3)
        index.assign(idOf(n), model[idOf(n)] = -1);
}

/// Looks up the ids that were given, and as many that never were.
void expectAgreement(const IdIndex<int>& index, const Model& model, const IdOf& idOf) {
    ASSERT_EQ(index.size(), model.size());
    EXPECT_EQ(pairsOf(index), model);
    for (std::uint32_t n = 0; n < 2 * kCount; ++n) {
        const auto found = model.find(idOf(n));
        const int* value = index.find(idOf(n));
        ASSERT_EQ(value != nullptr, found != model.end()) << n;
        if (value) {
            ASSERT_EQ(*value, found->second) << n;
        }
    }
}

// Ids in turn, with the gaps that other objects leave, and ids that never follow one another: backwards, far apart,
// from two runs, or one far ahead whose gap the run fills later. Every pattern is assigned, reassigned and erased in
// part, and must agree with a map throughout.
TEST(IdIndex, AgreesWithAMapForIdsInEveryOrder) {
    const std::pair<const char*, IdOf> patterns[] = {
        {"run", [](std::uint32_t n) { return 7 + n; }},
        {"gaps", [](std::uint32_t n) { return 1 + n + n / 50 * 60; }},
        {"jumps", [](std::uint32_t n) { return 1 + n + n / 1'000 * 100'000; }},
        {"backwards", [](std::uint32_t n) { return 1'000'000 - n; }},
        {"stride", [](std::uint32_t n) { return n * 1'024; }},
        {"two runs", [](std::uint32_t n) { return n % 2 ? n : 4'000'000'000U + n; }},
        {"wrapping", [](std::uint32_t n) { return 4'294'967'000U + n; }},
        {"filled in", [](std::uint32_t n) { return n == 100 ? 1'000U : (n > 100 && n <= 1'000 ? n - 1 : n); }},
    };
    for (const auto& [name, idOf] : patterns) {
        SCOPED_TRACE(name);
        IdIndex<int> index;
        Model model;
        change(index, model, idOf);
        expectAgreement(index, model, idOf);
        index.clear();
        EXPECT_EQ(index.size(), 0U);
        EXPECT_EQ(index.find(idOf(1)), nullptr);
    }
}

} // namespace
} // namespace Zandrel
