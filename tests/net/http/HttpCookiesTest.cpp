#include "net/cookies/CookieMgr.h"
#include "support/CookieServer.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <numeric>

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

TEST_F(HttpCookies, ReadSecureAndHttpOnlyWithAValueAsTheBareAttributes) {
    const std::string host = "www.velmora.test";
    // s1=1; Secure=1, s2=1; Secure=, s3=1; secure = yes, h=1; HttpOnly=0; httponly=x
    visit(host,
          "/?set=s1%3D1%3B%20Secure%3D1&set=s2%3D1%3B%20Secure%3D&set=s3%3D1%3B%20secure%20%3D%20yes"
          "&set=h%3D1%3B%20HttpOnly%3D0%3B%20httponly%3Dx",
          true);
    visit(host);
    visit(host, "/", true);
    // Over plain http, a secure cookie cannot be set, whatever follows its Secure.
    visit(host, "/?set=p%3D1%3B%20Secure%3D1");
    visit(host);
    visit(host, "/", true);
    EXPECT_THAT(server.cookiesSent(),
                testing::ElementsAre("-", "h=1", "s1=1; s2=1; s3=1; h=1", "h=1", "h=1", "s1=1; s2=1; s3=1; h=1"));
}

TEST_F(HttpCookies, ReplaceAStoreFileThatDoesNotLoad) {
    const std::string host = "www.velmora.test";
    const test::TempDirectory directory;
    http.put_CookieDir(directory.path().c_str());
    StringBuffer path;
    ASSERT_TRUE(CookieMgr::getCookieFilePath(directory.path().c_str(), host.c_str(), path));
    for (const std::string& damaged :
         {randomBytes(300), "\x01<\x9f<a b=\x03>\xff" + randomBytes(100), std::string("<cookies><cookie key=\"www")}) {
        directory.write(std::filesystem::path(path.getString()).filename().string(), damaged);
        visit(host, "/?set=fresh%3D1");
        EXPECT_EQ(
            outputOf(python("import sys, xml.etree.ElementTree as ET\n"
                            "root = ET.parse(sys.argv[1]).getroot()\n"
                            "print(root.tag, *(e.tag + '=' + e.text for e in root.iter() if (e.text or '').strip()))",
                            {path.getString()})),
            "cookies fresh=1\n");
        visit(host);
        EXPECT_EQ(server.cookiesSent().back(), "fresh=1");
    }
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
    // A path that is not absolute, or none, is the request's up to its last '/'.
    visit("www.velmora.test", "/docs/index.html?set=rel%3D1%3B%20Path%3Ddocs&set=bare%3D1");
    visit("www.velmora.test", "/docs/a");
    visit("www.velmora.test", "/");
    EXPECT_THAT(server.cookiesSent(),
                testing::ElementsAre("-", "wide=2", "own=1; wide=2", "-", "-", "mine=1", "own=1; wide=2",
                                     "own=1; wide=2", "own=1; wide=2; adm=1", "own=1; wide=2",
                                     "own=1; wide=2; rel=1; bare=1", "own=1; wide=2"));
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

/// "www.site00.test" and on, each of a registrable domain of its own.
std::string site(int number) {
    return "www.site" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".test";
}

int countCookies(const std::string& sent) {
    return static_cast<int>(std::ranges::count(sent, '='));
}

TEST_F(HttpCookies, KeepTheFiftyOfEachRegistrableDomainOfAFile) {
    // Both hosts share one file, but not one owner: github.io is a public suffix.
    visit("victim.github.io", "/?set=sess%3Dvictim");
    visit("evil.github.io", "/?bomb=2000");
    visit("victim.github.io");
    visit("evil.github.io");
    const std::vector<std::string> sent = server.cookiesSent();
    EXPECT_EQ(sent[2], "sess=victim");
    EXPECT_EQ(countCookies(sent[3]), CookieJar::kMaxCookies);
}

TEST_F(HttpCookies, KeepTheNewestThreeThousandOfTheWholeJar) {
    constexpr int kFull = static_cast<int>(CookieMgr::kMaxStoredCookies) / CookieJar::kMaxCookies;
    constexpr int kSites = kFull + 2;
    for (int number = 0; number < kSites; ++number)
        names.add(site(number), {site(number), {FakeResolver::kLoopback}});
    // What the jar holds shows in what a visit to each site carries.
    const auto visitAll = [&] {
        for (int number = 0; number < kSites; ++number)
            visit(site(number));
        const std::vector<std::string> sent = server.cookiesSent();
        return std::vector(sent.end() - kSites, sent.end());
    };
    const auto total = [](const std::vector<std::string>& sent) {
        return std::accumulate(sent.begin(), sent.end(), std::size_t{0},
                               [](std::size_t sum, const std::string& one) { return sum + countCookies(one); });
    };
    const test::TempDirectory directory;
    for (const std::string& store : {std::string("memory"), directory.path()}) {
        SCOPED_TRACE(store);
        http.put_CookieDir(store.c_str());
        const std::string fifty = "/?bomb=" + std::to_string(CookieJar::kMaxCookies);
        for (int number = 0; number < kFull; ++number)
            visit(site(number), fifty);
        EXPECT_EQ(total(visitAll()), CookieMgr::kMaxStoredCookies);

        // A cookie that is replaced is new again. Then 60 more push out the oldest, whatever their site.
        visit(site(0), "/?set=c0%3Dagain");
        visit(site(kFull), fifty);
        visit(site(kFull + 1), "/?bomb=10");
        const std::vector<std::string> sent = visitAll();
        EXPECT_EQ(total(sent), CookieMgr::kMaxStoredCookies);
        EXPECT_EQ(sent[0], "c0=again");
        EXPECT_EQ(countCookies(sent[1]), CookieJar::kMaxCookies - 11);
        EXPECT_THAT(sent[1], testing::StartsWith("c11="));
        EXPECT_THAT(sent[2], testing::StartsWith("c0="));
        EXPECT_EQ(countCookies(sent[kFull]), CookieJar::kMaxCookies);
        EXPECT_EQ(countCookies(sent[kFull + 1]), 10);
    }
}

} // namespace
} // namespace Zandrel
