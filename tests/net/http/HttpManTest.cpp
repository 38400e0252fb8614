#include "net/http/HttpMan.h"

#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"
#include "support/ScriptedServer.h"
#include "xml/ClsXml.h"

#include <gmock/gmock.h>

#include <atomic>

namespace Zandrel {
namespace {

using namespace test;
using testing::EndsWith;
using testing::HasSubstr;

TEST(HttpMan, KeepsItsSwitchesConsistent) {
    HttpMan http;
    http.put_MimicIE(true);
    http.put_MimicFirefox(true);
    http.put_AllowGzip(true);
    EXPECT_TRUE(!http.get_MimicIE() && http.get_MimicFirefox());
    http.put_MimicIE(true);
    http.put_AllowGzip(true);
    EXPECT_TRUE(!http.get_MimicIE() && !http.get_MimicFirefox());

    setHeader(http, "host", "mine");
    EXPECT_FALSE(http.get_SendHost());
    http.put_SendHost(true);
    EXPECT_FALSE(http.HasRequestHeader(XString::fromUtf8("Host")));

    http.put_CacheSpare1(-3);
    EXPECT_EQ(http.get_CacheSpare1(), 1);
}

TEST(HttpMan, TellsItsNamedSettingsFromExtraFields) {
    HttpMan http;
    XString value;
    setHeader(http, "acceptlanguage", "fr");
    setHeader(http, "Accept-Language", "de");
    http.get_AcceptLanguageX(value);
    EXPECT_EQ(value.utf8View(), "fr");
    EXPECT_TRUE(http.GetRequestHeader(XString::fromUtf8("accept-language"), value));
    EXPECT_EQ(value.utf8View(), "de");

    setHeader(http, "Accept-Language", "  ");
    http.RemoveRequestHeader(XString::fromUtf8("AcceptLanguage"));
    for (const char* name : {"Accept-Language", "AcceptLanguage"})
        EXPECT_FALSE(http.GetRequestHeader(XString::fromUtf8(name), value) || !value.empty()) << name;
}

TEST(HttpMan, GivesACacheRootToBothCaches) {
    HttpMan http;
    XString root;
    http.AddCacheRoot("one");
    http.AddCacheRoot("two");
    EXPECT_EQ(http.get_NumCacheRoots(), 2);
    http.put_UseHttpCache(true);
    EXPECT_TRUE(http.GetCacheRoot(7, root));
    EXPECT_EQ(root.utf8View(), "two/");

    http.SetCacheRoot("three");
    http.put_UseHttpCache(false);
    EXPECT_FALSE(http.GetCacheRoot(1, root));
    EXPECT_TRUE(http.GetCacheRoot(root));
    EXPECT_EQ(root.utf8View(), "three\\");
}

TEST(HttpMan, RunsOnEightThreadsAndLeavesNoDescriptorOpen) {
    const TestCertificate& certificate = TestAuthority::instance().good();
    const auto respond = [](const ReceivedRequest& request) {
        return Reply(httpResponse(request.target, "Set-Cookie: a=1\r\n"));
    };
    const std::size_t openBefore = namesIn("/proc/self/fd").size();
    std::atomic<int> wrong = 0;
    {
        const ScriptedServer plain(respond);
        const ScriptedServer secure(respond, certificate);
        const ScriptedServer broken([](const ReceivedRequest&) { return Reply("HTTP/1.1 200", Then::Close); });
        const auto work = [&](int thread) {
            HttpMan http;
            http.put_CookieDir("memory");
            http.put_MaxConnections(2);
            for (int round = 0; round < 3; ++round) {
                const std::string path = '/' + std::to_string(thread) + '/' + std::to_string(round);
                wrong += getText(http, plain.url(path)) != path;
                wrong += getText(http, secure.url(path)) != path;
                wrong += getText(http, broken.url(path)) != kFailed;
            }
        };
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 8; ++thread)
            threads.emplace_back(work, thread);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(namesIn("/proc/self/fd").size(), openBefore);
}

class HttpExchange : public testing::Test {
protected:
    /// The status and the body, as in "200 text".
    std::string send(int port, const char* host = "127.0.0.1", bool tls = false) {
        const auto response = http.SynchronousRequestX(XString::fromUtf8(host), port, tls, request);
        if (!response)
            return kFailed;
        return std::to_string(response->get_StatusCode()) + ' ' + std::string(response->GetBodyData().text());
    }

