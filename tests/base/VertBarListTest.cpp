/*
 * Checks a list of counted texts, written as count|text| per item, by loading it, changing it and
 * comparing what it saves. Loading keeps the order of the given text, while items added or
 * recounted later are placed by descending count, or by text once text order is set.
 */
#include "base/VertBarList.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

// The buffer starts out filled, so a save that appended instead of replacing would fail the
// comparison.
std::string saved(const VertBarList& list) {
    StringBuffer out("old");
    list.saveToSb(out);
    return std::string(out.view());
}

// A count without digits or a text without its closing bar ends the load, and the items before it
// stay. A count may have white space and a plus sign before it and words after it; one too large
// for an int becomes 2147483647.
TEST(VertBarList, LoadsUpToTheFirstItemThatCannotBeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"1|pear|3|apple|", "1|pear|3|apple|"},
        {"3|apple|x|pear|1|fig|", "3|apple|"},
        {"3|apple|1|pear", "3|apple|"},
        {"apple|pear|", ""},
        {"-|pear|", ""},
        {nullptr, ""},
        {"\n +3 or so|a|-2||", "3|a|-2||"},
        {"99999999999|a|", "2147483647|a|"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(saved(VertBarList(text)), expected) << viewOf(text);
}

TEST(VertBarList, ReloadsItsOwnText) {
    VertBarList list("3|apple|");
    list.add("fig");
    StringBuffer ones;
    list.saveToSbCountOne(ones);
    EXPECT_EQ(ones.view(), "1|apple|1|fig|");

    // getText() still gives the text that was loaded, without the later fig, so reloading it drops
    // fig.
    list.loadFromSb(list.getText());
    EXPECT_EQ(saved(list), "3|apple|");
}

TEST(VertBarList, AnItemMovesOnlyPastCountsThatDiffer) {
    VertBarList list("3|apple|2|fig|1|pear|");
    list.incrementExact("pear");
    EXPECT_EQ(saved(list), "3|apple|2|fig|2|pear|");
    // At 2, pear stayed behind fig, its equal. At 3 it passes fig but stops behind apple.
    list.incrementSuffix("ear");
    EXPECT_EQ(saved(list), "3|apple|3|pear|2|fig|");
    list.decrementSuffix("");
    list.decrementSuffixSb(StringBuffer());
    EXPECT_EQ(saved(list), "3|pear|2|apple|2|fig|");

    // False also means that nothing changed: pear already has the count 3.
    EXPECT_FALSE(list.setCountExactSb(StringBuffer("pear"), 3));
    EXPECT_FALSE(list.setCountExactSb(StringBuffer("ear"), 0));
    EXPECT_TRUE(list.setCountSuffixSb(StringBuffer("ear"), 0));
    EXPECT_TRUE(list.replaceAt(1, 2147483647, "plum"));
    list.incrementExact("plum");
    EXPECT_EQ(saved(list), "2147483647|plum|2|apple|0|pear|");
}

TEST(VertBarList, FindsAndRemovesItems) {
    VertBarList list("3|apple|2||1|pear|");
    EXPECT_TRUE(list.containsPrefix("app"));
    EXPECT_FALSE(list.containsExact("app"));
    EXPECT_FALSE(list.containsSuffix("EAR"));
    EXPECT_FALSE(list.containsSuffix(""));
    EXPECT_TRUE(list.containsExact(""));
    EXPECT_FALSE(list.containsExact(nullptr));

    StringBuffer text;
    int count = 0, index = 0;
    EXPECT_TRUE(list.findSuffix("ar", text, count, index));
    EXPECT_EQ(std::tuple(text.view(), count, index), std::tuple("pear", 1, 2));
    EXPECT_FALSE(list.getItem(3, text, count));
    EXPECT_EQ(std::tuple(text.view(), count), std::tuple("", 0));

    list.removeAt(5);
    EXPECT_TRUE(list.removeExact(""));
    // An empty suffix matches the first item here, so this removes apple and the next call finds
    // none.
    EXPECT_TRUE(list.removeSuffix(""));
    EXPECT_FALSE(list.removeSuffix("apple"));
    EXPECT_EQ(saved(list), "1|pear|");
}

TEST(VertBarList, AddsOnlyWhatIsNewAndCanBeSaved) {
    VertBarList list("3|apple|0|pear|");
    EXPECT_TRUE(list.add("fig"));
    EXPECT_TRUE(list.addWithCount(3, "plum"));
    EXPECT_TRUE(list.addUnlessSuffix(9, "lime", "me"));
    EXPECT_FALSE(list.add("pear"));
    EXPECT_FALSE(list.addWithCount(5, "pear"));
    EXPECT_FALSE(list.addUnlessSuffix(5, "maple", "ple"));
    EXPECT_FALSE(list.replaceAt(5, 1, "kiwi"));
    // A bar inside a text would make it read back as several items.
    for (const char* refused : {"a|9|b", "", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(list.add(refused));
        EXPECT_FALSE(list.addWithCount(5, refused));
        EXPECT_FALSE(list.addUnlessSuffix(5, refused, "z"));
        EXPECT_FALSE(list.replaceAt(0, 5, refused));
    }
    EXPECT_EQ(saved(list), "9|lime|3|apple|3|plum|1|fig|0|pear|");
}

TEST(VertBarList, InTextOrderIgnoresCountsAndCase) {
    VertBarList list;
    list.setTextOrder(true);
    // In text order the counts are not read: x does not end the load, and 7 becomes 1.
    list.loadFromString("x|apple|7|Pear|");
    list.add("fig");
    list.add("APP");
    EXPECT_EQ(saved(list), "1|apple|1|APP|1|fig|1|Pear|");
}

} // namespace
} // namespace Zandrel
