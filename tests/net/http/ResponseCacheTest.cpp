/*
 * Checks when an HTTP client may keep a response, reuse it, confirm it with the server or withhold
 * it, by fetching from scripted servers through a cache in a temporary directory. Time and, where
 * a test needs it, name lookup are faked, so entries age only when a test calls sleep() on its
 * clock. A hit is told from a fetch by get_LastFromCache(), by the number of requests the server
 * saw, or by a script with too few replies for another fetch. Several tests repeat their steps
 * with put_UseHttpCache() off and on, because the same rules must hold in both modes.
 */
#include "net/http/ResponseCache.h"

#include "platform/Calendar.h"
#include "support/FakeClock.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"
#include "support/ScriptedServer.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;

constexpr std::int64_t kNow = 784111777; // Sun, 06 Nov 1994 08:49:37 GMT
// Minutes to add to local time to get UTC, so 08:49:37 GMT is 17:49:37 local. With a bias other
// than zero, a mix-up of local time and UTC shows as an error of nine hours.
constexpr int kTokyoBias = -540;
constexpr std::int64_t kDay = platform::kSecondsPerDay;

const std::string kNotModified = "HTTP/1.1 304 Not Modified\r\n\r\n";
// Ends in its own line break, so that further header fields can be appended directly.
const std::string kOneMinute = "Cache-Control: public, max-age=60\r\n";

/// "/login?user=NAME" sets the cookie "session=NAME"; any other page tells whose it is, and may be kept a minute.
Reply privatePages(const ReceivedRequest& request) {
    constexpr std::string_view kLogin = "/login?user=";
    if (request.target.starts_with(kLogin))
        return httpResponse("welcome", "Set-Cookie: session=" + request.target.substr(kLogin.size()) + "\r\n");
    // The cookie goes into the body, so a page handed to the wrong user shows in a plain string
    // comparison. The response is marked public and fresh, so nothing in its own header fields
    // keeps it from being shared.
    return httpResponse("private for " + request.field("Cookie").value_or("nobody"), kOneMinute);
}

/// A client of its own, with a cache in `root`.
struct CachingClient {
    CachingClient(const std::string& root, bool useHttpCache, const char* cookieDir = "") {
        http.AddCacheRoot(root.c_str());
        http.put_UseHttpCache(useHttpCache);
        http.put_CookieDir(cookieDir);
    }

    /// The page, and whether a cache gave it.
    std::string fetch(const std::string& url) {
        // The body is fetched in a statement of its own because the flag describes the latest
        // request, and the operands of + may be evaluated in either order.
        const std::string body = get(http, url);
        return body + (http.get_LastFromCache() ? " (cached)" : " (fetched)");
    }

    HttpMan http;
};

class HttpCaching : public testing::Test {
protected:
    HttpCaching() { http.AddCacheRoot(root.path().c_str()); }

    std::string onlyFile() const { return root / namesIn(root.path()).at(0); }

    // The clock and the directory are declared before the client, so they exist before it is set
    // up and outlive it when the test ends.
    FakeClock clock{kNow, kTokyoBias};
    TempDirectory root;
    HttpMan http;
};

