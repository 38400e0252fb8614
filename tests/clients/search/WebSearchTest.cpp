/*
 * Checks the request a search sends and the filtering of the links that come back, with a local
 * server in place of the engine.
 */
#include "clients/search/WebSearch.h"

#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace test;

TEST(WebSearch, StartsAtAnOffsetAndRestrictsGoogleToASite) {
    ScriptedServer server({httpResponse("<p>Nothing.</p>")});
    const ServiceAt engine(Service::Google, server.port());
    WebSearch search;
    search.setSearchEngine("google");
    search.setSite(" Example.ORG ");

    // The site is trimmed, put in lower case and added to the query. The offset 200 is sent as
    // start, while the request asks for 100 results although the caller wants 10.
    EXPECT_EQ(search.SearchUtf8("tea", 200, 10, false)->get_Count(), 0);
    EXPECT_EQ(server.requests().at(0).target,
              "/search?q=tea+site:example%2Eorg&num=100&hl=en&lr=&as_qdr=all&start=200&sa=N");
}

TEST(WebSearch, AvoidsWholeLists) {
    ScriptedServer server({httpResponse(R"(<a href="http://a.org/">1</a> <a href="http://b.org/Shop">2</a>)"
                                        R"(<a href="http://c.org/">3</a>)")});
    const ServiceAt engine(Service::HotBot, server.port());
    ClsStringArray domains;
    domains.Append(" A.org ");
    // A repeated entry is counted again, hence 2. The entry shop also excludes /Shop, as case does
    // not matter, and the domain is matched without its blanks.
    ClsStringArray substrings;
    substrings.Append("shop");
    substrings.Append("shop");

    WebSearch search;
    search.setSearchEngine("hotbot");
    search.AddAvoidDomains(domains);
    EXPECT_EQ(search.AddAvoidSubstrings(substrings), 2);
    const auto results = search.SearchUtf8("tea", 0, 3, false);
    ASSERT_EQ(results->get_Count(), 1);
    EXPECT_STREQ(results->GetString(0), "http://c.org/");
}

} // namespace
} // namespace Zandrel