    FakeResolver resolver{"a.test", "b.test"};
    HttpMan http;
    ClsHttpRequest request;
};

TEST_F(HttpExchange, SharesTheConnectionAndTheCookiesOfAGet) {
    const std::string interim = "HTTP/1.1 100 Continue\r\nConnection: close\r\n\r\n";
    const ScriptedServer server({httpResponse("page", "Set-Cookie: a=1\r\n"),
                                 interim + interim + httpResponse("no", "Set-Cookie: b=2\r\n", "500 Oops"),
                                 httpResponse("moved", "Location: /x\r\n", "302 Found")},
                                TestAuthority::instance().good());
    http.put_CookieDir("memory");
    setLogin(http, "Aladdin", "open sesame");
    request.SetPutAppXmlBody("<a/>");

    EXPECT_EQ(get(http, server.url()), "page");
    EXPECT_EQ(send(server.port(), "127.0.0.1", true), "500 no");
    EXPECT_EQ(send(server.port(), "127.0.0.1", true), "302 moved");
    const ReceivedRequest last = server.requests().back();
    EXPECT_EQ(last.method + ' ' + last.body, "PUT <a/>");
    EXPECT_EQ(last.field("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(last.field("Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(last.field("Cookie"), "a=1; b=2");
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpExchange, ReconnectsButSendsOnlyAGetTwice) {
    const Reply hangUp("", Then::Close);
    ScriptedServer server({httpResponse("1"), httpResponse("2"), hangUp, httpResponse("3"), hangUp, httpResponse("4")});
    request.SetPostXmlBody("<a/>");
    EXPECT_EQ(send(server.port()), "200 1");
    server.closeConnections();
    EXPECT_EQ(send(server.port()), "200 2");
    EXPECT_EQ(send(server.port()), kFailed);
    EXPECT_EQ(server.requests().size(), 3);

    request.UseGet();
    EXPECT_EQ(send(server.port()), "200 3");
    EXPECT_EQ(send(server.port()), "200 4");
}

TEST_F(HttpExchange, GivesNoResponseUnlessAWholeOneCame) {
    const ScriptedServer server({"ICY 200 OK\r\n\r\n", {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nx", Then::Close}});
    EXPECT_EQ(send(server.port()), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("Received unexpected HTTP response"));
    EXPECT_EQ(send(server.port()), kFailed);
    EXPECT_EQ(send(server.port(), nullptr), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("No domain"));
    EXPECT_EQ(send(server.port(), "127.0.0.1\r\n"), kFailed);
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(HttpExchange, UploadsThroughAProxyButNeverInPlaceOfTls) {
    const ScriptedServer proxy({httpResponse("", "", "405 Not Allowed")});
    setProxy(http, proxy.port());
    request.UseUpload();
    request.AddParam("name", "value");
    EXPECT_EQ(send(0, "far.test"), "405 ");
    EXPECT_THAT(storyOf(http), HasSubstr("Proxy Server does not support the HTTP method being attempted"));
    EXPECT_EQ(proxy.requests().back().target, "http://far.test/");
    EXPECT_THAT(proxy.requests().back().body, HasSubstr("\r\n\r\nvalue\r\n"));

    EXPECT_EQ(send(443, "far.test", true), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("Socket not connected for HTTP request"));
    EXPECT_EQ(proxy.requests().size(), 1);
}

TEST_F(HttpExchange, KeepsTheLoginOfAUrlFromOtherOrigins) {
    const auto answer = [](const ReceivedRequest& asked) {
        return Reply(httpResponse(asked.field("Authorization") ? "known" : "unknown"));
    };
    const ScriptedServer server(answer);
    const ScriptedServer secure(answer, TestAuthority::instance().good());
    EXPECT_EQ(get(http, server.url("/", "me:secret@a.test")), "known");
    EXPECT_EQ(send(server.port(), "a.test"), "200 known");
    EXPECT_EQ(send(server.port(), "b.test"), "200 unknown");

    EXPECT_EQ(get(http, secure.url("/", "me:secret@127.0.0.1")), "known");
    EXPECT_EQ(send(secure.port(), "127.0.0.1", true), "200 known");
    EXPECT_EQ(send(server.port(), "127.0.0.1"), "200 unknown");
    EXPECT_EQ(send(server.port(), "a.test"), "200 unknown");
}

TEST_F(HttpExchange, PostsAMethodCallAndReadsTheReplyInItsEncoding) {
    const ScriptedServer server({httpResponse("<?xml version='1.0' encoding='iso-8859-1'?><r>\xE9</r>"),
                                 httpResponse("not xml"), Reply("", Then::Close)});
    const std::string url = server.url("/rpc?blog=a%20b&x");
    const auto reply = http.XmlRpc(url.c_str(), "<call/>");
    ASSERT_TRUE(reply);
    StringBuffer text;
    reply->GetXml(text);
    EXPECT_THAT(text.getString(), HasSubstr("<r>é</r>"));
    const ReceivedRequest call = server.requests().back();
    EXPECT_EQ(call.method + ' ' + call.target + ' ' + call.body, "POST /rpc?blog=a%20b&x <call/>");
    EXPECT_EQ(call.field("Content-Type"), "text/xml");
    EXPECT_THAT(call.field("User-Agent").value_or(""), EndsWith("(+https://velmora.example/)"));

    EXPECT_TRUE(http.XmlRpc(url.c_str(), "<call/>"));
    EXPECT_FALSE(http.XmlRpc(url.c_str(), "<call/>"));
    EXPECT_THAT(storyOf(http), HasSubstr("Synchronous request failed."));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpExchange, PostsAMethodCallToAPathInUtf8) {
    const ScriptedServer site({httpResponse("<a/>"), httpResponse("<a/>")});
    for (const char* path : {"/caf\xE9", "/café"}) {
        ASSERT_TRUE(http.XmlRpc(site.url(path).c_str(), "<call/>"));
        EXPECT_EQ(site.requests().back().target, "/caf%C3%A9");
    }
}

TEST_F(HttpExchange, ChecksAUrlByItsHeadAlone) {
    const ScriptedServer server(
        {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", "HTTP/1.1 404 No\r\n\r\n", "?\r\n\r\n"});
    const std::string url = server.url("/p?id=1");
    EXPECT_TRUE(http.CheckUrlHead(url.c_str()));
    EXPECT_FALSE(http.CheckUrlHead(url.c_str()));
    EXPECT_FALSE(http.CheckUrlHead(url.c_str()));
    EXPECT_EQ(server.requests().back().method + ' ' + server.requests().back().target, "HEAD /p?id=1");
    EXPECT_EQ(server.connectionCount(), 1);
}

} // namespace
} // namespace Zandrel