// The cases run in order of precedence: Expires, then max-age, then the age given by
// Last-Modified, then the default. Each header also carries a field of lower rank where that can
// show which one wins.
TEST_F(HttpCaching, GivesAResponseItsLifeByTheFirstRuleThatApplies) {
    const auto lifeOf = [](const std::string& fields, const CacheControl& rules = {}) {
        HttpResponseHeader head;
        head.loadFromText(httpResponse("", fields));
        const SYSTEMTIME local = ResponseCache::computeExpiration(rules, head);
        // The expiry comes back as local time, so the bias is added to reach UTC before the
        // current time is subtracted. A time that cannot be converted counts as 0, which gives a
        // hugely negative life and fails the comparison.
        return platform::toUnixSeconds(local).value_or(0) + std::int64_t{kTokyoBias} * 60 - kNow;
    };
    const std::string hundredDaysOld = "Last-Modified: Fri, 29 Jul 1994 08:49:37 GMT\r\n";
    EXPECT_EQ(lifeOf("Expires: Sun, 06 Nov 1994 09:49:37 GMT\r\n" + kOneMinute), 3600);
    // An Expires value that is not a date is passed over here, and max-age decides.
    EXPECT_EQ(lifeOf("Expires: soon\r\n" + kOneMinute + hundredDaysOld), 60);
    // A quarter of the age: last modified 100 days ago, so fresh for 25 days.
    EXPECT_EQ(lifeOf(hundredDaysOld), 25 * kDay);
    // This modification date lies an hour in the future and so gives no usable age; the life is
    // then a flat seven days.
    EXPECT_EQ(lifeOf("Last-Modified: Sun, 06 Nov 1994 09:49:37 GMT\r\n"), 7 * kDay);
    // With lastModifiedRule at 0 the age of 100 days no longer counts, and defaultFreshness alone
    // gives the 600 seconds.
    EXPECT_EQ(lifeOf(hundredDaysOld, {.defaultFreshness = 5, .lastModifiedRule = 0}), 600);
}

TEST_F(HttpCaching, StoresOnlyWhatMayBeStored) {
    const std::pair<std::string, bool> cases[] = {
        {httpResponse(""), true},
        {"HTTP/1.1 200\r\n\r\n", true},
        {httpResponse("x", "Cache-Control: private\r\n"), true},
        {httpResponse("x", "Cache-Control: must-revalidate, No-Store\r\n"), false},
        {httpResponse("x", "Cache-Control: public\r\nCache-Control: max-age = 0\r\n"), false},
        {httpResponse("x", "Pragma: no-cache\r\n"), false},
        {httpResponse("x", "Expires: 0\r\n"), false},
        {httpResponse("x", "Set-Cookie: a=1\r\n"), false},
        {httpResponse("x", "", "203 Second-hand"), false},
    };
    http.put_CookieDir("memory");
    int page = 0;
    for (const auto& [response, stored] : cases) {
        // Two replies let a response that was not stored be fetched again with the same body, so
        // only the flag tells the two outcomes apart. Closing the connection marks the end of the
        // body for the response that states no length.
        const ScriptedServer server(std::vector<Reply>(2, {response, Then::Close}));
        const std::string url = server.url('/' + std::to_string(++page));
        const std::string first = get(http, url);
        EXPECT_NE(first, kFailed);
        EXPECT_EQ(get(http, url), first);
        EXPECT_EQ(http.get_LastFromCache(), stored) << response;
    }
}

// Each reply's body is its serial number, so equal bodies mean the same stored copy. In the first
// round, "1" is stored, "2" is fetched past the cache and not kept, "1" comes back from the cache,
// "3" is fetched and replaces it, and "3" is then read from the cache.
TEST_F(HttpCaching, ObeysItsSwitches) {
    // Declared before the server, whose handler counts in it by reference, so that it outlives the
    // handler.
    int served = 0;
    const ScriptedServer server(
        [&](const ReceivedRequest&) { return Reply(httpResponse(std::to_string(++served), "Pragma: no-cache\r\n")); });
    http.put_IgnoreNoCache(true);
    for (const bool useHttpCache : {false, true}) {
        http.put_UseHttpCache(useHttpCache);
        const auto fetch = [&](bool fromCache, bool update) {
            http.put_FetchFromCache(fromCache);
            http.put_UpdateCache(update);
            return get(http, server.url());
        };
        const std::string first = fetch(true, true);
        EXPECT_NE(fetch(false, false), first);
        EXPECT_EQ(fetch(true, true), first);
        const std::string replacement = fetch(false, true);
        EXPECT_NE(replacement, first);
        EXPECT_EQ(fetch(true, false), replacement);
    }
}

