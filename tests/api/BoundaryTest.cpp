/*
 * Checks that code run through the api boundary turns `std::bad_alloc` into a plain failure value,
 * and that turning a list into `std::optional` keeps "no list" apart from "empty list".
 */
#include "api/Boundary.h"

#include "foundation/ClsStringArray.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

struct Unaffordable {
    Unaffordable() { throw std::bad_alloc(); }
};

TEST(Boundary, LackOfMemoryBecomesTheFailureValue) {
    EXPECT_EQ(makeCore<Unaffordable>(), nullptr);

    const auto core = makeCore<int>();
    const auto runOut = [](int&) -> int { throw std::bad_alloc(); };
    EXPECT_EQ(withCore(core, runOut), 0);
    EXPECT_EQ(withCore(core, -1, runOut), -1);
    // The text set before the throw must not leak out: the caller gets "", never "half".
    EXPECT_EQ(textFrom(core,
                       [](int&, Zandrel::XString& out) {
                           out.setFromUtf8("half");
                           throw std::bad_alloc();
                       }),
              "");
}

TEST(Boundary, NoListDiffersFromAnEmptyOne) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(toList(nullptr), std::nullopt);
    EXPECT_EQ(toList(std::make_unique<Zandrel::ClsStringArray>()), Texts());

    auto list = std::make_unique<Zandrel::ClsStringArray>();
    // The empty string in the middle must survive as an element of its own.
    for (const char* text : {"日本", "", "b"})
        list->Append(text);
    EXPECT_EQ(toList(std::move(list)), (Texts{"日本", "", "b"}));
}

} // namespace
} // namespace Velmora
