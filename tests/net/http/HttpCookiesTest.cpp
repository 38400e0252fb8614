#include "net/cookies/CookieJar.h"
#include "support/CookieServer.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;

/// One client with cookies in memory, one recording server, and names that lead to it.
class HttpCookies : public testing::Test {
protected:
    HttpCookies() { http.put_CookieDir("memory"); }

    /// Fetches `pathAndQuery` of `host`, which sets the cookies of the query's "set" values.
    void visit(const std::string& host, const std::string& pathAndQuery = "/", bool tls = false) {
        EXPECT_EQ(get(http, server.url(host, pathAndQuery, tls)), "ok") << host << pathAndQuery;
    }

    FakeResolver names{"www.velmora.test", "mail.velmora.test", "evil.github.io", "victim.github.io"};
    CookieServer server;
    HttpMan http;
};

TEST_F(HttpCookies, KeepSecureOnesOffPlainHttpAndOutOfItsReach) {
    const std::string host = "www.velmora.test";
    visit(host, "/?set=session%3D1%3B%20Secure", true);
    visit(host, "/?set=theme%3Ddark");
    visit(host);
    visit(host, "/", true);
    visit(host, "/?set=x%3D1%3B%20Secure");
    visit(host, "/?set=session%3Devil");
    visit(host, "/?set=session%3Devil%3B%20Domain%3Dvelmora.test");
    visit(host);
    visit(host, "/", true);
    EXPECT_THAT(server.cookiesSent(),
                testing::ElementsAre("-", "-", "theme=dark", "session=1; theme=dark", "theme=dark", "theme=dark",
                                     "theme=dark", "theme=dark", "session=1; theme=dark"));
}

TEST_F(HttpCookies, GoBackOnlyToTheHostsAndPathsThatTheyCover) {
    visit("www.velmora.test", "/?set=own%3D1&set=wide%3D2%3B%20Domain%3Dvelmora.test");
    visit("mail.velmora.test");
    visit("www.velmora.test");
    visit("evil.github.io", "/?set=stolen%3D1%3B%20Domain%3Dgithub.io&set=mine%3D1");
    visit("victim.github.io");
    visit("evil.github.io");
    visit("www.velmora.test", "/?set=adm%3D1%3B%20Path%3D/adm");
    visit("www.velmora.test", "/admin");
    visit("www.velmora.test", "/adm/users?sort=name");
    EXPECT_THAT(server.cookiesSent(), testing::ElementsAre("-", "wide=2", "own=1; wide=2", "-", "-", "mine=1",
                                                           "own=1; wide=2", "own=1; wide=2", "own=1; wide=2; adm=1"));
}

TEST_F(HttpCookies, KeepTheNewestFiftyOfADomain) {
    constexpr int kCount = 2000;
    for (const char* prefix : {"a", "b", "c"})
        visit("www.velmora.test", "/?bomb=" + std::to_string(kCount) + "&prefix=" + prefix);
    visit("www.velmora.test", "/?big=" + std::to_string(CookieJar::kMaxCookieBytes));
    visit("www.velmora.test");
    const std::string sent = server.cookiesSent().back();
    EXPECT_EQ(std::ranges::count(sent, '='), CookieJar::kMaxCookies) << sent.substr(0, 200);
    EXPECT_THAT(sent, testing::StartsWith("c" + std::to_string(kCount - CookieJar::kMaxCookies) + "="));
    EXPECT_THAT(sent, testing::EndsWith("c" + std::to_string(kCount - 1) + "=" + std::string(40, 'v')));
}

} // namespace
} // namespace Zandrel