TEST_F(HttpCaching, AsksTheServerToConfirmAnExpiredCopy) {
    // Written in the older HTTP date form on purpose: the last check below expects these very
    // characters back, not the same moment written in another form.
    const std::string date = "Sunday, 06-Nov-94 01:00:00 GMT";
    const std::string modified = kOneMinute + "Last-Modified: " + date + "\r\n";
    const ScriptedServer server(
        {httpResponse("one", modified + "ETag: \"1\"\r\n"), kNotModified, httpResponse("two", modified), kNotModified});
    // Moves time on before fetching, so the waits add up: the calls below run at 0, 59, 61, 120,
    // 122 and 183 seconds. The copy expires at 60, the confirmation at 61 extends it to 121, and
    // the request at 122 brings a new page.
    const auto after = [&](std::uint32_t seconds) {
        clock.sleep(seconds * 1000);
        const std::string body = get(http, server.url());
        return body + (http.get_LastFromCache() ? " cached " : " fetched ") + std::to_string(server.requests().size());
    };
    EXPECT_EQ(after(0), "one fetched 1");
    EXPECT_EQ(after(59), "one cached 1");
    EXPECT_EQ(after(2), "one cached 2");
    // The caller sees the stored response's status, not the 304 that confirmed it.
    EXPECT_EQ(lastStatus(http), 200);
    EXPECT_EQ(after(59), "one cached 2");
    EXPECT_EQ(after(2), "two fetched 3");
    EXPECT_EQ(after(61), "two cached 4");

    const auto requests = server.requests();
    EXPECT_EQ(requests.at(1).field("If-None-Match"), "\"1\"");
    // When the stored copy has an ETag, that alone is used to confirm it; the date is sent only
    // for the second page, which has no ETag.
    EXPECT_EQ(requests.at(1).field("If-Modified-Since"), std::nullopt);
    EXPECT_EQ(requests.at(3).field("If-Modified-Since"), date);
}

// Nothing is stored yet, so the request carried no condition and there is no copy for the 304 to
// confirm. It reaches the caller with its empty body, and the second fetch shows that it was not
// kept as the page.
TEST_F(HttpCaching, ReturnsAnUnasked304AsItIsAndForgetsIt) {
    for (const bool useHttpCache : {false, true}) {
        const ScriptedServer server({kNotModified, httpResponse("real")});
        http.put_UseHttpCache(useHttpCache);
        EXPECT_EQ(get(http, server.url()), "");
        EXPECT_EQ(lastStatus(http), 304);
        EXPECT_FALSE(http.get_LastFromCache());
        EXPECT_EQ(get(http, server.url()), "real");
    }
}

TEST_F(HttpCaching, StoresNothingUnderAPasswordAndPassesOverADamagedRecord) {
    const ScriptedServer server({httpResponse("private"), httpResponse("body"), httpResponse("again")});
    EXPECT_EQ(get(http, server.url("/", "me:secret@127.0.0.1")), "private");
    EXPECT_TRUE(namesIn(root.path()).empty());
    EXPECT_THAT(storyOf(http), Not(HasSubstr("secret")));

    setLogin(http, "", "");
    const std::string url = server.url();
    EXPECT_EQ(get(http, url), "body");
    std::string file = readFile(onlyFile());
    // After the first 20 bytes comes the offset of the body, low byte first and counted from the
    // offset field itself: 4 bytes for the field plus 34 of header make 38, or 0x26. The length is
    // passed to the string because the zero bytes would otherwise end it.
    EXPECT_EQ(file.substr(20), std::string("\x26\0\0\0", 4) + "HTTP/1.1 200 OK\r\nContent-Length: 4body");

    // The record holds 42 bytes from the offset field on, so 43 (0x2B) is the smallest offset that
    // points past its end. The record must then be ignored and the page fetched again.
    file[20] = '\x2B';
    root.write(namesIn(root.path()).at(0), file);
    EXPECT_EQ(get(http, url), "again");
    EXPECT_THAT(storyOf(http), HasSubstr("Bad offset in cache file"));
}

TEST_F(HttpCaching, SucceedsWhenTheCacheCannotBeWritten) {
    const ScriptedServer server({httpResponse("body")});
    // A plain file stands where the cache directory should be, so no entry can be created below
    // it. The fetch must still succeed, with the trouble noted only in the log.
    http.SetCacheRoot(root.write("a file", "").c_str());
    EXPECT_EQ(get(http, server.url()), "body");
    EXPECT_THAT(storyOf(http), HasSubstr("Cache not updated."));
}

