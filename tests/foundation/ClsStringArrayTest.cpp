/*
 * Exercises a list of strings that can normalise its entries, refuse duplicates, search, sort,
 * serialise and exchange lines with files. Trimming and line-end conversion happen on appending,
 * but inserted strings stay raw until a later setting change or read normalises them. The
 * duplicate check has to follow each of these changes, so several tests alter the list and then
 * ask for membership. The two helpers build a list through Append and copy its entries out for
 * comparison.
 */
#include "foundation/ClsStringArray.h"

#include "foundation/Grid.h"
#include "foundation/StringSeen.h"
#include "foundation/XString.h"
#include "support/FakeClock.h"
#include "support/Files.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::ElementsAre;

ClsStringArray listOf(std::initializer_list<const char*> texts) {
    ClsStringArray list;
    for (const char* text : texts)
        list.Append(text);
    return list;
}

std::vector<std::string> stringsOf(const ClsStringArray& list) {
    std::vector<std::string> strings;
    for (const auto& string : list.getArray())
        strings.emplace_back(string->view());
    return strings;
}

TEST(ClsStringArray, NormalisesWhatIsAppendedButNotWhatIsInserted) {
    ClsStringArray list = listOf({"a\nb\rc", nullptr});
    list.put_Trim(true);
    list.Append("  x  ");
    list.Prepend(" p\nq ");
    list.InsertAt(99, " z ");
    list.InsertAt(1, nullptr);
    // The appended null became an empty string, while the inserted null was ignored. Index 99 is
    // past the end and places the string last.
    EXPECT_THAT(stringsOf(list), ElementsAre(" p\nq ", "a\r\nbc", "", "x", " z "));
    // The searched text is not trimmed, so it misses the stored "x".
    EXPECT_FALSE(list.Contains("  x  "));
    // Changing one setting normalises the whole list again by both settings, so the inserted
    // strings are now trimmed too.
    list.put_Crlf(false);
    EXPECT_THAT(stringsOf(list), ElementsAre("p\nq", "a\nbc", "", "x", "z"));
}

TEST(ClsStringArray, CountsDuplicatesAndRefusesThemWhenUnique) {
    ClsStringArray list = listOf({"x", "y"});
    // Appending a list to itself must stop after the two original entries instead of chasing its
    // own growing end.
    EXPECT_EQ(list.AppendArray(list), 2);
    // Duplicates already present stay; the setting affects later additions, at either end.
    list.put_Unique(true);
    list.Append("x");
    list.Prepend("y");
    EXPECT_THAT(stringsOf(list), ElementsAre("x", "y", "x", "y"));

    EXPECT_TRUE(list.RemoveAt(0));
    // One "x" of two was removed, so membership has to count occurrences rather than just remember
    // them.
    EXPECT_TRUE(list.Contains("x"));
    // Removes both remaining "y" entries, with the argument taken from the list's own first entry.
    list.Remove(list.GetString(0));
    EXPECT_THAT(stringsOf(list), ElementsAre("x"));
    EXPECT_FALSE(list.Contains("y"));

    StringBuffer last;
    EXPECT_TRUE(list.Pop(last));
    EXPECT_EQ(last.view(), "x");
    EXPECT_FALSE(list.Pop(last));
    EXPECT_FALSE(list.RemoveAt(0));
    list.Append("x");
    // Clearing must also forget which strings were seen, or the next "x" would be refused.
    list.Clear();
    list.Append("x");
    EXPECT_THAT(stringsOf(list), ElementsAre("x"));
}

TEST(ClsStringArray, MembershipFollowsAStringThatIsNormalisedLater) {
    ClsStringArray list = listOf({" x ", "x"});
    list.put_Unique(true);
    // Trimming turns the entries into two equal strings, which must then count as two: removing
    // one still leaves "x" a member.
    list.put_Trim(true);
    EXPECT_FALSE(list.Contains(" x "));
    list.RemoveAt(1);
    EXPECT_TRUE(list.Contains("x"));

    list.Prepend(" y ");
    StringBuffer read;
    // Reading the inserted entry normalises it, and membership moves from " y " to "y". The append
    // below is therefore refused.
    ASSERT_TRUE(list.GetStringSb(0, read));
    EXPECT_EQ(read.view(), "y");
    EXPECT_FALSE(list.Contains(" y "));
    list.Append("y");
    EXPECT_THAT(stringsOf(list), ElementsAre("y", "x"));
}

TEST(ClsStringArray, Searches) {
    const ClsStringArray list = listOf({"Feed.xml", "b", "feed.rss", "b"});
    // A negative start index searches from the beginning.
    EXPECT_EQ(list.Find("b", -5), 1);
    EXPECT_EQ(list.Find("b", 2), 3);
    EXPECT_EQ(list.Find("B", 0), -1);
    EXPECT_EQ(list.Find(nullptr, 0), -1);
    EXPECT_EQ(list.FindWildcard("feed.*", true, 0), 2);
    EXPECT_EQ(list.FindWildcard("feed.*", false, 0), 0);

    StringBuffer found;
    EXPECT_TRUE(list.FindContainedIn(StringBuffer("/FEED.RSS?"), false, found));
    EXPECT_EQ(found.view(), "feed.rss");
    // A failed search empties the output, which still held the earlier match.
    EXPECT_FALSE(list.FindContainedIn(StringBuffer("/FEED.RSS?"), true, found));
    EXPECT_TRUE(found.empty());

    StringSeen seen;
    // The count is of entries handed over, so the repeated "b" counts twice.
    EXPECT_EQ(list.AddAllToSeen(seen), 4);
    EXPECT_TRUE(seen.containsStr("feed.rss"));
}

