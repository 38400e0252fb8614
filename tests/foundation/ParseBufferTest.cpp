#include "foundation/ParseBuffer.h"

#include "base/StringBuffer.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;

TEST(ParseBuffer, FindsDelimitersHoweverTheDataArrives) {
    const std::vector<std::string> expected = {"HTTP/1.1 200 OK\r\n\r\r\n\r\n", "\r\n\r\n", "a\0b\r\n\r\n"s};
    const std::string stream = expected[0] + expected[1] + expected[2] + "a rest that is longer than the pieces";
    for (std::size_t step = 1; step <= stream.size(); ++step) {
        ParseBuffer buffer;
        StringBuffer piece;
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            buffer.append(asBytes(stream.substr(at, step)));
            while (buffer.extractThroughDelimiter("\r\n\r\n", false, piece))
                pieces.emplace_back(piece.view());
            EXPECT_TRUE(piece.empty());
        }
        EXPECT_EQ(pieces, expected) << step;
        buffer.extractAll(piece);
        EXPECT_EQ(piece.view(), "a rest that is longer than the pieces");
        EXPECT_EQ(buffer.text(), "");
    }
}

TEST(ParseBuffer, AFailedSearchDoesNotHideAnotherDelimiter) {
    ParseBuffer buffer;
    StringBuffer piece;
    buffer.append(asBytes("a,bcdef"));
    EXPECT_FALSE(buffer.extractThroughDelimiter("", false, piece));
    EXPECT_FALSE(buffer.extractThroughDelimiter(";", false, piece));
    EXPECT_TRUE(buffer.extractThroughDelimiter(",", false, piece));
    EXPECT_EQ(piece.view(), "a,");
}

TEST(ParseBuffer, CanInsistOnADelimiterAtTheEnd) {
    ParseBuffer buffer;
    StringBuffer piece;
    buffer.append(asBytes("a\r\nb"));
    EXPECT_FALSE(buffer.extractThroughDelimiter("\r\n", true, piece));
    buffer.append(asBytes("\r\n"));
    EXPECT_TRUE(buffer.extractThroughDelimiter("\r\n", true, piece));
    EXPECT_EQ(piece.view(), "a\r\nb\r\n");
}

} // namespace
} // namespace Zandrel
