#include "api/Examples.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <velmora/Search.h>

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Optional;
using testing::SizeIs;
using Texts = std::vector<std::string>;

std::string pageOf(const Texts& hrefs) {
    std::string page = "<html><head><title>Results</title></head><body><a name=top></a><ol>\n";
    for (const std::string& href : hrefs)
        page += "<li><A class=r HREF=\"" + href + "\">A <b>result</b></A></li>\n";
    return httpResponse(page + "</ol></body></html>");
}

/// A search through an engine that gives every query the same page.
struct OnePageSearch : Velmora::Search {
    OnePageSearch(const char* name, Service service, const Texts& hrefs)
        : server([page = pageOf(hrefs)](const ReceivedRequest&) { return Reply(page); }),
          engine(service, server.port()) {
        put_SearchEngine(name);
    }

    ScriptedServer server;
    ServiceAt engine;
};

TEST(Search, ReadsPageAfterPageOfEachEngine) {
    const std::string allTheWeb =
        "/search?advanced=1&cat=web&jsact=&_stype=norm&type=all&q=th%C3%A9+%E8%8C%B6%26&_b_query=&l=en&ics=utf-8&cs="
        "utf8"
        "&wf%5Bn%5D=3&wf%5B0%5D%5Br%5D=%2B&wf%5B0%5D%5Bq%5D=&wf%5B0%5D%5Bw%5D=&wf%5B1%5D%5Br%5D=%2B&wf%5B1%5D%5Bq%5D="
        "&wf%5B1%5D%5Bw%5D=&wf%5B2%5D%5Br%5D=-&wf%5B2%5D%5Bq%5D=&wf%5B2%5D%5Bw%5D=&dincl=&dexcl=&geo=&doctype=html"
        "&dfr%5Bu%5D=on&dfr%5Bd%5D=1&dfr%5Bm%5D=1&dfr%5By%5D=1999&dto%5Bd%5D=13&dto%5Bm%5D=9&dto%5By%5D=2004&hits=100&"
        "o=";
    const std::string google = "/search?q=th%C3%A9+%E8%8C%B6%26&num=100&hl=en&lr=&ie=UTF-8&oe=UTF-8&as_qdr=all&start=";
    const std::string hotBot = "/default.asp?query=th%C3%A9+%E8%8C%B6%26&ps=&loc=searchbox&tab=web&provKey=Ask+Jeeves";
    const std::string msn = "/results.aspx?q=th%C3%A9+%E8%8C%B6%26&FORM=MSNH";
    const std::string teoma = "/search?q=th%C3%A9+%E8%8C%B6%26&qsrc=23&nw=False&u=50";
    const std::string yahoo = "/search?p=th%C3%A9+%E8%8C%B6%26&n=100";
    const struct {
        const char* name;
        Service service;
        std::string linkStart; // before "//host/"
        const char* ownLink;
        Texts targets;
    } engines[] = {
        {"a9",
         Service::A9,
         "http://redirect.a9.com/r?url=http:",
         "/-/help",
         {"/?qall=th%C3%A9+%E8%8C%B6%26&qfile=i&qdate=all&qloc=any&qdom=i&quse=advanced&a=ow",
          "/th%C3%A9+%E8%8C%B6%26?pw=2", "/th%C3%A9+%E8%8C%B6%26?pw=3"}},
        {"alltheweb",
         Service::AllTheWeb,
         "http://rds.yahoo.com/k=1/**http%3a",
         "/advanced",
         {allTheWeb + "0", allTheWeb + "100", allTheWeb + "200"}},
        // The terms are in GB2312, as iconv writes them.
        {"baidu",
         Service::Baidu,
         "http:",
         "s?wd=more",
         {"/", "/s?wd=th%A8%A6+%B2%E8%26&cl=3&rn=100",
          "/s?lm=0&si=&rn=100&ie=gb2312&ct=0&wd=th%A8%A6+%B2%E8%26&pn=100&cl=3",
          "/s?lm=0&si=&rn=100&ie=gb2312&ct=0&wd=th%A8%A6+%B2%E8%26&pn=200&cl=3"}},
        {"google",
         Service::Google,
         "http:",
         "http://news.google.com/",
         {google + "0&sa=N", google + "100&sa=N", google + "200&sa=N"}},
        {"hotbot", Service::HotBot, "http:", "", {hotBot, hotBot + "&first=11", hotBot + "&first=21"}},
        {"msn", Service::Msn, "http:", "advanced.aspx", {msn, msn + "&first=11", msn + "&first=21"}},
        {"teoma",
         Service::Teoma,
         "http://tm.wc.ask.com/r?t=c&amp;u=http:",
         "http://sp.teoma.com/",
         {teoma, teoma + "&page=2", teoma + "&page=3"}},
        {"yahoo",
         Service::Yahoo,
         "http://rds.yahoo.com/k=1/**http%3A",
         "http://dir.yahoo.com/",
         {yahoo, yahoo + "&ei=UTF-8&pstart=1&b=101", yahoo + "&ei=UTF-8&pstart=1&b=201"}},
    };
    for (const auto& engine : engines) {
        SCOPED_TRACE(engine.name);
        const auto link = [&](const char* host) { return engine.linkStart + "//" + host + "/"; };
        std::vector<Reply> pages = {pageOf({engine.ownLink, link("a.org"), link("a.org"), link("b.org")}),
                                    pageOf({link("b.org"), link("c.org")}), pageOf({link("d.org"), link("e.org")})};
        if (engine.service == Service::Baidu)
            pages.insert(pages.begin(), pageOf({link("home.org")}));
        ScriptedServer server(pages);
        const ServiceAt at(engine.service, server.port());

        Velmora::Search search;
        search.put_SearchEngine(engine.name);
        EXPECT_THAT(search.DoSearch(" thé \t\r\n 茶& ", 4),
                    Optional(ElementsAre("http://a.org/", "http://b.org/", "http://c.org/", "http://d.org/")));
        Texts targets;
        for (const ReceivedRequest& request : server.requests())
            targets.push_back(request.target);
        EXPECT_EQ(targets, engine.targets);
    }
}

