#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <velmora/Yxplore.h>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace test;

constexpr const char* kResultSet = R"(<?xml version="1.0" encoding="UTF-8"?>
<ResultSet totalResultsAvailable="940" firstResultPosition="11" totalResultsReturned="2">
  <Result><Title>Thé &amp; co</Title><Url>http://a.org/</Url><ClickUrl>http://click.example/1</ClickUrl></Result>
  <Result><Title></Title><Url>http://b.org/</Url></Result>
</ResultSet>)";

TEST(Yxplore, AsksForLinksAndPagesAndReadsTheResults) {
    ScriptedServer server({httpResponse(kResultSet), httpResponse(kResultSet)});
    const ServiceAt service(Service::SiteExplorer, server.port());
    Velmora::Yxplore client;
    client.put_AppId("my.app");
    EXPECT_TRUE(client.InboundLinks("a.org/b c", 50, 1, false));
    EXPECT_TRUE(client.PageData("a", 2, 11, true));
    EXPECT_EQ(server.requests().at(0).target,
              "/SiteExplorerService/V1/inlinkData?appid=my.app&query=a%2Eorg%2Fb+c&results=50");
    EXPECT_EQ(server.requests().at(1).target,
              "/SiteExplorerService/V1/pageData?appid=my.app&query=a&results=2&start=11&entire_size=1");

    EXPECT_EQ(client.get_TotalResultsAvailable(), 940);
    EXPECT_EQ(client.get_FirstResultPosition(), 11);
    EXPECT_EQ(client.get_TotalResultsReturned(), 2);
    EXPECT_EQ(client.GetTitle(0), "Thé & co");
    EXPECT_EQ(client.GetClickUrl(0), "http://click.example/1");
    EXPECT_EQ(client.GetTitle(1), "");
    EXPECT_EQ(client.GetUrl(1), "http://b.org/");
    EXPECT_FALSE(client.GetClickUrl(1) || client.GetTitle(2) || client.GetTitle(-1));
}

TEST(Yxplore, DropsItsResultsForAnyOtherAnswer) {
    const std::string error = R"(<Error totalResultsReturned="1"><Message><Title>Limit</Title></Message></Error>)";
    const struct {
        std::string response;
        bool succeeds;
        std::string kept;
    } cases[] = {
        {httpResponse(error + "\r\n"), false, error},
        {httpResponse("Try later"), false, "Try later"},
        {httpResponse(" \r\n"), true, ""},
        {httpResponse(kResultSet, "", "403 Forbidden"), false, ""},
    };
    for (const auto& [response, succeeds, kept] : cases) {
        ScriptedServer server({httpResponse(kResultSet), response});
        const ServiceAt service(Service::SiteExplorer, server.port());
        Velmora::Yxplore client;
        ASSERT_TRUE(client.PageData("a.org", 10, 1, false));
        EXPECT_EQ(client.PageData("a.org", 10, 1, false), succeeds) << response;
        EXPECT_EQ(client.get_LastResponse(), kept);
        EXPECT_EQ(client.get_TotalResultsReturned(), 0);
        EXPECT_FALSE(client.GetTitle(0));
    }
}

} // namespace
} // namespace Zandrel
