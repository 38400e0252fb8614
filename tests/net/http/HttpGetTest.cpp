#include "net/http/ResponseReader.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/TestAuthority.h"

#include <gmock/gmock.h>

#include <chrono>

namespace Zandrel {
namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kPastDeadline = "The transfer has run past its deadline.";

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

/// The example of RFC 7617.
const std::string kAladdin = "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==";

std::string redirectTo(const std::string& location, const std::string& fields = {}) {
    return httpResponse("moved", "Location: " + location + "\r\n" + fields, "302 Found");
}

/// Redirects "/to/X" to X, and answers anything else with its target.
Reply echoOrRedirect(const ReceivedRequest& request) {
    return request.target.starts_with("/to/") ? redirectTo(request.target.substr(4)) : httpResponse(request.target);
}

class HttpGet : public testing::Test {
protected:
    std::string hostField(const std::string& host) const { return host + ':' + std::to_string(server.port()); }
    ReceivedRequest lastRequest() const { return server.requests().back(); }

    FakeResolver resolver{"a.velmora.test", "b.velmora.test", "other.test"};
    ScriptedServer server{echoOrRedirect};
    HttpMan http;
};

// The request

TEST_F(HttpGet, SendsTheFieldsOfEachProfileInOrder) {
    const std::string host = "Host: " + hostField("a.velmora.test") + "\r\n";
    const std::string login = "Authorization: " + kAladdin + "\r\n";
    const auto sentHead = [&] {
        get(http, server.url("/p?q=1#part", "A.velmora.test"));
        return lastRequest().head;
    };
    setLogin(http, "Aladdin", "open sesame");
    setHeader(http, "X-Long", "a value that is long enough; to be folded; in mail");
    setHeader(http, "referer", "http://r/");
    EXPECT_EQ(sentHead(), "GET /p?q=1 HTTP/1.1\r\nX-Long: a value that is long enough; to be folded; in mail\r\n"
                          "Accept: */*\r\nAccept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7\r\n"
                          "Accept-Language: en-us,en;q=0.5\r\nReferer: http://r/\r\n"
                          "User-Agent: Zandrel/1.0.0 (+https://velmora.example/)\r\n" +
                              login + host + "Connection: Keep-Alive\r\n\r\n");

    http.put_AcceptLanguage("");
    http.put_MimicFirefox(true);
    EXPECT_EQ(
        sentHead(),
        "GET /p?q=1 HTTP/1.1\r\n" + host +
            "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.7) Gecko/20050414 Firefox/1.0.3\r\n"
            "Accept: text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,"
            "*/*;q=0.5\r\nAccept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7\r\nAccept-Encoding: gzip\r\n"
            "Accept-Language: en-us,en;q=0.5\r\nKeep-Alive: 300\r\nConnection: keep-alive\r\n"
            "Referer: http://r/\r\n" +
            login + "\r\n");

    http.put_AllowGzip(false);
    http.put_MimicIE(true);
    EXPECT_EQ(sentHead(),
              "GET /p?q=1 HTTP/1.1\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
              "application/vnd.ms-excel, application/msword, application/x-shockwave-flash, */*\r\n"
              "Referer: http://r/\r\nAccept-Language: en-us\r\nAccept-Encoding: \r\nUser-Agent: Mozilla/4.0 "
              "(compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.0.3705; .NET CLR 1.1.4322)\r\n" +
                  login + "Connection: Keep-Alive\r\n" + host + "\r\n");
}

TEST_F(HttpGet, LetsNoUrlOrValueAddALine) {
    http.put_UserAgent("me\r\nEvil: 1");
    setHeader(http, "X-Mine", "\"a\"\nEvil: 2");
    EXPECT_EQ(get(http, server.url("/a b\r\nEvil: 3?\t%41")), "/a%20b%0D%0AEvil:%203?%09%41");
    EXPECT_EQ(lastRequest().field("User-Agent"), "me  Evil: 1");
    EXPECT_THAT(lastRequest().head, Not(HasSubstr("\nEvil")));
    EXPECT_EQ(get(http, server.url("/to/=?utf-8?Q?x=0D=0AEvil?=")).find('\n'), std::string::npos);
    EXPECT_THAT(lastRequest().head, Not(HasSubstr("\nEvil")));
}

TEST_F(HttpGet, KeepsCharactersThatTheAnsiPageLacks) {
    EXPECT_EQ(get(http, server.url("/é")), "/%E9");
    EXPECT_EQ(get(http, server.url("/д")), "/%D0%B4");
    EXPECT_EQ(get(http, server.url("/to//д")), "/%D0%B4");
}

TEST_F(HttpGet, RefusesSomeUrlsWithoutConnecting) {
    http.put_MaxUrlLen(static_cast<int>(server.url("/exactly.mp3?about:blank").size()));
    const std::pair<std::string, const char*> cases[] = {
        {server.url("/song.MP3"), "Does not support URLs with this file extension"},
        {" " + server.url("/song.mp3") + " \r\n", "Does not support URLs with this file extension"},
        {server.url("/exactly.mp3?about:blank!"), "URL is longer than the maximum allowed length."},
        {"", "Failed to parse URL"},
        {"http://a\r\nb/", "Failed to parse URL"},
        {"http://127.0.0.1:" + std::to_string(65536 + server.port()), "The port of the URL is not a number"},
        {"http://unknown.test/", "Domain name lookup failed.."},
        {"http://127.0.0.1:" + std::to_string(freePort()), "Failed to connect to HTTP server."},
    };
    for (const auto& [url, error] : cases) {
        EXPECT_EQ(get(http, url), kFailed) << url;
        EXPECT_THAT(storyOf(http), HasSubstr(error));
    }
    EXPECT_EQ(get(http, "About:Blank"), "");
    EXPECT_EQ(get(http, "\tabout:blank\r\n"), "");
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(get(http, server.url("/exactly.mp3?about:blank")), "/exactly.mp3?about:blank");
}

TEST_F(HttpGet, FailsOnAnErrorStatusButDeliversItsPage) {
    const ScriptedServer missing({Reply("HTTP/1.1 404 Not Found\r\nLast-Modified: Sun, 06 nov 1994 08:49:37 GMT\r\n\r\n"
                                        "no such page",
                                        Then::Close)});
    DataBuffer body;
    EXPECT_FALSE(http.QuickGet(missing.url().c_str(), body));
    EXPECT_EQ(body.text(), "no such page");
    EXPECT_EQ(lastStatus(http), 404);
    XString date;
    http.GetLastModifiedDate(date);
    EXPECT_EQ(date.utf8View(), "1994-11-06");
}

TEST_F(HttpGet, GivesAProxyTheUrlWithoutItsPassword) {
    EXPECT_EQ(get(http, server.url("/direct")), "/direct");
    const ScriptedServer proxy(echoOrRedirect);
    setProxy(http, proxy.port());
    EXPECT_EQ(get(http, server.url("/p?q")), server.url("/p?q"));
    EXPECT_EQ(get(http, "http://me:secret@far.test/x"), "http://far.test/x");
    EXPECT_EQ(proxy.requests().back().field("Host"), "far.test");
    EXPECT_EQ(get(http, "ftp://me:secret@far.test/x"), "ftp://far.test/x");
    EXPECT_THAT(proxy.requests().back().head, Not(HasSubstr("secret")));

    EXPECT_EQ(get(http, "feed://me:secret@far.test/x"), kFailed);
    EXPECT_THAT(storyOf(http), AllOf(HasSubstr("scheme: feed"), Not(HasSubstr("secret"))));
    EXPECT_FALSE(http.CheckUrlHead("feed://me:secret@far.test/x"));
    EXPECT_EQ(get(http, "https://far.test/"), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("Proxies for SSL are not yet supported."));
    EXPECT_EQ(proxy.requests().size(), 3);
}

TEST_F(HttpGet, NeitherLogsNorReportsAPassword) {
    EXPECT_EQ(get(http, server.url("/to//end", "me:secret@127.0.0.1")), "/end");
    EXPECT_EQ(http.getLastResult().redirectUrl, server.url("/end", "me@127.0.0.1"));

    for (const char* path : {"/a.mp3", "/to/mailto:x", "/to///me:secret@unknown.test/"}) {
        EXPECT_EQ(get(http, server.url(path, "me:secret@127.0.0.1")), kFailed);
        EXPECT_THAT(storyOf(http), AllOf(HasSubstr("//me@"), Not(HasSubstr("secret"))));
    }
}

// Redirects

TEST_F(HttpGet, FollowsFourRedirectsOnOneConnection) {
    EXPECT_EQ(get(http, server.url("/to//to//to//to//end")), "/end");
    EXPECT_TRUE(http.get_WasRedirected());
    EXPECT_FALSE(http.getLastResult().endedOnRedirect());
    StringBuffer final;
    http.get_FinalRedirectUrl(final);
    EXPECT_EQ(final.view(), server.url("/end"));

    EXPECT_EQ(get(http, server.url("/to//to//to//to//to//end")), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("Aborted to avoid infinite redirects."));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpGet, ResolvesALocationAgainstTheDirectory) {
    const ScriptedServer site({redirectTo("../c.html?x"), httpResponse("there")});
    EXPECT_EQ(get(http, site.url("/a/b/page.html")), "there");
    EXPECT_EQ(site.requests().back().target, "/a/c.html?x");
}

TEST_F(HttpGet, FailsOnALocationThatLeadsNowhere) {
    for (const char* location : {"", "about:blank", "mailto:me@127.0.0.1", "http:///"})
        EXPECT_EQ(get(http, server.url(std::string("/to/") + location)), kFailed) << location;
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(HttpGet, ShowsThatItEndedOnARedirectThatItDidNotFollow) {
    const ScriptedServer site({httpResponse("see", "Location: /x\r\n", "307 Elsewhere")});
    EXPECT_EQ(get(http, site.url()), "see");
    EXPECT_TRUE(http.getLastResult().endedOnRedirect());
    EXPECT_FALSE(http.get_WasRedirected());

    http.put_FollowRedirects(false);
    EXPECT_EQ(get(http, server.url("/to//x")), "moved");
    EXPECT_TRUE(http.getLastResult().endedOnRedirect());
    EXPECT_EQ(http.getLastResult().redirectUrl, server.url("/x"));
}

TEST_F(HttpGet, TakesARedirectToTheServerThatItNames) {
    const ScriptedServer second(echoOrRedirect);
    EXPECT_EQ(get(http, server.url("/to/" + second.url("/there"))), "/there");
    EXPECT_EQ(second.requests().size(), 1);

    // Away, and within the other site, and only then back.
    EXPECT_EQ(get(http, server.url("/to/" + second.url("/to//to/" + server.url("/home")))), "/home");
    EXPECT_EQ(second.requests().size(), 3);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpGet, KeepsSecretsFromOtherOriginsAndFromPlainConnections) {
    const ScriptedServer secure(echoOrRedirect, TestAuthority::instance().good());
    const ScriptedServer otherPort(echoOrRedirect);
    const auto at = [](const ScriptedServer& site, const char* host, const std::string& next = {}) {
        return site.url(next.empty() ? "/end" : "/to/" + next, std::string(host) + ".velmora.test");
    };
    setLogin(http, "Aladdin", "open sesame");
    setHeader(http, "Cookie", "mine=1");
    setHeader(http, "Host", "chosen");
    const std::tuple<std::string, const ScriptedServer*, bool> cases[] = {
        {at(server, "a", at(server, "A")), &server, true},
        {at(server, "a", at(server, "b")), &server, false},
        {at(server, "a", at(server, "b", at(server, "a"))), &server, false},
        {at(server, "a", at(otherPort, "a")), &otherPort, false},
        {at(server, "a", at(otherPort, "a", at(server, "a"))), &server, false},
        {at(secure, "a", at(server, "a")), &server, false},
        {at(server, "a", at(secure, "a", at(server, "a"))), &server, false},
    };
    for (const auto& [url, last, trusted] : cases) {
        SCOPED_TRACE(url);
        ASSERT_EQ(get(http, url), "/end");
        const ReceivedRequest request = last->requests().back();
        EXPECT_EQ(request.field("Authorization").has_value(), trusted);
        EXPECT_EQ(request.field("Cookie").has_value(), trusted);
        EXPECT_THAT(request.field("Host").value_or(""), HasSubstr(trusted ? "chosen" : ".velmora.test:"));
    }
    // Asked first, and then after a redirect from plain http.
    EXPECT_EQ(secure.requests().front().field("Authorization"), kAladdin);
    EXPECT_EQ(secure.requests().back().field("Authorization"), std::nullopt);

    // Nor does the login of a URL follow a redirect to another port.
    HttpMan fresh;
    ASSERT_EQ(get(fresh, server.url("/to/" + at(otherPort, "a"), "Aladdin:open sesame@a.velmora.test")), "/end");
    EXPECT_EQ(server.requests().back().field("Authorization"), kAladdin);
    EXPECT_EQ(otherPort.requests().back().field("Authorization"), std::nullopt);
}

TEST_F(HttpGet, KeepsTheLoginOfAUrlForItsOriginAlone) {
    const ScriptedServer secure(echoOrRedirect, TestAuthority::instance().good());
    const ScriptedServer otherSecure(echoOrRedirect, TestAuthority::instance().good());
    const ScriptedServer otherPlain(echoOrRedirect);
    const std::tuple<const ScriptedServer*, const char*, std::string> cases[] = {
        {&server, "Aladdin@a.velmora.test", "Basic QWxhZGRpbjo="}, // "Aladdin:", as curl sends it
        {&server, "Aladdin:open sesame@a.velmora.test", kAladdin},
        {&server, "b.velmora.test", "none"},
        {&server, "a.velmora.test", kAladdin},
        {&otherPlain, "a.velmora.test", "none"},
        // Given in an https URL, it goes neither in clear nor to another port.
        {&secure, "Aladdin:open sesame@127.0.0.1", kAladdin},
        {&server, "127.0.0.1", "none"},
        {&otherPlain, "127.0.0.1", "none"},
        {&otherSecure, "127.0.0.1", "none"},
        {&server, "a.velmora.test", "none"},
        {&secure, "127.0.0.1", kAladdin},
    };
    for (const auto& [site, authority, expected] : cases) {
        const std::string url = site->url("/", authority);
        SCOPED_TRACE(url);
        EXPECT_EQ(get(http, url), "/");
        EXPECT_EQ(site->requests().back().field("Authorization").value_or("none"), expected);
    }
    // One that the caller sets goes everywhere.
    setLogin(http, "Aladdin", "open sesame");
    const ScriptedServer* const elsewhere[] = {&server, &otherPlain, &otherSecure};
    for (const ScriptedServer* site : elsewhere) {
        EXPECT_EQ(get(http, site->url("/", "b.velmora.test")), "/");
        EXPECT_EQ(site->requests().back().field("Authorization"), kAladdin);
    }
}

TEST_F(HttpGet, FilesCookiesUnderTheHostThatSetThem) {
    const ScriptedServer setter(
        {redirectTo(server.url("/", "other.test"), "Set-Cookie: stolen=1; Domain=velmora.test\r\n"
                                                   "Set-Cookie: own=2\r\n")});
    http.put_CookieDir("memory");
    EXPECT_EQ(get(http, server.url("/to/" + setter.url("/", "other.test"), "a.velmora.test")), "/");
    EXPECT_EQ(lastRequest().field("Cookie"), "own=2");
    get(http, server.url("/", "a.velmora.test"));
    EXPECT_EQ(lastRequest().field("Cookie"), std::nullopt);

    http.put_SendCookies(false);
    get(http, server.url("/", "other.test"));
    EXPECT_EQ(lastRequest().field("Cookie"), std::nullopt);
}

TEST_F(HttpGet, SucceedsWhenACookieCannotBeStored) {
    const TempDirectory directory;
    const ScriptedServer setter({httpResponse("fine", "Set-Cookie: a=1\r\n")});
    http.put_CookieDir((directory / "missing").c_str());
    EXPECT_EQ(get(http, setter.url("/", "other.test")), "fine");
}

// Connections

TEST_F(HttpGet, DropsTheLeastRecentlyUsedConnection) {
    const auto connectionFor = [&](const char* host) {
        get(http, server.url("/", host));
        return lastRequest().connection;
    };
    http.put_MaxConnections(2);
    std::vector<int> used;
    for (const char* host :
         {"a.velmora.test", "b.velmora.test", "A.velmora.test", "other.test", "a.velmora.test", "b.velmora.test"})
        used.push_back(connectionFor(host));
    EXPECT_THAT(used, ElementsAre(0, 1, 0, 2, 0, 3));

    http.put_MaxConnections(0);
    EXPECT_EQ(connectionFor("other.test"), 4);
    EXPECT_EQ(connectionFor("a.velmora.test"), 0);
}

TEST_F(HttpGet, NeverTakesAPlainConnectionForAnHttpsUrl) {
    const ScriptedServer plain([](ServerConnection& peer) {
        while (peer.readSome().starts_with("GET"))
            peer.send(httpResponse("in the clear"));
    });
    EXPECT_EQ(get(http, plain.url()), "in the clear");
    EXPECT_EQ(get(http, "https" + plain.url().substr(4)), kFailed);
}

TEST_F(HttpGet, ReconnectsWhenTheServerHasClosedOrWillClose) {
    ScriptedServer site({httpResponse("1", "Connection: Close\r\n"), "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n2",
                         httpResponse("3") + "surplus", httpResponse("4"), httpResponse("5")});
    for (const char* body : {"1", "2", "3", "4"})
        EXPECT_EQ(get(http, site.url()), body);
    site.closeConnections();
    EXPECT_EQ(get(http, site.url()), "5");
    EXPECT_EQ(site.connectionCount(), 5);
}

TEST_F(HttpGet, RetriesOnceWhenAKeptConnectionYieldsNothing) {
    for (const auto& tls : {std::optional<ServerTls>(), std::optional<ServerTls>(TestAuthority::instance().good())}) {
        const Reply hangUp("", Then::Close);
        const ScriptedServer site({httpResponse("1"), hangUp, httpResponse("2"), hangUp, hangUp, hangUp,
                                   httpResponse("3"), Reply("HTTP/1.1 2", Then::Close)},
                                  tls);
        const std::pair<std::string, std::size_t> steps[] = {{"1", 1},     {"2", 3}, {kFailed, 5},
                                                             {kFailed, 6}, {"3", 7}, {kFailed, 8}};
        for (const auto& [body, requestsSoFar] : steps) {
            EXPECT_EQ(get(http, site.url()), body);
            EXPECT_EQ(site.requests().size(), requestsSoFar);
        }
    }
}

TEST_F(HttpGet, GivesUpOnASilentServerWithoutAskingAgain) {
    const ScriptedServer site({httpResponse("1"), Reply("", Then::Stall), httpResponse("again")});
    EXPECT_EQ(get(http, site.url()), "1");
    http.put_ReadTimeout(1);
    EXPECT_EQ(get(http, site.url()), kFailed);
}

TEST_F(HttpGet, GivesUpOnATricklingServerAtItsDeadline) {
    // Twenty seconds for the whole response, at a byte every 200 ms, and a deadline of one.
    const auto trickle = [](ServerConnection& connection) {
        if (!connection.readRequest())
            return;
        for (const char byte : httpResponse(std::string(80, 'x'))) {
            connection.send(std::string(1, byte));
            connection.pause(std::chrono::milliseconds(200));
        }
    };
    http.put_TransferTimeout(1);
    for (const auto& tls : {std::optional<ServerTls>(), std::optional<ServerTls>(TestAuthority::instance().good())}) {
        SCOPED_TRACE(tls.has_value());
        const ScriptedServer slow(trickle, tls);
        EXPECT_EQ(get(http, slow.url()), kFailed);
        EXPECT_EQ(occurrences(storyOf(http), kPastDeadline), 1U);
    }
}

TEST_F(HttpGet, KeepsAWholeChunkedBodyWhoseTrailersAreCutOffButNotItsConnection) {
    constexpr const char* kCutOff = "The trailers were cut off";
    const std::string bigTrailers =
        "X-Pad: " + std::string(ResponseReader::kMaxHeadBytes + 50 * 1024, 'p') + "\r\n\r\n";
    // How the trailers come: whole, a field every 200 ms for four seconds, or beyond the bound of a head.
    enum class Trailers { Whole, Trickled, TooLong };
    const auto answer = [&](Trailers trailers) {
        return [&, trailers](ServerConnection& connection) {
            while (const std::optional<ReceivedRequest> request = connection.readRequest()) {
                if (request->target != "/chunked") {
                    connection.send(httpResponse("next"));
                    continue;
                }
                connection.send(
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n");
                if (trailers == Trailers::Whole)
                    connection.send("X-Sum: 1\r\n\r\n");
                else if (trailers == Trailers::TooLong)
                    connection.send(bigTrailers);
                for (int field = 0; trailers == Trailers::Trickled && field < 20; ++field) {
                    connection.send("X-Sum: 1\r\n");
                    connection.pause(std::chrono::milliseconds(200));
                }
            }
        };
    };
    // The cut-off lines, and the connections that the body and one more request took.
    const std::tuple<Trailers, std::size_t, int> cases[] = {
        {Trailers::Whole, 0, 1},
        {Trailers::Trickled, 1, 2},
        {Trailers::TooLong, 1, 2},
    };
    http.put_TransferTimeout(1);
    for (const auto& tls : {std::optional<ServerTls>(), std::optional<ServerTls>(TestAuthority::instance().good())}) {
        for (const auto& [trailers, cutOffLines, connections] : cases) {
            SCOPED_TRACE(testing::Message() << "tls " << tls.has_value() << ", case " << static_cast<int>(trailers));
            const ScriptedServer site(answer(trailers), tls);
            EXPECT_EQ(get(http, site.url("/chunked")), "hello world");
            const std::string story = storyOf(http);
            EXPECT_EQ(occurrences(story, kCutOff), cutOffLines) << story;
            EXPECT_EQ(occurrences(story, kPastDeadline), trailers == Trailers::Trickled ? 1U : 0U) << story;
            EXPECT_THAT(story, Not(HasSubstr("The response head is too long.")));
            EXPECT_EQ(get(http, site.url("/next")), "next");
            EXPECT_EQ(site.connectionCount(), connections);
        }
    }
}

TEST_F(HttpGet, GivesUpOnATricklingHandshakeAtItsDeadline) {
    // A server's handshake takes some kilobytes; at a byte every 200 ms the relay would need minutes, and it stops
    // at four seconds. The deadline of one second counts from the start of the request.
    const TestCertificate& identity = TestAuthority::instance().good();
    const Process relay(python(readFile(fixturePath("support/trickling_tls_relay.py")),
                               {identity.certificatePath, identity.keyPath, "200", "4"}));
    const std::string url = "https://127.0.0.1:" + relay.awaitLine("port ") + "/";
    http.put_TransferTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get(http, url), kFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(occurrences(storyOf(http), kPastDeadline), 1U) << storyOf(http);
}

TEST_F(HttpGet, AsksSixTimesWhileTheAnswerIsNotHttp) {
    std::vector<Reply> replies(11, "ICY 200 OK\r\n\r\n");
    replies.emplace_back(httpResponse("at last"));
    const ScriptedServer site(replies);
    EXPECT_EQ(get(http, site.url()), kFailed);
    EXPECT_THAT(storyOf(http), AllOf(HasSubstr("Invalid response header received"), HasSubstr("ICY 200 OK")));
    EXPECT_EQ(site.connectionCount(), 6);
    EXPECT_EQ(get(http, site.url()), "at last");
}

} // namespace
} // namespace Zandrel