// The outcome tells what the lookup found before the request, so each step shows what the one
// before it left behind. A lost connection and a 503 leave negative entries that do not stop the
// next attempt, while the 404 is kept despite its no-store and answers the fourth step, for which
// the script has no reply.
TEST_F(HttpCaching, RemembersClientErrorsAndFailuresInTheHttpCache) {
    const ScriptedServer server({Reply("", Then::Close), httpResponse("", "", "503 Later"),
                                 httpResponse("", "Cache-Control: no-store\r\n", "404 No")});
    http.put_UseHttpCache(true);
    const std::pair<int, CacheOutcome> steps[] = {{0, CacheOutcome::None},
                                                  {503, CacheOutcome::NegativeEntry},
                                                  {404, CacheOutcome::NegativeEntry},
                                                  {404, CacheOutcome::Found}};
    for (const auto& [status, outcome] : steps) {
        EXPECT_EQ(get(http, server.url()), kFailed);
        EXPECT_EQ(lastStatus(http), status);
        EXPECT_EQ(http.getLastResult().cacheOutcome, outcome);
    }
}

TEST_F(HttpCaching, FollowsACachedRedirectAndFailsWithIt) {
    // Its path keeps the cookie off the redirect, whose key it would otherwise change.
    const std::string uncached = httpResponse("target", "Set-Cookie: a=1; Path=/new\r\n");
    const ScriptedServer server({httpResponse("moved", "Location: /new\r\n", "301 Moved"), uncached, uncached});
    http.put_UseHttpCache(true);
    http.put_CookieDir("memory");
    EXPECT_EQ(get(http, server.url("/old")), "target");
    EXPECT_EQ(get(http, server.url("/old")), "target");
    // The first fetch took two requests and the second only one, for the target, since the
    // redirect came from the cache. The script is now used up, so the third fetch follows the
    // cached redirect to a target that cannot be had.
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(get(http, server.url("/old")), kFailed);
    EXPECT_TRUE(http.getLastResult().cachedRedirectFailed);
}

TEST_F(HttpCaching, MarksOnlyAHostThatIsKnownNotToExist) {
    FakeClock recent(1766998177); // a mark lasts only from a year that cache records can hold, 2000 or later
    const ScriptedServer server([](const ReceivedRequest&) { return Reply(httpResponse("found")); });
    FakeResolver resolver;
    resolver.failTemporarily("flaky.test");
    http.put_UseHttpCache(true);
    for (const char* host : {"gone.test", "flaky.test"})
        EXPECT_EQ(get(http, server.url("/", host)), kFailed);
    // The name that fails to resolve here is the proxy's, so the failure must not be held against
    // the host in the URL.
    http.put_ProxyDomain("no-proxy.test");
    EXPECT_EQ(get(http, server.url("/", "innocent.test")), kFailed);
    http.put_ProxyDomain("");

    // All three names resolve from here on, so a fetch that still fails can only be stopped by a
    // mark.
    for (const char* host : {"gone.test", "flaky.test", "innocent.test"})
        resolver.add(host, {host, {FakeResolver::kLoopback}});
    for (const char* host : {"flaky.test", "innocent.test"})
        EXPECT_EQ(get(http, server.url("/", host)), "found") << host;
    EXPECT_EQ(get(http, server.url("/", "gone.test")), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("Domain name is marked as invalid in the cache."));

    http.put_UseDnsMarks(false);
    EXPECT_EQ(get(http, server.url("/", "gone.test")), "found");
    http.put_UseDnsMarks(true);
    // The successful fetch with marks switched off has also removed the mark. Another path is used
    // so that a stored copy of the first page cannot be the answer.
    EXPECT_EQ(get(http, server.url("/other", "gone.test")), "found");
}

