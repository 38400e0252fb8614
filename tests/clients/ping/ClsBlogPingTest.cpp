/*
 * Runs the three kinds of blog ping against local servers that stand in for the real services. A
 * ServiceAt sends one service to the port of a ScriptedServer, which answers from its list or
 * through a function and records the requests. Ping returns how many pings were accepted. The form
 * ping differs from the other two in needing the blog's feed address, so it first reads the home
 * page.
 */
#include "clients/ping/ClsBlogPing.h"

#include "foundation/XString.h"
#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

int ping(ClsBlogPing& pinger, const std::string& url) {
    // The title contains BLOG_URL so that the tests can see it sent as ordinary text and not
    // replaced by the blog's address. It also has an accented letter, spaces and an ampersand to
    // escape.
    return pinger.Ping(XString::fromUtf8(url), XString::fromUtf8("Thé & BLOG_URL"));
}

std::string homePageWith(const std::string& feedUrl) {
    return httpResponse(R"(<html><head><link type="application/rss+xml" href=")" + feedUrl + R"("></head><body>)");
}

TEST(ClsBlogPing, SendsTheGetAndAggregatorPingsAsABrowser) {
    // The replies are used in order, two for each call. In the second call the first ping gets the
    // 500 and is not counted, which leaves 1.
    ScriptedServer server(
        {httpResponse("Thanks"), httpResponse("Thanks"), httpResponse("", "", "500 No"), httpResponse("Thanks")});
    const ServiceAt getService(Service::GetPing, server.port());
    const ServiceAt aggregator(Service::AggregatorPing, server.port());
    ClsBlogPing pinger;
    pinger.getPing = pinger.aggregatorPing = true;
    EXPECT_EQ(ping(pinger, "http://a/"), 2);
    // With an empty address there is no home page to read, so the form ping sends nothing and the
    // server sees four requests in all.
    pinger.formPing = true;
    EXPECT_EQ(ping(pinger, ""), 1);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].target, "/?name=Th%C3%A9+%26+BLOG%5FURL&url=http%3A%2F%2Fa%2F&direct=1");
    EXPECT_THAT(requests[0].head, HasSubstr("Firefox"));
    EXPECT_EQ(requests[1].target,
              "/ping/?title=Th%C3%A9+%26+BLOG%5FURL&blogurl=http%3A%2F%2Fa%2F&chk_weblogscom=on&chk_blogs=on"
              "&chk_technorati=on&chk_feedburner=on&chk_syndic8=on&chk_newsgator=on&chk_feedster=on&chk_myyahoo=on"
              "&chk_pubsubcom=on&chk_blogdigger=on&chk_blogstreet=on&chk_moreover=on&chk_icerocket=on"
              "&chk_newsisfree=on&chk_topicexchange=on");
    EXPECT_EQ(requests[1].field("Referer"), server.url("/"));
    EXPECT_THAT(requests[3].target, HasSubstr("&chk_moreover=on&chk_weblogalot=on&chk_icerocket=on"));
}

TEST(ClsBlogPing, PostsTheFormWithTheCookiesOfItsPage) {
    // This server has a single reply for two pings: the second one uses the feed address
    // remembered from the first.
    ScriptedServer blog({homePageWith("http://a/rss")});
    const std::string formPage = httpResponse("<form>", "Set-Cookie: session=9; path=/\r\n");
    // Each form ping is a pair of requests, first the page that sets the cookie, then the post
    // that must return it. A 302 counts as accepted, a 400 does not.
    ScriptedServer server({formPage, httpResponse("", "", "302 Found"), formPage, httpResponse("", "", "400 Bad")});
    const ServiceAt service(Service::FormPing, server.port());
    ClsBlogPing pinger;
    pinger.formPing = true;
    EXPECT_EQ(ping(pinger, blog.url()), 1);
    EXPECT_EQ(ping(pinger, blog.url()), 0);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].target, "/Ping/");
    EXPECT_EQ(requests[1].method + ' ' + requests[1].target, "POST /submit.php?module=ping");
    EXPECT_EQ(requests[1].field("Referer"), server.url("/Ping/"));
    EXPECT_EQ(requests[1].field("Cookie"), "session=9");
    // The form is sent the feed address found on the home page, not the address of the blog
    // itself.
    EXPECT_EQ(requests[1].body, "url=http%3A%2F%2Fa%2Frss");
}

TEST(ClsBlogPing, RemembersEachBlogsOwnFeedOnceItsPageWasRead) {
    // The replies go to /a, /a, /b and /none. The 503 is not remembered, so /a is read again. The
    // third ping of /a needs no request, which makes four requests for five pings.
    ScriptedServer blogs({httpResponse("", "", "503 Busy"), homePageWith("http://a/"), homePageWith("http://b/"),
                          httpResponse("<html><body>No feed")});
    ScriptedServer server([](const ReceivedRequest&) { return Reply(httpResponse("")); });
    const ServiceAt service(Service::FormPing, server.port());
    ClsBlogPing pinger;
    pinger.formPing = true;
    std::vector<int> counts;
    for (const char* path : {"/a", "/a", "/b", "/a", "/none"})
        counts.push_back(ping(pinger, blogs.url(path)));
    EXPECT_THAT(counts, ElementsAre(0, 1, 1, 1, 0));
    EXPECT_EQ(blogs.requests().size(), 4U);

    std::vector<std::string> bodies;
    for (const ReceivedRequest& request : server.requests())
        bodies.push_back(request.body);
    // Each accepted ping gives two bodies, an empty one for fetching the form page and one for the
    // post. Pings without a feed address never reach the form, so three pairs remain, and the last
    // one uses the remembered address of /a.
    EXPECT_THAT(bodies,
                ElementsAre("", "url=http%3A%2F%2Fa%2F", "", "url=http%3A%2F%2Fb%2F", "", "url=http%3A%2F%2Fa%2F"));
}

} // namespace
} // namespace Zandrel