TEST(ClsStringArray, SortsByUnsignedBytes) {
    ClsStringArray list = listOf({"b", "é", "B", "a"});
    list.Sort(false);
    // é begins with byte C3. Compared as signed characters it would be negative and sort before
    // the ASCII letters.
    EXPECT_THAT(stringsOf(list), ElementsAre("é", "b", "a", "B"));
    list.Sort(true);
    EXPECT_THAT(stringsOf(list), ElementsAre("B", "a", "b", "é"));
}

TEST(ClsStringArray, ShufflingOnlyReorders) {
    const test::FakeClock clock;
    ClsStringArray list = listOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    const auto before = stringsOf(list);
    list.Shuffle(25);
    EXPECT_NE(stringsOf(list), before);
    EXPECT_THAT(stringsOf(list), testing::UnorderedElementsAreArray(before));
    // An empty list offers no position to swap with, and the call must still return.
    ClsStringArray().Shuffle(10);
}

TEST(ClsStringArray, XFormsUseTheChosenView) {
    ClsStringArray list;
    list.AppendX(XString::fromUtf8("é"));
    list.put_Utf8(false);
    list.AppendX(XString::fromUtf8("é"));
    // The setting picks the bytes stored by later calls; the entry added before the change keeps
    // its UTF-8 form.
    EXPECT_THAT(stringsOf(list), ElementsAre("\xC3\xA9", "\xE9"));
    XString out;
    EXPECT_TRUE(list.PopX(out));
    EXPECT_EQ(out.utf8View(), "é");
    // One entry is left after the pop, so index 1 is out of range and the output is emptied.
    EXPECT_FALSE(list.GetStringX(1, out));
    EXPECT_TRUE(out.empty());
}

TEST(ClsStringArray, SerialisesAsBase64Fields) {
    // 57 bytes make 76 Base64 characters, which passes the 72 at which a line break is put into
    // the field.
    const std::string longText = test::repeated("abc", 19);
    const ClsStringArray list = listOf({"a", "", "b", longText.c_str()});
    StringBuffer packed;
    list.Serialize(packed);
    EXPECT_EQ(packed.view(), "YQ==,,Yg==," + test::repeated("YWJj", 18) + "\r\nYWJj");

    ClsStringArray copy;
    // Empty input adds nothing, although an empty field between commas stands for an empty string.
    copy.AppendSerialized("");
    copy.AppendSerialized(packed.getString());
    EXPECT_EQ(stringsOf(copy), stringsOf(list));
}

TEST(ClsStringArray, SavesAndLoadsLinesUnderAnyName) {
    const test::TempDirectory dir;
    const ClsStringArray list = listOf({"a", "", " b "});
    const XString path = XString::fromUtf8(dir / "list 🙂");
    ASSERT_TRUE(list.SaveToFileX(path));
    EXPECT_EQ(test::readFile(dir / "list 🙂"), "a\r\n\r\n b \r\n");
    // The name is given with é as the single byte E9 and read below in UTF-8; both must reach the
    // same file.
    ASSERT_TRUE(listOf({"c"}).AppendToFile((dir / "caf\xE9").c_str()));
    ASSERT_TRUE(listOf({"d"}).AppendToFile((dir / "caf\xE9").c_str()));

    ClsStringArray loaded;
    EXPECT_TRUE(loaded.LoadFromFileX(path));
    EXPECT_TRUE(loaded.LoadFromFile((dir / "café").c_str()));
    EXPECT_FALSE(loaded.LoadFromFile((dir / "missing").c_str()));
    // Loading adds to the list and skips blank lines, so the saved empty string does not come
    // back.
    EXPECT_THAT(stringsOf(loaded), ElementsAre("a", " b ", "c", "d"));

    EXPECT_FALSE(list.SaveToFile(test::kFullDisk));
    EXPECT_FALSE(list.AppendToFile(test::kFullDisk));
    EXPECT_FALSE(ClsStringArray().SaveToFile((dir / "no/such").c_str()));
}

TEST(ClsStringArray, TakesAColumnOfAGrid) {
    Grid grid;
    grid.setCell(0, 1, "\"top\"");
    grid.setCell(2, 1, "bottom");
    ClsStringArray list;
    // Row 1 was not set. With true it yields a placeholder, with false it is left out; quotes
    // around a cell are removed in both cases.
    list.AppendGridColumn(grid, 1, true);
    list.AppendGridColumn(grid, 1, false);
    EXPECT_THAT(stringsOf(list), ElementsAre("top", "#!$!(_1", "bottom", "top", "bottom"));
}

} // namespace
} // namespace Zandrel