// Every reply is public and fresh for a minute, so only the credentials or the challenge status
// can be what keeps it out of the cache.
TEST_F(HttpCaching, KeepsWhatCredentialsFetchedFromOthersAndNeverStoresAChallenge) {
    /// The secret for the right password, and challenges for anything else.
    const auto guard = [](const ReceivedRequest& request) {
        if (request.target == "/proxy")
            return Reply(httpResponse("no", kOneMinute, "407 Proxy Authentication Required"));
        if (request.field("Authorization") == "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==")
            return Reply(httpResponse("secret", kOneMinute));
        return Reply(httpResponse("who?", kOneMinute, "401 Unauthorized"));
    };
    const std::function<void(HttpMan&, bool)> credentials[] = {
        [](HttpMan& client, bool on) { setLogin(client, on ? "Aladdin" : "", on ? "open sesame" : ""); },
        [](HttpMan& client, bool on) {
            setHeader(client, "Authorization", on ? "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==" : "");
        },
    };
    for (const bool httpCache : {false, true}) {
        for (const auto& useCredentials : credentials) {
            // The pointer difference is the index of the way credentials are given: 0 for a login,
            // 1 for a header set by the caller.
            SCOPED_TRACE(testing::Message() << httpCache << &useCredentials - credentials);
            const ScriptedServer server(guard);
            TempDirectory own;
            HttpMan client;
            client.AddCacheRoot(own.path().c_str());
            client.put_UseHttpCache(httpCache);

            useCredentials(client, true);
            EXPECT_EQ(get(client, server.url()), "secret");
            useCredentials(client, false);
            EXPECT_EQ(get(client, server.url()), kFailed);
            EXPECT_EQ(lastStatus(client), 401);
            EXPECT_EQ(get(client, server.url("/proxy")), kFailed);
            EXPECT_EQ(get(client, server.url("/proxy")), kFailed);
            EXPECT_FALSE(client.get_LastFromCache());
            useCredentials(client, true);
            EXPECT_EQ(get(client, server.url()), "secret");
            // All five fetches reached the server: the secret twice, the 401 once and the 407
            // twice. It also shows that the credentials went out with the first request, without
            // waiting for a challenge.
            EXPECT_EQ(server.requests().size(), 5);
            EXPECT_TRUE(namesIn(own.path()).empty());
        }
    }
}

// The first three steps fill the cache and the last three read it, which shows that copies of one
// URL lie side by side, one for each cookie, and that a later one does not overwrite an earlier
// one.
TEST_F(HttpCaching, GivesWhatTheCallersCookieFetchedOnlyForTheSameCookie) {
    const std::pair<const char*, const char*> steps[] = {
        {"session=alice", "private for session=alice (fetched)"},
        {"session=bob", "private for session=bob (fetched)"},
        {"", "private for nobody (fetched)"},
        {"session=alice", "private for session=alice (cached)"},
        {"session=bob", "private for session=bob (cached)"},
        {"", "private for nobody (cached)"},
    };
    for (const bool useHttpCache : {false, true}) {
        SCOPED_TRACE(useHttpCache);
        const ScriptedServer server(privatePages);
        const TempDirectory own;
        CachingClient client(own.path(), useHttpCache);
        for (const auto& [cookie, expected] : steps) {
            setHeader(client.http, "Cookie", cookie);
            EXPECT_EQ(client.fetch(server.url("/page")), expected);
        }
        EXPECT_EQ(server.requests().size(), 3);
    }
}

TEST_F(HttpCaching, AsksToConfirmACopyOnlyWithTheCookiesThatFetchedIt) {
    // The page's ETag names the cookie that it was fetched with.
    const ScriptedServer server([](const ReceivedRequest& request) {
        const std::string etag = "\"" + request.field("Cookie").value_or("nobody") + "\"";
        if (request.field("If-None-Match") == etag)
            return Reply(kNotModified);
        return Reply(httpResponse("private for " + etag, kOneMinute + "ETag: " + etag + "\r\n"));
    });
    const auto after = [&](std::uint32_t seconds, const char* cookie) {
        clock.sleep(seconds * 1000);
        setHeader(http, "Cookie", cookie);
        const std::string body = get(http, server.url());
        return body + (http.get_LastFromCache() ? " cached " : " fetched ") + std::to_string(server.requests().size());
    };
    EXPECT_EQ(after(0, "session=alice"), "private for \"session=alice\" fetched 1");
    EXPECT_EQ(after(61, "session=alice"), "private for \"session=alice\" cached 2");
    // Confirmed, it lives another minute.
    EXPECT_EQ(after(59, "session=alice"), "private for \"session=alice\" cached 2");
    EXPECT_EQ(after(0, "session=bob"), "private for \"session=bob\" fetched 3");
    EXPECT_EQ(after(0, ""), "private for \"nobody\" fetched 4");

    const auto requests = server.requests();
    EXPECT_EQ(requests.at(1).field("If-None-Match"), "\"session=alice\"");
    // The body could not reveal a wrong tag, because the server answers a tag that does not match
    // with the full page. The requests themselves must show that Alice's tag was not sent for
    // anyone else.
    EXPECT_EQ(requests.at(2).field("If-None-Match"), std::nullopt);
    EXPECT_EQ(requests.at(3).field("If-None-Match"), std::nullopt);
}