TEST(Search, TakesAnUnknownEngineForBaidu) {
    Velmora::Search search;
    EXPECT_EQ(search.get_SearchEngine(), "baidu");
    search.put_SearchEngine(" YaHoo\r\n");
    EXPECT_EQ(search.get_SearchEngine(), "yahoo");
    search.put_SearchEngine("other");
    EXPECT_EQ(search.get_SearchEngine(), "baidu");
}

TEST(Search, ComesToBaiduFromItsHomePageWithItsCookies) {
    const std::string page = pageOf({"http://a.org/"});
    ScriptedServer server({httpResponse("Welcome", "Set-Cookie: visitor=7; path=/\r\n"), page, page, page});
    const ServiceAt baidu(Service::Baidu, server.port());
    const ServiceAt msn(Service::Msn, server.port());
    Velmora::Search search;
    for (const char* engine : {"baidu", "baidu", "msn"}) {
        search.put_SearchEngine(engine);
        EXPECT_THAT(search.DoSearch("tea", 1), Optional(SizeIs(1)));
    }

    const auto requests = server.requests();
    ASSERT_THAT(requests, SizeIs(4));
    for (const int index : {1, 2}) {
        EXPECT_EQ(requests[index].field("Referer"), server.url("/"));
        EXPECT_EQ(requests[index].field("Cookie"), "visitor=7");
        EXPECT_THAT(requests[index].field("User-Agent"), Optional(HasSubstr("Firefox")));
    }
    EXPECT_EQ(requests[3].field("Referer"), std::nullopt);
}

TEST(Search, StopsAtAPageThatFailsOrBringsNothingNew) {
    const std::string first = pageOf({"http://a.org/"});
    for (const std::string& second : {first, httpResponse("<a href=\"http://b.org/\">", "", "503 Busy")}) {
        ScriptedServer server({first, second, pageOf({"http://c.org/"})});
        const ServiceAt at(Service::Google, server.port());
        Velmora::Search search;
        search.put_SearchEngine("google");
        EXPECT_THAT(search.DoSearch("tea", 10), Optional(ElementsAre("http://a.org/")));
        EXPECT_THAT(server.requests(), SizeIs(2));
    }

    const ServiceAt nowhere(Service::Baidu, freePort());
    EXPECT_THAT(Velmora::Search().DoSearch("tea", 10), Optional(IsEmpty()));
}

TEST(Search, GivesAtLeastOneAndAtMostAThousandResults) {
    Texts hrefs;
    for (int number = 0; number < 1001; ++number)
        hrefs.push_back("http://a.org/" + std::to_string(number));
    OnePageSearch search("google", Service::Google, hrefs);
    EXPECT_THAT(search.DoSearch("tea", -3), Optional(SizeIs(1)));
    EXPECT_THAT(search.DoSearch("tea", 5000), Optional(SizeIs(1000)));
}

