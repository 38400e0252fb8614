#include "foundation/ParseEngine.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "support/Files.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

TEST(ParseEngine, SkipsSeeksAndCapturesByCharacter) {
    ParseEngine engine(" \t--<a href=123>text");
    StringBuffer out;
    engine.skipChars(nullptr);
    engine.seekAnyOf("");
    engine.captureToAnyOf(nullptr, out);
    EXPECT_EQ(engine.captureWhileInSet(""), nullptr);
    EXPECT_EQ(engine.position(), 0U);

    engine.skipAnyOf4(' ', '\t', '\r', '\n');
    engine.skipChar('-');
    engine.takeChar(out);
    engine.captureToAnyOf2("> a", out);
    EXPECT_EQ(out.view(), "<a");
    engine.seekAnyOf("=>");
    engine.skipChars("= ");
    EXPECT_EQ(engine.captureWhileInSet("0123456789")->view(), "123");

    engine.captureToChar('?', out);
    engine.takeChar(out);
    EXPECT_EQ(out.view(), "<a>text");
    EXPECT_TRUE(engine.atEnd());
}

TEST(ParseEngine, ABarrierComesBeforeTheWantedCharacter) {
    ParseEngine engine("ab<c>d");
    EXPECT_TRUE(engine.lookAheadFor('>', nullptr));
    EXPECT_FALSE(engine.lookAheadFor('>', "<"));
    EXPECT_FALSE(engine.lookAheadFor('<', "<"));
    EXPECT_FALSE(engine.seekCharBefore('>', '<'));
    EXPECT_EQ(engine.rest(), "<c>d");
    EXPECT_TRUE(engine.seekCharBefore('>', 'd'));
    EXPECT_EQ(engine.rest(), ">d");
    EXPECT_TRUE(engine.seekCharBefore('x', 'y'));
    EXPECT_TRUE(engine.atEnd());
}

TEST(ParseEngine, PassesOverQuotedRuns) {
    const struct {
        const char* text;
        const char* captured;
        const char* capturedWithDoubledQuotes;
    } cases[] = {
        {"a='x,\"y',b", "a='x,\"y'", "a='x,\"y'"},
        {"a='x,y", "a='x", "a='x"},
        {"a='x''y,z',b", "a='x''y,z'", "a='x''y"},
        {"'x' \"y,z\",b", "'x' \"y,z\"", "'x' \"y,z\""},
    };
    for (const auto& row : cases) {
        StringBuffer plain;
        StringBuffer doubled;
        ParseEngine(row.text).captureToCharOutsideQuotes(',', plain);
        ParseEngine(row.text).captureToCharOutsideQuotes2(',', doubled);
        EXPECT_EQ(plain.view(), row.captured);
        EXPECT_EQ(doubled.view(), row.capturedWithDoubledQuotes);
    }
}

TEST(ParseEngine, CapturesThroughTheBalancingBracket) {
    ParseEngine engine("a(b)c)d(e)");
    StringBuffer out;
    EXPECT_TRUE(engine.captureBalanced('(', ')', 0, out));
    EXPECT_TRUE(engine.captureBalanced('(', ')', 1, out));
    EXPECT_EQ(out.view(), "a(b)c)");
    EXPECT_FALSE(engine.captureBalanced('(', ')', 1, out));
    EXPECT_EQ(out.view(), "a(b)c)d(e)");
}

TEST(ParseEngine, MovesToAStringOnlyWhenItIsThere) {
    ParseEngine engine("<html><body>x</body></html>");
    StringBuffer out;
    EXPECT_FALSE(engine.seekNoCase(""));
    EXPECT_TRUE(engine.seekPast(""));
    EXPECT_FALSE(engine.seekPast(nullptr));
    EXPECT_FALSE(engine.seekPast("BODY"));
    EXPECT_FALSE(engine.captureThroughNoCase("head", out));
    EXPECT_EQ(engine.position(), 0U);

    EXPECT_TRUE(engine.seekNoCase("BODY"));
    EXPECT_TRUE(engine.captureThroughNoCase("</Body>", out));
    EXPECT_EQ(out.view(), "body>x</body>");
    EXPECT_TRUE(engine.seekPast("/ht"));
    EXPECT_EQ(engine.rest(), "ml>");
}

TEST(ParseEngine, TheTextEndsAtItsFirstNul) {
    ParseEngine engine{DataBuffer("a-b"sv)};
    engine.seekChar('b');
    engine.appendN("-c\0d"sv);
    engine.append("e");
    engine.removeCharAhead('-');
    EXPECT_EQ(engine.rest(), "bc");
    EXPECT_FALSE(engine.seekPast("d"));

    engine.setString("new");
    EXPECT_EQ(engine.rest(), "new");
}

TEST(ParseEngine, LoadsAFile) {
    const test::TempDirectory directory;
    LogNull log;
    bool ok = false;
    EXPECT_EQ(ParseEngine(directory.write("😀.txt", "text").c_str(), ok, log).rest(), "text");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParseEngine((directory / "missing").c_str(), ok, log).atEnd());
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace Zandrel
