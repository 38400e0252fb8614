#include "support/Files.h"
#include "support/Process.h"

#include <velmora/Rss.h>

#include <gmock/gmock.h>

namespace Velmora {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

Rss loaded(const std::string& xml) {
    Rss rss;
    EXPECT_TRUE(rss.LoadRssString(xml));
    return rss;
}

TEST(Rss, StartsAsAnEmptyFeed) {
    const std::string empty = Rss().ToXmlString();
    EXPECT_THAT(empty, StartsWith(R"(<?xml version="1.0" encoding="UTF-8")"));
    EXPECT_THAT(empty, HasSubstr(R"(<rss version="2.0"></rss>)"));

    Rss used = loaded("<other/>");
    used.NewRss();
    EXPECT_EQ(used.ToXmlString(), empty);
}

TEST(Rss, PartsShareTheDocumentAndOutliveTheFeed) {
    std::optional<Rss> feed(std::in_place);
    Rss channel = feed->AddNewChannel();
    channel.AddNewImage().SetString("url", "logo.png");
    channel.AddNewItem();
    channel.AddNewItem();
    channel.GetItem(1).SetString("title", "second");

    EXPECT_THAT(feed->ToXmlString(), HasSubstr("<title>second</title>"));
    EXPECT_EQ(feed->get_NumChannels(), 1);
    EXPECT_EQ(feed->get_NumItems(), 0);
    EXPECT_EQ(feed->GetChannel(0).get_NumItems(), 2);

    feed.reset();
    EXPECT_EQ(channel.GetImage().GetString("url"), "logo.png");
}

TEST(Rss, AMissingPartIsAnEmptyFeedOfItsOwn) {
    const Rss channel = loaded("<channel><item/><item/></channel>");
    const std::string before = channel.ToXmlString();
    Rss missing[] = {channel.GetItem(2), channel.GetItem(-1), channel.GetChannel(0), channel.GetImage()};
    for (Rss& part : missing) {
        EXPECT_EQ(part.ToXmlString(), Rss().ToXmlString());
        part.SetString("title", "lost");
    }
    EXPECT_EQ(channel.ToXmlString(), before);
}

TEST(Rss, DecodesTextAndAttributesToUtf8) {
    const std::pair<std::string, const char*> cases[] = {
        {"It&#8217;s", "It’s"}, {"caf&eacute; caf&#xE9; café", "café café café"},
        {"&#x1F600;", "😀"},     {"&lt;b&gt; &amp; &euro;", "<b> & €"},
        {"&amp;lt;", "<"},      {"&unknown; R&D", "&unknown; R&D"},
    };
    for (const auto& [written, expected] : cases) {
        const Rss item = loaded("<item><title a='" + written + "'>" + written + "</title></item>");
        EXPECT_EQ(item.GetString("title"), expected);
        EXPECT_EQ(item.GetAttr("title", "a"), expected);
    }
}

TEST(Rss, ATagMeansItsFirstChildAndAnIndexAnyOther) {
    Rss item = loaded("<item><category>a</category><title/><category>b</category></item>");
    item.SetString("category", "first");
    EXPECT_TRUE(item.MSetString("category", 1, "second"));
    EXPECT_FALSE(item.MSetString("category", 2, "third"));
    EXPECT_EQ(item.GetCount("category"), 2);
    EXPECT_EQ(item.GetString("category"), "first");
    EXPECT_EQ(item.MGetString("category", 1), "second");
    EXPECT_EQ(item.MGetString("category", 2), "");

    item.SetAttr("category", "domain", "old");
    item.SetAttr("category", "domain", "x");
    EXPECT_TRUE(item.MSetAttr("category", 1, "domain", "y"));
    EXPECT_FALSE(item.MSetAttr("category", 2, "domain", "z"));
    EXPECT_EQ(item.GetAttr("category", "domain") + item.MGetAttr("category", 1, "domain"), "xy");
    item.SetAttr("enclosure", "url", "u");
    EXPECT_EQ(item.GetCount("enclosure"), 0);

    item.Remove("category");
    EXPECT_EQ(item.GetCount("category"), 0);
    EXPECT_EQ(item.GetCount("title"), 1);
}

/// The tag and text of each child of the root, as Python's parser reads the document.
std::string childrenAsPythonReadsThem(const std::string& xml) {
    return Zandrel::test::outputOf(Zandrel::test::python("import sys, xml.etree.ElementTree as ET\n"
                                                         "for child in ET.fromstring(sys.stdin.buffer.read()):\n"
                                                         "    print(child.tag, child.text, child.get('k'))\n"),
                                   xml);
}

TEST(Rss, FindsAChildByTheNameThatItWasSetUnder) {
    for (const char* name : {"a b", " a b ", "a_b"}) {
        Rss rss = loaded("<rss/>");
        rss.SetString("a b", "1");
        rss.SetString(name, "2");
        rss.SetInt(name, 3);
        rss.SetAttr(name, "k", "v");
        EXPECT_EQ(childrenAsPythonReadsThem(rss.ToXmlString()), "a_b 3 v\n") << name;
        EXPECT_EQ(rss.GetCount(name), 1) << name;
        EXPECT_EQ(rss.GetString(name) + rss.MGetString(name, 0) + rss.GetAttr(name, "k"), "33v") << name;
        EXPECT_EQ(rss.GetInt(name), 3) << name;
        EXPECT_TRUE(rss.MSetString(name, 0, "4")) << name;
        rss.Remove(name);
        EXPECT_EQ(rss.GetCount("a b"), 0) << name;
    }
}

TEST(Rss, ReadsAndWritesNumbers) {
    Rss channel = loaded("<channel><ttl>abc</ttl></channel>");
    EXPECT_EQ(channel.GetInt("ttl"), 0);
    EXPECT_EQ(channel.GetInt("width"), 0);
    channel.SetInt("ttl", -42);
    EXPECT_EQ(channel.GetString("ttl"), "-42");
    EXPECT_EQ(channel.GetInt("ttl"), -42);
}

TEST(Rss, ReadsDatesInUtcOrNotAtAll) {
    const std::pair<std::string, std::optional<DateTime>> cases[] = {
        {"Tue, 07 Mar 2006 14:05:09 -0500", DateTime{2006, 3, 7, 19, 5, 9}},
        {"31 Dec 2005 23:30 EST", DateTime{2006, 1, 1, 4, 30}},
        {"2006-03-07T14:05:09+01:00", DateTime{2006, 3, 7, 13, 5, 9}},
        {"2006-03-07", DateTime{2006, 3, 7}},
        {"2006-03-07T25:00:00Z", std::nullopt},
        {"Thu, 30 Feb 2006 14:05:09 GMT", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(loaded("<item><pubDate>" + text + "</pubDate></item>").GetDate("pubDate"), expected) << text;
    EXPECT_EQ(Rss().GetDate("pubDate"), std::nullopt);
}

TEST(Rss, WritesOnlyDatesThatExist) {
    Rss item;
    item.SetDate("pubDate", {2006, 3, 7, 14, 5, 9, 999});
    for (const DateTime& date : {DateTime{2006, 2, 29}, {2006, 1, 1, 24}, {0}, {10000}, {2006, 65537}})
        item.SetDate("pubDate", date);
    EXPECT_THAT(item.GetString("pubDate"), testing::MatchesRegex("Tue, 07 Mar 2006 14:05:09 [-+][0-9]{4}"));

    item.SetDateNow("pubDate");
    EXPECT_GT(item.GetDate("pubDate").value().year, 2006);
}

TEST(Rss, LoadsAFileInItsEncodingAndSurvivesAFailedLoad) {
    const Zandrel::test::TempDirectory folder;
    Rss item;
    ASSERT_TRUE(item.LoadRssFile(
        folder.write("日本.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><item><title>caf\xE9</title></item>")));
    EXPECT_FALSE(item.LoadRssFile(folder / "missing.xml"));
    EXPECT_FALSE(item.LoadRssString("no markup"));
    EXPECT_EQ(item.GetString("title"), "café");
}

TEST(Rss, AMovedFromObjectFailsUntilItIsAssignedTo) {
    Rss first = loaded("<item><title>kept</title></item>");
    Rss second = std::move(first);
    first.SetString("title", "lost");
    EXPECT_FALSE(first.LoadRssString("<item/>"));
    EXPECT_EQ(first.ToXmlString(), "");
    EXPECT_EQ(first.GetItem(0).get_NumItems(), 0);

    first = std::move(second);
    EXPECT_EQ(first.GetString("title"), "kept");
}

} // namespace
} // namespace Velmora
