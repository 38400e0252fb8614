/*
 * Times the collecting of strings without duplicates, in a ClsStringArray with its unique option
 * on and in a vector guarded by an unordered_set. Both sides read one shared list of URLs and must
 * end with the same count.
 */
#include "foundation/ClsStringArray.h"
#include "support/Comparison.h"

#include <unordered_set>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kAppends = 200'000;
constexpr std::size_t kDistinct = 180'000;

const std::vector<std::string>& urls() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        // 7919 shares no factor with 180,000, so the first 180,000 rounds give different numbers
        // and the last 20,000 repeat the earliest ones: n = 180,000 gives 0 again, as n = 0 did.
        for (std::size_t n = 0; n < kAppends; ++n)
            made.push_back("http://example.org/posts/" + std::to_string(n * 7919 % kDistinct));
        return made;
    }();
    return all;
}

std::size_t collectInStringArray() {
    ClsStringArray list;
    list.put_Unique(true);
    for (const std::string& url : urls())
        list.Append(url.c_str());
    return list.get_Count();
}

std::size_t collectInVector() {
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;
    for (const std::string& url : urls()) {
        if (seen.insert(url).second)
            list.push_back(url);
    }
    return list.size();
}

template <auto collect>
void measure(benchmark::State& state) {
    // This call also builds the URLs, so that their making stays out of the timed loop.
    const auto count = std::ssize(urls());
    for ([[maybe_unused]] auto iteration : state)
        require(collect() == kDistinct, "the list does not hold each string once");
    state.SetItemsProcessed(state.iterations() * count);
}

const Registration kStringArray({"string-array", "vector and unordered_set", measure<collectInStringArray>,
                                 measure<collectInVector>});

} // namespace
} // namespace Zandrel::bench
