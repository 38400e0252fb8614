#include "foundation/Grid.h"
#include "foundation/StringSeen.h"
#include "foundation/StringTable.h"
#include "support/Files.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::ElementsAre;

/// Opens, but every read from its start fails.
constexpr const char* kUnreadable = "/proc/self/mem";

std::vector<std::string> stringsOf(const StringTable& table) {
    std::vector<std::string> strings;
    for (int index = 0; index < table.getCount(); ++index)
        strings.emplace_back(table.getStringPtr(index));
    return strings;
}

TEST(StringTable, SplitsAndDropsEmptyPieces) {
    const auto pieces = [](const char* text, char delimiter, bool quotes, bool escapes) {
        StringTable table;
        table.appendSplit(text, delimiter, quotes, escapes);
        return stringsOf(table);
    };
    EXPECT_THAT(pieces("a,\"b,c\",,d", ',', true, false), ElementsAre("a", "\"b,c\"", "d"));
    EXPECT_THAT(pieces("a,\"b,c\",d", ',', false, false), ElementsAre("a", "\"b", "c\"", "d"));
    EXPECT_THAT(pieces("a\\,b,c", ',', false, true), ElementsAre("a\\,b", "c"));
    EXPECT_THAT(pieces("x\xE9y", '\xE9', false, false), ElementsAre("x\xE9y"));
}

