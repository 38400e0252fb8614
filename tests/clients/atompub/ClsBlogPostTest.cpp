/*
 * Loads one Atom entry, sets its title and reads everything back through the getters. The getters
 * are listed as pointers to members, so one loop serves the text fields and another the dates. The
 * links differ only in rel and href, so mixing them up would show.
 */
#include "clients/atompub/ClsBlogPost.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

TEST(ClsBlogPost, ReadsEachFieldOfItsEntry) {
    ClsBlogPost post;
    ASSERT_TRUE(post.LoadXml(R"(<entry><id>7</id><draft>true</draft><content>Text</content>
        <link rel="service.edit" href="/edit"/><link rel="alternate" href="/read"/>
        <author><name>Ann</name><uri>/ann</uri><email>ann@a.org</email></author>
        <created>2004-01-01T00:00:00Z</created><issued>2005-01-01T00:00:00Z</issued>
        <modified>2006-01-01T00:00:00Z</modified></entry>)"));
    // The title is read as markup: &amp; becomes a plain ampersand, and the bare < is kept as it
    // stands.
    post.put_Title("1 < 2 &amp; 3");

    const std::pair<void (ClsBlogPost::*)(XString&) const, const char*> texts[] = {
        {&ClsBlogPost::get_TitleX, "1 < 2 & 3"},
        {&ClsBlogPost::get_ContentX, "Text"},
        {&ClsBlogPost::get_IdX, "7"},
        {&ClsBlogPost::get_EditUrlX, "/edit"},
        {&ClsBlogPost::get_AlternateUrlX, "/read"},
        {&ClsBlogPost::get_AuthorNameX, "Ann"},
        {&ClsBlogPost::get_AuthorUriX, "/ann"},
        {&ClsBlogPost::get_AuthorEmailX, "ann@a.org"},
    };
    for (const auto& [read, expected] : texts) {
        XString text;
        (post.*read)(text);
        EXPECT_STREQ(text.getUtf8(), expected);
    }

    // The dates in the entry are one year apart and are read in the order 2004, 2005, 2006, so two
    // swapped getters would fail.
    int year = 2004;
    for (const auto read : {&ClsBlogPost::get_Created, &ClsBlogPost::get_Issued, &ClsBlogPost::get_Modified}) {
        SYSTEMTIME date{};
        EXPECT_TRUE((post.*read)(date));
        EXPECT_EQ(date.year, year++);
    }
    EXPECT_TRUE(post.get_Draft());
}

} // namespace
} // namespace Zandrel
