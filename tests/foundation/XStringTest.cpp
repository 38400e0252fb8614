/*
 * Checks a string type that shows one text as UTF-8, ANSI and UTF-16 and converts between these
 * views when asked. The tests build strings from each encoding, read views in a chosen order,
 * edit, and then compare both the text and the record of which views are valid. The ANSI view can
 * drop characters, so many cases read it first and then expect edits and comparisons to work from
 * the whole text. The byte values expected of ANSI rest on code page 1252, a setting that belongs
 * to the process.
 */
#include "foundation/XString.h"

#include "charset/Charset.h"
#include "charset/SystemCodePages.h"
#include "platform/Automation.h"
#include "platform/SystemError.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <functional>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

/// A string whose lossy ANSI view is at hand.
XString afterAnsiRead(XString text) {
    // The result is dropped on purpose: what counts is that the object now holds a converted ANSI
    // view beside its source.
    text.getAnsi();
    return text;
}

TEST(XString, ShowsOneTextInThreeViews) {
    for (const XString& text : {XString::fromUtf8("é€"), XString::fromAnsi("\xE9\x80"), XString::fromUnicode(u"é€")}) {
        EXPECT_STREQ(text.getUtf8(), "é€");
        EXPECT_STREQ(text.getAnsi(), "\xE9\x80");
        EXPECT_EQ(viewOf(text.getUnicode()), u"é€");
        EXPECT_EQ(text.getBstr(), BSTR(u"é€"));
        EXPECT_EQ(text.getSizeUnicode(), 4U);
        EXPECT_EQ(text.charAtUnicode(1), u'€');
        // An index outside the text gives 0 instead of reading memory.
        EXPECT_EQ(text.charAtUnicode(-1), 0);
        EXPECT_TRUE(text.isAnsiLossless());
    }
}

TEST(XString, IsEmptyInEveryViewWhenNewOrSetFromNull) {
    // The emoji has no byte in the ANSI code page, so the lossless flag is false here. Setting
    // from null must reset that flag along with the text.
    XString cleared = XString::fromUnicode(u"😀");
    EXPECT_FALSE(cleared.isAnsiLossless());
    cleared.setFromText(nullptr, true);
    for (const XString& text : {XString(), cleared}) {
        EXPECT_TRUE(text.isUtf8Valid() && text.isAnsiValid() && text.isUnicodeValid() && text.isAnsiLossless());
        EXPECT_STREQ(text.getUtf8(), "");
        EXPECT_EQ(text.getUnicode()[0], 0);
        EXPECT_EQ(text.getBstr(), BSTR(u""));
    }
}

TEST(XString, ConvertsOnlyWhenAskedAndAgainAfterAnEdit) {
    XString text = XString::fromAnsi("\xE9");
    EXPECT_FALSE(text.isUtf8Valid() || text.isUnicodeValid());
    text.appendUnicode(u"😀");
    EXPECT_FALSE(text.isAnsiValid());
    text.appendInt(-7);
    text.prependUtf8("<");
    EXPECT_EQ(text.unicodeView(), u"<é😀-7");
    // A replacement that finds nothing is no edit, so the Unicode view made two lines above must
    // survive it.
    EXPECT_EQ(text.replaceAllUtf8("absent", ""), 0U);
    EXPECT_TRUE(text.isUnicodeValid());
    EXPECT_FALSE(text.isAnsiLossless());
    // Taking out the one character that ANSI lacks must turn the flag back to true, so it can't be
    // a mark that sticks once set.
    EXPECT_TRUE(text.replaceFirstUtf8("😀", "e"));
    EXPECT_TRUE(text.isAnsiLossless());

    text.getUnicode();
    text.shrinkMemory();
    EXPECT_FALSE(text.isAnsiValid() || text.isUnicodeValid());
    // \x65 is the letter e. Written plainly after \xE9 it would be read as a third hex digit of
    // that escape.
    EXPECT_STREQ(text.getAnsi(), "<\xE9\x65-7");
}

TEST(XString, ReadingTheAnsiViewDestroysNoText) {
    // Each edit runs on a string whose lossy ANSI view was read last. An edit that took that view
    // as its source would lose the Ж.
    const std::pair<std::function<void(XString&)>, const char*> cases[] = {
        {[](XString&) {}, "<Ж&lt;"},
        {[](XString& text) { text.shrinkMemory(); }, "<Ж&lt;"},
        {[](XString& text) { text.escapeXml(); }, "&lt;Ж&lt;"},
        {[](XString& text) { text.unescapeXml(); }, "<Ж<"},
        {[](XString& text) { text.replaceAllAnsi("absent", ""); }, "<Ж&lt;"},
        {[](XString& text) { text.appendX(XString::fromAnsi("\xE9")); }, "<Ж&lt;é"},
        {[](XString& text) { text.appendX(text); }, "<Ж&lt;<Ж&lt;"},
        {[](XString& text) { text.appendX(afterAnsiRead(XString::fromUnicode(u"😀"))); }, "<Ж&lt;😀"},
        {[](XString& text) { platform::setLastErrorCode(EPERM), text.appendLastErrorText(); },
         "<Ж&lt;Operation not permitted"},
        {[](XString& text) { text.toUpperCaseAnsi(); }, "<&LT;"}, // The edits named for ANSI do lose it.
    };
    for (const auto& [edit, expected] : cases) {
        // Taken by value, because the edit changes the string and each row needs a fresh one.
        for (XString text : {XString::fromUtf8("<Ж&lt;"), XString::fromUnicode(u"<Ж&lt;")}) {
            EXPECT_STREQ(text.getAnsi(), "<&lt;");
            EXPECT_EQ(text.getNumChars(), 6U);
            edit(text);
            EXPECT_STREQ(text.getUtf8(), expected);
        }
    }
}

