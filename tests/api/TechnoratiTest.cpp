#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <velmora/Technorati.h>

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::IsEmpty;
using testing::Optional;
using testing::StartsWith;
using Velmora::Technorati;

constexpr const char* kFeed = "<rss><channel><title>Tea</title></channel></rss>";

struct BlogSearch : Technorati {
    explicit BlogSearch(std::vector<Reply> replies)
        : server(std::move(replies)), service(Service::BlogSearch, server.port()) {
        put_Key("k1");
    }

    std::string lastTarget() const { return server.requests().empty() ? "" : server.requests().back().target; }

    ScriptedServer server;
    ServiceAt service;
};

void setEveryParameter(Technorati& client) {
    client.put_CosmosType("weblog");
    client.put_Limit(20);
    client.put_Start(41);
    client.put_Current("no");
    client.put_Format("opml");
    client.put_Claim(true);
    client.put_Highlight(true);
    client.put_Language("fr");
    client.put_ExcerptSize(100);
    client.put_TopExcerptSize(5);
}

TEST(Technorati, SendsEachQueryWithItsOwnParameters) {
    using Argument = const std::string&;
    const struct {
        std::optional<Velmora::Rss> (Technorati::*asRss)(Argument);
        std::optional<std::string> (Technorati::*asText)(Argument);
        const char* withDefaults;
        const char* withEveryParameter;
    } queries[] = {
        {&Technorati::CosmosQuery, &Technorati::CosmosQueryStr, "/cosmos?key=k1&url=%C3%A9+%26&type=link&format=rss",
         "/cosmos?key=k1&url=%C3%A9+%26&type=weblog&limit=20&start=41&current=no&format=opml&claim=1&highlight=1"},
        {&Technorati::SearchQuery, &Technorati::SearchQueryStr, "/search?key=k1&query=%C3%A9+%26&format=rss",
         "/search?key=k1&query=%C3%A9+%26&limit=20&start=41&format=opml&claim=1&language=fr"},
        {&Technorati::OutboundQuery, &Technorati::OutboundQueryStr, "/outbound?key=k1&url=%C3%A9+%26&format=rss",
         "/outbound?key=k1&url=%C3%A9+%26&start=41&format=opml"},
        {&Technorati::BlogInfoQuery, &Technorati::BlogInfoQueryStr, "/bloginfo?key=k1&url=%C3%A9+%26&format=rss",
         "/bloginfo?key=k1&url=%C3%A9+%26&format=opml"},
        {&Technorati::GetInfoQuery, &Technorati::GetInfoQueryStr, "/getinfo?key=k1&username=%C3%A9+%26&format=rss",
         "/getinfo?key=k1&username=%C3%A9+%26&format=opml"},
        {&Technorati::TagQuery, &Technorati::TagQueryStr, "/tag?key=k1&tag=%C3%A9+%26&format=rss",
         "/tag?key=k1&tag=%C3%A9+%26&limit=20&start=41&format=opml&excerptsize=100&tp[excerptsize=5"},
        {&Technorati::BlogPostTags, &Technorati::BlogPostTagsStr, "/blogposttags?key=k1&url=%C3%A9+%26",
         "/blogposttags?key=k1&url=%C3%A9+%26&limit=20"},
    };
    for (const auto& query : queries) {
        BlogSearch client({httpResponse(kFeed), httpResponse("plain text")});
        const auto feed = (client.*query.asRss)("é &");
        ASSERT_TRUE(feed) << query.withDefaults;
        EXPECT_EQ(feed->GetChannel(0).GetString("title"), "Tea");
        EXPECT_EQ(client.lastTarget(), query.withDefaults);

        setEveryParameter(client);
        EXPECT_EQ((client.*query.asText)("é &"), "plain text");
        EXPECT_EQ(client.lastTarget(), query.withEveryParameter);
    }
}

TEST(Technorati, AsksForRssUnlessTheTextIsWanted) {
    BlogSearch client({httpResponse("<tags/>"), httpResponse(kFeed), httpResponse("not XML")});
    client.put_Format("XML");
    client.put_Limit(3);
    EXPECT_EQ(client.TopTagsStr(), "<tags/>");
    EXPECT_EQ(client.lastTarget(), "/toptags?key=k1&limit=3");
    EXPECT_TRUE(client.TopTags());
    EXPECT_EQ(client.lastTarget(), "/toptags?key=k1&limit=3&format=rss");
    EXPECT_EQ(client.get_RawQueryResponse(), kFeed);
    EXPECT_TRUE(client.TopTags());
    EXPECT_THAT(client.server.requests().at(0).field("User-Agent"), Optional(StartsWith("Velmorati/1.1 (+http")));
}

TEST(Technorati, SendsNothingWithoutAKeyOrARequiredArgument) {
    BlogSearch client({httpResponse(kFeed)});
    EXPECT_FALSE(client.SearchQuery("") || client.GetInfoQuery("") || client.TagQueryStr("") ||
                 client.BlogPostTags(""));
    client.put_Key("");
    EXPECT_FALSE(client.TopTags() || client.CosmosQueryStr("a.org") || client.KeyInfo());
    EXPECT_THAT(client.server.requests(), IsEmpty());
}

TEST(Technorati, KeepsTheServicesErrorForTheCallerToRead) {
    const std::string error = "<tapi><ERROR>Bad key</ERROR></tapi>";
    BlogSearch client(
        {httpResponse(error), httpResponse(error), httpResponse(error), httpResponse(kFeed, "", "500 No")});
    EXPECT_FALSE(client.TopTags());
    EXPECT_FALSE(client.TopTagsStr());
    EXPECT_FALSE(client.KeyInfo());
    EXPECT_EQ(client.get_RawQueryResponse(), error);
    EXPECT_FALSE(client.TopTagsStr());
    EXPECT_EQ(client.get_RawQueryResponse(), "");
}

TEST(Technorati, ReadsTheCountersThatTheServiceNames) {
    BlogSearch client({httpResponse("<tapi><r><apiqueries>27</apiqueries><maxqueries>500</maxqueries></r></tapi>"),
                       httpResponse("<tapi><apiqueries>28</apiqueries></tapi>")});
    for (const int used : {27, 28}) {
        EXPECT_TRUE(client.KeyInfo());
        EXPECT_EQ(client.get_QueriesUsedToday(), used);
        EXPECT_EQ(client.get_QueriesAvailable(), 500);
    }
    EXPECT_EQ(client.lastTarget(), "/keyinfo?key=k1");
    EXPECT_EQ(client.get_RawQueryResponse(), "");
}

TEST(Technorati, PingsThroughItsProxy) {
    ScriptedServer proxy({httpResponse("<member><name>flerror</name><value>0</value></member>")});
    Technorati client;
    client.put_ProxyDomain("127.0.0.1");
    client.put_ProxyPort(proxy.port());
    EXPECT_TRUE(client.Ping("http://a.org/", "Tea"));
    EXPECT_EQ(proxy.requests().at(0).target, "http://blog-search-ping.invalid/rpc/ping");
}

} // namespace
} // namespace Zandrel
