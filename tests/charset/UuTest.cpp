/*
 * Checks uuencoded text at three levels: encoding and decoding against Python, reading a single
 * block with its name, and collecting the blocks of a longer text. Most cases use the data line
 * #86)C, in which # stands for a length of three and the other four characters hold abc.
 */
#include "charset/Uu.h"

#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;

TEST(Uu, AgreesWithPython) {
    const std::string bytes = test::randomBytes(1000);
    const auto python = [](const std::string& function, std::string_view input) {
        return test::outputOf(test::python("import codecs, sys; sys.stdout.buffer.write(codecs." + function +
                                           "(sys.stdin.buffer.read(), 'uu'))"),
                              input);
    };
    // encodeLines writes just the data lines, so the begin line, the line of length zero (a space)
    // and the end line are added here, as Python needs them.
    StringBuffer ours("begin 644 data\n");
    Uu::encodeLines(DataBuffer(bytes), ours);
    ours.append(" \nend\n");
    EXPECT_EQ(python("decode", ours.view()), bytes);

    DataBuffer decoded(asBytes("kept"));
    // decode appends to its output, unlike decodeBlockAt in the next test, which replaces both the
    // data and the name.
    EXPECT_TRUE(Uu().decode(StringBuffer(python("encode", bytes)), decoded));
    EXPECT_EQ(decoded.text(), "kept" + bytes);
}

TEST(Uu, ReadsTheNameFromTheBeginLine) {
    // A begin line may separate its parts with several blanks or a tab, and the block may stop
    // without an end line. With 644x the data is still read, but there is no name.
    const std::pair<const char*, const char*> cases[] = {
        {"Hello\r\nbegin 644 my file.txt\r\n#86)C\r\n`\r\nend\r\n", "my file.txt"},
        {"begin  644\tb.bin\n#86)C", "b.bin"},
        {"begin 644x\n#86)C\n", ""},
    };
    for (const auto& [text, expectedName] : cases) {
        DataBuffer bytes(asBytes("old"));
        StringBuffer name("old");
        EXPECT_TRUE(Uu::decodeBlockAt(text, bytes, name)) << text;
        EXPECT_EQ(bytes.text(), "abc");
        EXPECT_EQ(name.view(), expectedName);
    }
}

TEST(Uu, FailsWithoutAWellFormedFirstBeginLine) {
    // The first begin line decides, in whatever case it is written: BEGIN fails the text although
    // a proper line follows.
    for (const char* text : {"", "#86)C\n", "BEGIN 644 a\nbegin 644 a\n", "begin 644 \n#86)C\n", "begin 9 a\n"}) {
        Uu uu;
        DataBuffer bytes;
        // An earlier success comes first, so the test can tell that a failure clears the file
        // name.
        ASSERT_TRUE(uu.decodeText("begin 644 earlier", bytes));
        EXPECT_FALSE(uu.decodeText(text, bytes)) << text;
        EXPECT_STREQ(uu.getFileName(), "");
    }
}

TEST(Uu, KeepsEachLineToItself) {
    // The line #80 promises three bytes but has characters for one. The missing ones count as zero
    // and are not taken from the next line. A blank line or an end line stops the decoding.
    const std::pair<std::string, std::string> cases[] = {
        {"#80\r\n#86)C\n", "a\0\0abc"s},
        {"#86)C\n\n#86)C\n", "abc"},
        {"#86)C\r\n\r\n#86)C\n", "abc"},
        {"#86)C\nend\n#86)C\n", "abc"},
    };
    for (const auto& [lines, expected] : cases) {
        DataBuffer bytes;
        EXPECT_TRUE(Uu().decodeText(("begin 644 a\n" + lines).c_str(), bytes));
        EXPECT_EQ(bytes.text(), expected) << lines;
    }
}

TEST(Uu, DecodesEveryBlockOfAText) {
    const StringBuffer text("We begin with\nbegin 644 unfinished\n#86)C\nbegin 600 second\n!80``\n`\nend\n");
    std::vector<const char*> positions;
    // countBegins also counts the word in "We begin with", at offset 3. decodeAll then skips it,
    // and it ends the unfinished block where the next begin line starts.
    EXPECT_EQ(Uu::countBegins(text.getString(), positions), 3U);
    EXPECT_EQ(positions.at(0), text.getString() + 3);

    ExtPtrArray<DataBuffer> data;
    ExtPtrArray<StringBuffer> names;
    ASSERT_EQ(Uu::decodeAll(text, data, names), 2U);
    EXPECT_EQ(names.elementAt(0)->view(), "unfinished");
    EXPECT_EQ(data.elementAt(0)->text(), "abc");
    EXPECT_EQ(names.elementAt(1)->view(), "second");
    EXPECT_EQ(data.elementAt(1)->text(), "a");
}

} // namespace
} // namespace Zandrel
