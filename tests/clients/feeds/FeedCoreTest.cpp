// What the public classes cannot reach; tests/api has the rest.

#include "clients/feeds/ClsAtom.h"
#include "clients/feeds/ClsRss.h"
#include "foundation/XString.h"
#include "xml/ClsXml.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

std::string textOf(const ClsXml& xml) {
    StringBuffer text;
    xml.GetXml(text);
    return text.getString();
}

// The document holds a child without a name and a child without text, so a null taken for an empty
// string would find something to change. Comparing the whole text at the end covers the calls that
// return nothing.
TEST(FeedCore, NullNamesNothing) {
    ClsXml xml;
    xml.NewChild2("", "7");
    xml.NewChild2("a", "");
    const std::string before = textOf(xml);

    ClsRss::PutStr(xml, nullptr, "x");
    ClsRss::Remove(xml, nullptr);
    ClsAtom::UpdateElement(xml, nullptr, 0, "x");
    ClsAtom::DeleteAllElements(xml, nullptr);
    ClsAtom::AddPerson(xml, nullptr, "Ann", "", "");
    // A person whose fields are all null is not added, not even as an empty author element.
    ClsAtom::AddPerson(xml, "author", nullptr, nullptr, nullptr);
    EXPECT_EQ(ClsAtom::AddElement(xml, nullptr, "x"), 0);
    EXPECT_EQ(ClsRss::GetCount(xml, nullptr), 0);
    EXPECT_EQ(ClsRss::GetInt(xml, nullptr), 0);
    EXPECT_FALSE(ClsRss::MPutAttr(xml, "a", 0, nullptr, "x"));
    EXPECT_FALSE(ClsRss::LoadRssFile(xml, nullptr));
    EXPECT_FALSE(ClsRss::DownloadRss(xml, nullptr));
    EXPECT_EQ(textOf(xml), before);
}

TEST(FeedCore, RssReportsTheChildAndAtomTheAttribute) {
    ClsXml xml;
    ASSERT_TRUE(ClsRss::LoadRssString(xml, XString::fromUtf8("<e><a>&#8217;</a></e>")));
    const XString tag = XString::fromUtf8("a");
    XString out;
    ClsRss::GetStrX(xml, tag, out);
    EXPECT_EQ(out.unicodeView(), u"’");

    // For RSS the result tells whether the child with that index exists. Child 0 has no such
    // attribute, so the call succeeds with an empty text, and it fails for index 1. The Atom call
    // fails when the attribute is missing, even though the child is there.
    EXPECT_TRUE(ClsRss::MGetAttrX(xml, tag, 0, tag, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ClsRss::MGetAttrX(xml, tag, 1, tag, out));
    EXPECT_FALSE(ClsAtom::GetElementAttributeX(xml, "a", 0, "a", out));
}

TEST(FeedCore, ANullFieldOfAPersonIsLeftAlone) {
    ClsXml xml;
    ClsAtom::AddPerson(xml, "author", nullptr, "u", nullptr);
    XString out;
    // The null name has created no name element, so there is nothing to find. An empty string is
    // not used here, as it could mean something else to AddPerson.
    EXPECT_FALSE(ClsAtom::GetPersonInfoX(xml, "author", 0, "name", out));
    ClsAtom::UpdatePerson(xml, "author", 0, "Ann", nullptr, nullptr);
    EXPECT_TRUE(ClsAtom::GetPersonInfoX(xml, "author", 0, "uri", out));
    EXPECT_EQ(out.utf8View(), "u");
}

TEST(FeedCore, SettingALinkAddsNone) {
    ClsXml xml;
    ClsRss::NewAtomFeed(xml);
    EXPECT_TRUE(xml.HasAttrWithValue("xmlns", "http://purl.org/atom/ns#"));
    // SetLinkHref changes a link that is there and never makes one in this case: it fails on the
    // new feed and leaves it without children.
    EXPECT_FALSE(ClsAtom::SetLinkHref(xml, "self", "a"));
    EXPECT_EQ(xml.get_NumChildren(), 0);

    ClsAtom::AddLink(xml, "self", "a", nullptr, nullptr);
    // The rel may be a pattern: se* finds the link named self.
    EXPECT_TRUE(ClsAtom::SetLinkHref(xml, "se*", "b"));
    XString out;
    EXPECT_TRUE(ClsAtom::GetLinkHrefX(xml, "self", out));
    EXPECT_EQ(out.utf8View(), "b");
}

} // namespace
} // namespace Zandrel