TEST(StringTable, FindsAnEntryInsideAText) {
    StringTable table;
    table.append("other");
    table.append("ABC");
    StringBuffer out;
    EXPECT_FALSE(table.findContaining(StringBuffer("xabcx"), true, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(table.findContaining(StringBuffer("xabcx"), false, out));
    EXPECT_EQ(out.view(), "ABC");
    EXPECT_TRUE(table.getString(5, out));
    EXPECT_TRUE(out.empty());
}

TEST(StringTable, LoadsLongLinesWholeAndSavesThem) {
    const test::TempDirectory dir;
    const std::string longLine(70'000, 'x');
    const std::string path = dir.write("lines", " a \r\n\r\n" + longLine + "\nlast");
    StringTable table;
    ASSERT_TRUE(table.loadFromFile(path.c_str()));
    EXPECT_THAT(stringsOf(table), ElementsAre("a", longLine, "last"));
    ASSERT_TRUE(table.saveToFile(path.c_str()));
    EXPECT_EQ(test::readFile(path), "a\r\n" + longLine + "\r\nlast\r\n");

    StringTable filled;
    ASSERT_TRUE(filled.loadFromFileWithDefault(dir.write("gaps", "a\n\nb\n").c_str(), "-"));
    EXPECT_THAT(stringsOf(filled), ElementsAre("a", "-", "b"));

    EXPECT_FALSE(table.saveToFile(test::kFullDisk));
    EXPECT_FALSE(table.loadFromFile((dir / "missing").c_str()));
    EXPECT_FALSE(table.loadFromFile(kUnreadable));
}

TEST(StringTable, LoadsOnlyWhatIsNew) {
    const test::TempDirectory dir;
    const std::string path = dir.write("urls", "http://A.org/1\nhttp://a.org/2\n\nhttp://b.org\nhttp://a.org/2\n");
    StringSeen seen;
    seen.addStr("b.org");
    StringTable table;
    ASSERT_TRUE(table.loadUniqueFromFile(path.c_str(), seen));
    ASSERT_TRUE(table.loadUniqueHostsFromFile(path.c_str(), seen));
    EXPECT_THAT(stringsOf(table), ElementsAre("http://A.org/1", "http://a.org/2", "http://b.org", "a.org"));
}

TEST(StringSeen, GrowsAndLosesNoNewString) {
    constexpr int kCount = 200'000; // enough for several of the digests to share a 32-bit half
    StringSeen seen(1);
    for (const bool expectNew : {true, false}) {
        int added = 0;
        for (int n = 0; n < kCount; ++n)
            added += seen.addStr(std::to_string(n).c_str()) ? 1 : 0;
        EXPECT_EQ(added, expectNew ? kCount : 0);
    }
    EXPECT_TRUE(seen.containsStr("7"));
    EXPECT_FALSE(seen.containsStr("-7"));
}

TEST(StringSeen, UrlsIgnoreCaseAndOneTrailingSlash) {
    const test::TempDirectory dir;
    StringSeen seen;
    ASSERT_TRUE(seen.addUrlsFromFile(dir.write("urls", "http://a.org/x/\r\n").c_str()));
    EXPECT_TRUE(seen.containsUrlSb(StringBuffer("HTTP://A.ORG/X")));
    EXPECT_FALSE(seen.containsUrlSb(StringBuffer("http://a.org/x//")));
}

TEST(StringSeen, AppendsTheNewEntriesOfAFileToAnother) {
    const std::tuple<decltype(&StringSeen::addLinesFromFile), const char*, const char*> cases[] = {
        {&StringSeen::addLinesFromFile, "a\n b\n\na\n", "a\r\nb\r\n\r\n"},
        {&StringSeen::addDomainsFromFile, "www.a.com\nhttp://x.b.co.uk/1\nhttp://y.b.co.uk/2", "a.com\r\nb.co.uk\r\n"},
        {&StringSeen::addHostDomainsFromFile, "HTTP://WWW.A.COM/x.y\n\nblog.a.com/feed\n", "a.com\r\n"},
    };
    const test::TempDirectory dir;
    for (const auto& [addFromFile, input, expected] : cases) {
        StringSeen seen;
        EXPECT_TRUE((seen.*addFromFile)(dir.write("in", input).c_str(), dir.write("new", "old\r\n").c_str()));
        EXPECT_EQ(test::readFile(dir / "new"), std::string("old\r\n") + expected);
    }
}

TEST(StringSeen, ReportsAFailureOfEitherFile) {
    const test::TempDirectory dir;
    const std::string input = dir.write("in", "a\n");
    StringSeen seen;
    EXPECT_FALSE(seen.addLinesFromFile((dir / "missing").c_str(), (dir / "new").c_str()));
    EXPECT_THAT(test::namesIn(dir.path()), ElementsAre("in"));
    EXPECT_FALSE(seen.addLinesFromFile(kUnreadable, nullptr));
    EXPECT_FALSE(seen.addLinesFromFile(input.c_str(), (dir / "no/such").c_str()));
    EXPECT_FALSE(seen.containsStr("a"));
    EXPECT_FALSE(seen.addLinesFromFile(input.c_str(), test::kFullDisk));
    EXPECT_TRUE(seen.addLinesFromFile(input.c_str(), nullptr));
}

std::string cellOf(const Grid& grid, int row, int column) {
    StringBuffer text;
    return grid.getCell(row, column, text) ? text.getString() : "(none)";
}

TEST(Grid, GrowsToReachACellAndUnquotesIt) {
    Grid grid;
    grid.addCell("\"");
    grid.setCellInt(2, 1, 5);
    grid.setCell(2, 1, "\"7\"");
    grid.addCell("\"open");
    grid.setCell(-1, 0, "nowhere");
    EXPECT_EQ(grid.numRows(), 3);
    EXPECT_EQ(grid.numCols(2), 3);
    EXPECT_EQ(cellOf(grid, 0, 0), "");
    EXPECT_EQ(cellOf(grid, 2, 0), "(none)");
    EXPECT_EQ(cellOf(grid, 2, 2), "\"open");

    int value = 0;
    EXPECT_TRUE(grid.getCellInt(2, 1, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(grid.getCellInt(3, 0, value));
    EXPECT_EQ(value, 0);
}

TEST(Grid, LoadsDelimitedLines) {
    const test::TempDirectory dir;
    Grid grid;
    grid.addRow();
    EXPECT_EQ(grid.loadFile(dir.write("grid", "a,\"b,c\"\r\n\r\nd\r\n").c_str(), ','), 2);
    EXPECT_EQ(cellOf(grid, 1, 1), "b,c");
    EXPECT_EQ(cellOf(grid, 2, 0), "d");
    EXPECT_EQ(grid.loadFile((dir / "missing").c_str(), ','), -1);
}

} // namespace
} // namespace Zandrel