TEST(Search, FindsDomains) {
    const Texts hrefs = {"http://www.a.org/1", "http://shop.a.org/2", "http://10.1.2.3/", "http://www.b.co.uk/"};
    EXPECT_THAT(OnePageSearch("msn", Service::Msn, hrefs).FindDomains("tea", 9),
                Optional(ElementsAre("a.org", "b.co.uk")));
    EXPECT_THAT(OnePageSearch("google", Service::Google, hrefs).FindDomains("tea", 9),
                Optional(ElementsAre("a.org", EndsWith("2.3"), "b.co.uk")));
    EXPECT_EQ(Velmora::Search().GetDomain("http://Thé.A.org:81/x"), "thé.a.org");
}

TEST(Search, GivesUtf8WhateverTheCharsetOfThePage) {
    OnePageSearch search("hotbot", Service::HotBot, {"http://a.org/\xB2\xE8", "http://a.org/茶"});
    EXPECT_THAT(search.DoSearch("tea", 2), Optional(ElementsAre("http://a.org/%B2%E8", "http://a.org/茶")));
}

TEST(Search, AvoidsDomainsAndSubstringsWhateverTheirCase) {
    OnePageSearch search("hotbot", Service::HotBot,
                         {"http://a.org/", "http://www.a.org/", "http://ads.b.org/", "http://www.b.org/",
                          "http://c.co.uk/", "http://uk/", "http://d.org/sale", "http://d.org/"});
    search.AddAvoidDomain(" A.Org\n");
    search.AddAvoidDomain("ADS.b.org");
    search.AddAvoidDomain("");
    search.AvoidTopLevelDomain(" UK ");
    search.AddAvoidSubstring("SALE");
    search.AddAvoidSubstring("");
    EXPECT_THAT(search.DoSearch("tea", 8), Optional(ElementsAre("http://www.b.org/", "http://uk/", "http://d.org/")));

    const TempDirectory directory;
    EXPECT_THAT(search.get_LastErrorText(), HasSubstr("hotbot"));
    ASSERT_TRUE(search.SaveLastError(directory / "log.xml"));
    EXPECT_THAT(readFile(directory / "log.xml"), HasSubstr("<numKept>3</numKept>"));
}

TEST(Search, ReplacesItsAvoidListsFromFiles) {
    const Texts all = {"http://a.org/", "http://b.org/", "http://c.org/sale"};
    OnePageSearch search("hotbot", Service::HotBot, all);
    search.AddAvoidDomain("a.org");
    search.AddAvoidSubstring("a.org");
    const TempDirectory directory;
    EXPECT_TRUE(search.LoadAvoidDomains(directory.write("domains", "\r\n  B.ORG \r\n")));
    EXPECT_TRUE(search.LoadAvoidSubstrings(directory.write("substrings", "sale\n")));
    EXPECT_THAT(search.DoSearch("tea", 3), Optional(ElementsAre("http://a.org/")));

    EXPECT_FALSE(search.LoadAvoidDomains(directory / "missing"));
    EXPECT_FALSE(search.LoadAvoidSubstrings(directory / "missing"));
    EXPECT_THAT(search.DoSearch("tea", 3), Optional(ElementsAreArray(all)));
}

TEST(Search, KeepsTheFirstAcceptableResultOfEachHost) {
    OnePageSearch search("hotbot", Service::HotBot,
                         {"http://a.org/sale", "http://a.org/1", "http://A.org/2", "http://www.a.org/3"});
    search.AddAvoidSubstring("sale");
    search.put_OneResultPerDomain(true);
    EXPECT_THAT(search.DoSearch("tea", 4), Optional(ElementsAre("http://a.org/1", "http://www.a.org/3")));
}

TEST(SearchExample, PrintsResultsOrSaysThatThereAreNone) {
    ScriptedServer proxy({pageOf({"http://a.org/sponsored/1", "http://a.org/2", "http://a.org/3", "http://b.org/"})});
    const Command command = {exampleProgram("search"), "google", "green tea", "127.0.0.1",
                             std::to_string(proxy.port())};
    EXPECT_EQ(outputOf(command), "http://a.org/2\nhttp://b.org/\n");
    EXPECT_THAT(proxy.requests().at(0).target, testing::StartsWith("http://www.google.com/search?q=green+tea&"));

    const RunResult unanswered = run(command);
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_EQ(unanswered.errors, "No results from google.\n");
}

} // namespace
} // namespace Zandrel