TEST(XString, BytesThatAreNotUtf8CountAsLostInAnsi) {
    // The byte FF never occurs in UTF-8. It counts as a loss in ANSI, yet an edit must hand it
    // back unchanged.
    XString text = afterAnsiRead(XString::fromUtf8("a\xFF"));
    EXPECT_FALSE(text.isAnsiLossless());
    text.escapeXml();
    EXPECT_STREQ(text.getUtf8(), "a\xFF");
}

TEST(XString, ComparesWholeTextsWhicheverViewsAreAtHand) {
    const XString plain = XString::fromAnsi("a");
    const XString zhe = afterAnsiRead(XString::fromUtf8("aЖ"));
    const XString ya = afterAnsiRead(XString::fromUnicode(u"aЯ"));
    // The ANSI views of zhe and ya are both just "a", as is the whole of plain, so comparing those
    // views would call all three equal.
    EXPECT_FALSE(zhe.equalsX(ya) || zhe.equalsX(plain) || plain.equalsX(zhe) || ya.equalsIgnoreCaseX(zhe));
    EXPECT_TRUE(zhe.equalsX(XString::fromUnicode(u"aЖ")) && ya.equalsX(XString::fromUnicode(u"aЯ")));
    EXPECT_TRUE(plain.equalsX(XString::fromUtf8("a")) && plain.equalsX(XString::fromAnsi("a")));
    EXPECT_TRUE(zhe.equalsIgnoreCaseX(XString::fromUnicode(u"AЖ")) && zhe.equalsUtf8Unicode("AЖ"));
    // Only ASCII letters are folded: a matches A, but É does not match é.
    EXPECT_FALSE(XString::fromUnicode(u"É").equalsIgnoreCaseX(XString::fromUnicode(u"é")));
    EXPECT_TRUE(zhe.containsNoCaseUtf8("AЖ"));
    EXPECT_FALSE(zhe.containsNoCaseUtf8("AЯ"));
}

TEST(XString, ReadsOnlyTheUnitsItIsGiven) {
    XString text;
    // The unit has a heap block to itself, so a search for a terminator beyond the given length
    // would leave the block, where a memory checker can see it.
    const auto lone = std::make_unique<char16_t>(u'\0');
    text.setFromUnicode2({lone.get(), 1});
    EXPECT_EQ(text.getSizeUnicode(), 2U);
    text.setFromUnicode2(u"\0\0abc"sv);
    EXPECT_TRUE(text.empty());
}

TEST(XString, CutsRangesOfUnitsToWhatExists) {
    const struct {
        // A start before the text moves to 0 and keeps its full count: {-1, 2} takes two units,
        // not one. A count past the end is cut, and a negative count takes nothing.
        std::ptrdiff_t start, count;
        const char *taken, *left;
    } cases[] = {{1, 100, "ЖЯ", "a"}, {3, 1, "", "aЖЯ"}, {1, 1, "Ж", "aЯ"}, {-1, 2, "aЖ", "ЖЯ"}, {0, -1, "", "aЖЯ"}};
    for (const auto& row : cases) {
        XString taken = XString::fromUtf8("aЖЯ");
        XString left = taken;
        // The source is also the target, so the result must not overwrite units that are still to
        // be read.
        taken.substring(row.start, row.count, taken);
        left.removeUnicodeRange(row.start, row.count);
        EXPECT_STREQ(taken.getUtf8(), row.taken);
        EXPECT_STREQ(left.getUtf8(), row.left);
    }
}

TEST(XString, ConvertsToACharset) {
    const auto hexIn = [](const char* name, const XString& text, auto convert) {
        Charset charset;
        charset.setByName(name);
        // Old content in the buffer must be replaced, not appended to.
        DataBuffer out("stale"sv);
        (text.*convert)(charset, out);
        return test::toHex(out.view());
    };
    for (const XString& text : {XString::fromUtf8("aЖ"), XString::fromUnicode(u"aЖ")}) {
        EXPECT_EQ(hexIn("koi8-r", text, &XString::getConverted), "61f6");
        EXPECT_EQ(hexIn("utf-8", text, &XString::getConvertedWithBom), "efbbbf61d096");
        EXPECT_EQ(hexIn("unicodeFFFE", text, &XString::getConvertedWithBom), "feff00610416");
    }
}

TEST(XString, FollowsTheAnsiCodePageOfTheProcess) {
    ASSERT_TRUE(setAnsiCodePage(932));
    const XString text = XString::fromAnsi("\x82\xA0");
    // One Japanese character of two bytes counts as 2 here, before any conversion has taken place.
    EXPECT_EQ(text.getNumChars(), 2U);
    EXPECT_STREQ(text.getUtf8(), "あ");
    // The checks above don't stop the test when they fail, so the code page is put back for the
    // tests that follow.
    ASSERT_TRUE(setAnsiCodePage(1252));
}

TEST(XString, IsFilledByATwinThatMayStillReadIt) {
    XString text = XString::fromUnicode(u"é");
    // The callback reads the string twice while filling the buffer. Both reads must see the old
    // "é", so the buffer can't be the string's own storage. The callback's false is passed on, but
    // what it wrote is still kept.
    EXPECT_FALSE(fillX(text, [&](StringBuffer& out) {
        out.append(text.getUtf8());
        out.append(text.getUtf8());
        return false;
    }));
    EXPECT_EQ(text.unicodeView(), u"éé");
}

} // namespace
} // namespace Zandrel