// The three clients share one cache directory, while each has cookies of its own. Five requests
// are two logins and one page for each client; the rest must come from the cache, each client
// getting its own copy even after the others have stored theirs.
TEST_F(HttpCaching, GivesWhatAStoredCookieFetchedOnlyForTheSameCookie) {
    for (const bool useHttpCache : {false, true}) {
        SCOPED_TRACE(useHttpCache);
        const ScriptedServer server(privatePages);
        const TempDirectory shared;
        CachingClient alice(shared.path(), useHttpCache, "memory");
        CachingClient bob(shared.path(), useHttpCache, "memory");
        CachingClient withoutCookies(shared.path(), useHttpCache);
        const std::string page = server.url("/page");

        EXPECT_EQ(alice.fetch(server.url("/login?user=alice")), "welcome (fetched)");
        EXPECT_EQ(alice.fetch(page), "private for session=alice (fetched)");
        EXPECT_EQ(alice.fetch(page), "private for session=alice (cached)");
        EXPECT_EQ(bob.fetch(server.url("/login?user=bob")), "welcome (fetched)");
        EXPECT_EQ(bob.fetch(page), "private for session=bob (fetched)");
        EXPECT_EQ(withoutCookies.fetch(page), "private for nobody (fetched)");
        EXPECT_EQ(withoutCookies.fetch(page), "private for nobody (cached)");
        EXPECT_EQ(alice.fetch(page), "private for session=alice (cached)");
        EXPECT_EQ(bob.fetch(page), "private for session=bob (cached)");
        EXPECT_EQ(server.requests().size(), 5);
    }
}

TEST_F(HttpCaching, TriesAHostAgainOnceItsMarkHasLapsed) {
    FakeClock recent(1766998177); // Mon, 29 Dec 2025 08:49:37 GMT: cache records begin with the year 2000
    const ScriptedServer server([](const ReceivedRequest&) { return Reply(httpResponse("found")); });
    FakeResolver resolver;
    http.put_UseHttpCache(true);
    const std::string url = server.url("/", "gone.test");
    // An unknown host fails with or without a mark, so the log is searched as well to tell a
    // refusal by the mark from a fresh lookup that failed.
    const auto markedAfter = [&](std::int64_t minutes) {
        recent.sleep(static_cast<std::uint32_t>(minutes * 60'000));
        const std::string body = get(http, url);
        return body == kFailed && storyOf(http).find("marked as invalid") != std::string::npos;
    };
    EXPECT_EQ(get(http, url), kFailed); // at 08:49, so the mark counts from 08:00
    EXPECT_TRUE(markedAfter(0));
    EXPECT_TRUE(markedAfter(60));
    // A mark lasts two hours from the start of the hour in which it was made, and being consulted
    // does not prolong it. The new one counts from 10:00, so it still holds at 11:59 and has
    // lapsed a minute later, at 12:00.
    EXPECT_FALSE(markedAfter(11)); // 10:00: tried again, and marked afresh since it still does not resolve
    EXPECT_TRUE(markedAfter(0));
    EXPECT_TRUE(markedAfter(119));
    resolver.add("gone.test", {"gone.test", {FakeResolver::kLoopback}});
    recent.sleep(60'000);
    EXPECT_EQ(get(http, url), "found");
}

} // namespace
} // namespace Zandrel
