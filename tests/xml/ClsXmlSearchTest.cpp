/*
 * Pins the order, the starting point and the bounds of searches through an XML tree, and the order
 * that sorting gives to children. A search takes the element found last and goes on after it, so a
 * loop feeds each result into the next call. Tests compare the contents they meet with an expected
 * string, where a wrong order shows at once. Others edit the tree between searches, or repeat
 * lookups over a wide tree.
 */
#include "foundation/ClsStringArray.h"
#include "support/TestData.h"
#include "xml/XmlTestSupport.h"

namespace Zandrel {
namespace {

using namespace test;

/// The contents count the elements in level order.
constexpr const char* kLevels = "<t>0<t k='ab'>1<u>3<t k='ac'>6</t></u><t>4</t></t><s>2<t>5</t></s></t>";

std::string contentOf(const std::unique_ptr<ClsXml>& found) {
    return found ? found->get_Content() : "none";
}

TEST(ClsXmlSearch, VisitsMatchesLevelByLevel) {
    ClsXml xml = loaded(kLevels);
    std::string visited;
    // Null starts at the root and includes it, while passing the root itself starts after it. The
    // 6 precedes the 4 in the text but lies one level deeper, so it comes last.
    for (auto found = xml.SearchForTag(nullptr, " t "); found; found = xml.SearchForTag(found.get(), "t"))
        visited += found->get_Content();
    EXPECT_EQ(visited, "01456");

    const auto first = xml.SearchForAttribute(nullptr, "t", " k ", "a*");
    EXPECT_EQ(contentOf(xml.SearchForAttribute(first.get(), "t", "k", "a*")), "6");
    EXPECT_EQ(contentOf(xml.SearchForAttribute(nullptr, "t", "k", "A*")), "none");
    // Going on after the 1, level order meets 2, 3 and 4. The tag t makes 4 the first hit; without
    // a tag it is 2.
    EXPECT_EQ(contentOf(xml.SearchForContent(first.get(), "t", "*")), "4");
    EXPECT_EQ(contentOf(xml.SearchAllForContent(first.get(), "*")), "2");
    EXPECT_EQ(contentOf(xml.SearchTagAttrContent("t", "k", "ac", "6")), "6");
    EXPECT_EQ(contentOf(xml.SearchTagAttrContent("t", "k", "ab", "6")), "none");
    EXPECT_EQ(contentOf(first->SearchForTag(&xml, "t")), "none");
    EXPECT_EQ(contentOf(first->FindNextRecord("t", "5")), "2");
    // SearchForTag2 moves the handle itself, to the element holding 3, so this line must follow
    // the searches that need xml at the root.
    EXPECT_TRUE(!xml.SearchForTag2(nullptr, "v") && xml.SearchForTag2(nullptr, "u") && xml.ContentEquals("3"));
}

TEST(ClsXmlSearch, ALoopSeesTheEditsMadeDuringIt) {
    ClsXml xml = loaded(kLevels);
    const auto found = xml.SearchForTag(&xml, "t");
    // Takes away the 4, which would have been the next match after found. The walk must then pass
    // the 2 and reach the child appended to the root.
    found->FirstChild()->NextSibling()->RemoveFromTree();
    xml.NewChild2("t", "new");
    EXPECT_EQ(contentOf(xml.SearchForTag(found.get(), "t")), "new");

    ClsXml wide = loaded("<r>" + repeated("<a/><b/>", 40) + "<a>last</a></r>");
    EXPECT_EQ(contentOf(wide.GetNthChildWithTag("a", 40)), "last");
    // Even indexes hold an a, so this removes one and the last moves from 40 to 39. A count kept
    // from the lookup before the edit would now be wrong.
    wide.RemoveChildAt(10);
    EXPECT_EQ(contentOf(wide.GetNthChildWithTag("a", 39)), "last");
    wide.GetChild(1)->put_Tag("a");
    wide.NewChild2("a", "appended");
    EXPECT_EQ(contentOf(wide.GetNthChildWithTag("a", 41)), "appended");
    EXPECT_EQ(wide.NumChildrenHavingTag("a"), 42);
}

// In quadratic time these loops would take minutes.
TEST(ClsXmlSearch, LoopsOverAWideDocument) {
    constexpr int kItems = 50'000;
    const ClsXml xml = loaded("<r>" + repeated("<item><a/></item>", kItems));
    int count = 0;
    while (count < xml.NumChildrenHavingTag("item") && xml.GetNthChildWithTag("item", count))
        ++count;
    EXPECT_EQ(count, kItems);

    count = 0;
    for (auto item = xml.SearchForTag(nullptr, "item"); item; item = xml.SearchForTag(item.get(), "item"))
        count += item->SearchForTag(item.get(), "a") != nullptr;
    EXPECT_EQ(count, kItems);
}

TEST(ClsXmlSearch, GathersContents) {
    const ClsXml xml = loaded(kLevels);
    StringBuffer out(">");
    xml.AccumulateContent(out, ',');
    EXPECT_EQ(out.view(), ">0,1,2,3,4,5,6");

    out.setString(">");
    xml.AccumulateTagContent("t", out, "u|s");
    EXPECT_EQ(out.view(), ">0 1 4");

    ClsStringArray contents;
    xml.CollectContents("t", contents);
    ASSERT_EQ(contents.get_Count(), 5);
    EXPECT_STREQ(contents.GetString(4), "6");
}

TEST(ClsXmlSearch, PicksTextByLengthAndByLetters) {
    const ClsXml xml = loaded("<r><script>var long_name_of_a_variable</script><d><p>deep text</p></d>"
                              "<p>a&nbsp;b&nbsp;1234</p><p>an advert</p><p>last text</p></r>");
    EXPECT_EQ(contentOf(xml.FindLongestContent(1, 99, "SCRIPT")), "a&nbsp;b&nbsp;1234");
    // The maximum of 9 is inclusive. Three texts have 9 characters and the first in level order
    // wins, so deep text, one level lower, does not.
    EXPECT_EQ(contentOf(xml.FindLongestContent(1, 9, nullptr)), "an advert");
    EXPECT_EQ(contentOf(xml.FindLongestContent(1, 8, nullptr)), "none");

    ClsStringArray tags;
    ClsStringArray texts;
    tags.Append("SCRIPT");
    texts.Append("advert");
    // Letters count here, not characters: deep text has 8 letters in 9 characters. The search goes
    // in document order, and the text with 1234 falls short because digits and entities add no
    // letters.
    EXPECT_EQ(contentOf(xml.FindTextBlock(8, tags, texts)), "deep text");
    EXPECT_EQ(contentOf(xml.FindSecondTextBlock(8, tags, texts)), "last text");
    EXPECT_EQ(contentOf(xml.FindTextBlock(9, tags, texts)), "none");
}

TEST(ClsXmlSort, IsStableAndTakesMissingKeysAsEmpty) {
    const std::pair<void (*)(ClsXml&), const char*> cases[] = {
        {[](ClsXml& xml) { xml.SortByTag(true); }, "2413"},
        {[](ClsXml& xml) { xml.SortByTag(false); }, "3124"},
        {[](ClsXml& xml) { xml.SortByContent(false); }, "4321"},
        {[](ClsXml& xml) { xml.SortByAttribute("n", true); }, "2431"},
        {[](ClsXml& xml) { xml.SortByAttributeInt("n", true); }, "3124"},
        {[](ClsXml& xml) { xml.SortByAttributeInt("n", false); }, "4213"},
        {[](ClsXml& xml) { xml.SortRecordsByContent("f", true); }, "2431"},
        {[](ClsXml& xml) { xml.SortRecordsByAttribute("f", "k", false); }, "3124"},
    };
    for (const auto& [sort, expected] : cases) {
        // Sorting works in place, so each case loads its own tree. As text the keys of n run
        // empty, -1, 10, 9, which gives 2431. As integers the missing n counts as 0 and true puts
        // the largest first: 10, 9, 0, -1, which gives 3124.
        ClsXml xml = loaded("<r><b n='9'>1<f k='a'>z</f></b><a>2</a><é n='10'>3<f k='b'>y</f></é><a n='-1'>4</a></r>");
        sort(xml);
        EXPECT_EQ(childContents(xml), expected);
    }
}

} // namespace
} // namespace Zandrel
