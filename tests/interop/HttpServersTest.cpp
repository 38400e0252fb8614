/*
 * Runs the HTTP client against real nginx and tinyproxy processes and against a server that floods
 * it with cookies. Each test starts its servers with its own settings, publishes files, fetches
 * them and checks the body, the status and what the client recorded about the last response. One
 * client serves several requests within a test and carries its connection, cache, cookies or login
 * from one to the next, so the order of requests is part of what is checked.
 */
#include "net/cookies/CookieJar.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/ClsHttpResponse.h"
#include "support/CookieServer.h"
#include "support/FakeResolver.h"
#include "support/Fetching.h"
#include "support/Nginx.h"
#include "support/ScriptedServer.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::HasSubstr;

// Returns a copy, so that a value can be kept and compared after later requests have replaced the
// last result.
std::string lastField(const HttpMan& http, const char* name) {
    return std::string(http.getLastResult().head.fields().valueOf(name));
}

TEST(Nginx, ServesPagesErrorsAndRedirectsOnOneConnection) {
    const Nginx nginx("gzip on;");
    const std::string page = repeated("<p>Some text.</p>", 20'000);
    const std::string noise = randomBytes(1'000'000);
    nginx.publish("/blog/index.html", page);
    nginx.publish("/noise.bin", noise);

    for (const std::string& site : {nginx.url(""), nginx.tlsUrl("")}) {
        SCOPED_TRACE(site);
        HttpMan http;
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print a megabyte of noise. The
        // larger comparisons below do the same.
        EXPECT_TRUE(get(http, site + "/noise.bin") == noise);
        // Kept from the first response and compared after the 404, the HEAD request and the
        // redirect. If any of them had left unread bytes or closed the connection, the value would
        // differ.
        const std::string connection = lastField(http, "X-Connection");
        EXPECT_EQ(get(http, site + "/missing"), kFailed);
        EXPECT_EQ(lastStatus(http), 404);
        EXPECT_TRUE(http.CheckUrlHead((site + "/noise.bin").c_str()));

        http.put_MimicFirefox(true);
        // The path names a directory without its final slash, so nginx redirects to /blog/ and the
        // client has to follow.
        EXPECT_TRUE(get(http, site + "/blog") == page);
        EXPECT_EQ(http.getLastResult().redirectUrl, site + "/blog/");
        // nginx compresses while sending and can't state a length beforehand, hence the chunks.
        // The client must undo both layers to get the page.
        EXPECT_EQ(lastField(http, "Content-Encoding") + ' ' + lastField(http, "Transfer-Encoding"), "gzip chunked");
        EXPECT_EQ(lastField(http, "X-Connection"), connection);
    }
}

TEST(Nginx, ConfirmsACachedCopyUntilTheFileChanges) {
    // Every copy has expired on arrival, and without a tag nginx wants its own date back exactly.
    const Nginx nginx("add_header Expires 'Thu, 01 Jan 1998 00:00:00 GMT'; location /dated { etag off; }");
    const TempDirectory cache;
    HttpMan http;
    http.AddCacheRoot(cache.path().c_str());
    // The first path is confirmed by its tag. The second falls under /dated, where tags are off,
    // so only the modification date is left to confirm it.
    for (const char* path : {"/tagged.xml", "/dated.xml"}) {
        SCOPED_TRACE(path);
        nginx.publish(path, "<old/>");
        // The old file gets a date long past. Both versions are six bytes long, and nginx builds
        // its tag from time and size, so two files written in the same second would look alike and
        // the change would go unnoticed.
        outputOf({"touch", "-d", "2005-01-02", nginx.fileAt(path)});
        EXPECT_EQ(get(http, nginx.url(path)), "<old/>");
        EXPECT_EQ(get(http, nginx.url(path)), "<old/>");
        EXPECT_THAT(storyOf(http), HasSubstr("Updating cache entry with new expiration."));

        nginx.publish(path, "<new/>");
        EXPECT_EQ(get(http, nginx.url(path)), "<new/>");
    }
}

TEST(Nginx, AcceptsOurLoginAndOurFields) {
    const TempDirectory secrets;
    const Nginx nginx("auth_basic site; auth_basic_user_file " + secrets.write("users", "me:{PLAIN}p&ss\n") + ";");
    nginx.publish("/private", "inside");
    HttpMan http;
    // Mail software may fold a value like this over several lines, which HTTP/1.1 no longer
    // allows. The 401 below shows that nginx could read the request and missed only the login.
    setHeader(http, "X-List", "a value that is long enough; to be folded; in mail");
    EXPECT_EQ(get(http, nginx.tlsUrl("/private")), kFailed);
    EXPECT_EQ(lastStatus(http), 401);
    setLogin(http, "me", "p&ss");
    EXPECT_EQ(get(http, nginx.tlsUrl("/private")), "inside");
}

TEST(Nginx, IsRefusedWithABadCertificate) {
    const TestAuthority& authority = TestAuthority::instance();
    for (const TestCertificate* certificate : {&authority.expired(), &authority.misnamed(), &authority.untrusted()}) {
        const Nginx nginx("return 200 served;", *certificate);
        HttpMan http;
        // Plain HTTP from the same server works, so the failures that follow come from the
        // certificate.
        EXPECT_EQ(get(http, nginx.url("/")), "served");
        EXPECT_EQ(get(http, nginx.tlsUrl("/")), kFailed) << certificate->certificatePath;
        EXPECT_FALSE(http.CheckUrlHead(nginx.tlsUrl("/").c_str()));
    }
}

TEST(Nginx, KeepsAnsweringAHostWhoseCookiesAServerFlooded) {
    // nginx refuses a request whose header has a field beyond its buffers, 8 KB unless told otherwise.
    const Nginx nginx("location / { return 200 '$http_cookie'; }");
    const CookieServer flooder;
    const std::string host = "www.velmora.test";
    // Both servers are reached under one host name. Cookies aren't kept apart by port, so those
    // set by the flooder also go to nginx.
    const FakeResolver names{host};
    HttpMan http;
    http.put_CookieDir("memory");
    // Before the jar had bounds, the next request carried 6,000 cookies in some 280 KB.
    for (const char* prefix : {"a", "b", "c"})
        EXPECT_EQ(get(http, flooder.url(host, std::string("/?bomb=2000&prefix=") + prefix)), "ok") << storyOf(http);

    const std::string sent = get(http, "http://" + host + ':' + std::to_string(nginx.port()) + "/");
    EXPECT_EQ(lastStatus(http), 200);
    // The body is the Cookie field that nginx received, and each cookie in it has one equals sign,
    // so counting the signs counts the cookies.
    EXPECT_EQ(std::ranges::count(sent, '='), CookieJar::kMaxCookies) << sent.substr(0, 200);
    // The list begins late in the third batch: older cookies gave way to newer ones.
    EXPECT_TRUE(sent.starts_with("c1950=")) << sent.substr(0, 200);
}

TEST(Tinyproxy, CarriesGetsRedirectsAndPosts) {
    const Nginx nginx("location /echo { return 200 '$request_method $request_uri $http_via'; }");
    nginx.publish("/blog/index.html", "page");
    const TempDirectory directory;
    int port = 0;
    const auto proxy = startServer(directory / "pid", [&] {
        // Chosen inside the callback and stored outside it, so the settings file and the client's
        // proxy setting name the same port.
        port = freePort();
        const std::string settings = "Listen 127.0.0.1\nPort " + std::to_string(port) +
                                     "\nTimeout 30\nViaProxyName \"relay\"\nPidFile \"" + directory / "pid" + "\"\n";
        return Command{"tinyproxy", "-d", "-c", directory.write("settings", settings)};
    });
    HttpMan http;
    setProxy(http, port);
    EXPECT_THAT(get(http, nginx.url("/echo?a b")), HasSubstr("GET /echo?a%20b 1.1 relay"));
    EXPECT_EQ(get(http, nginx.url("/blog")), "page");

    ClsHttpRequest request;
    request.SetPostXmlBody("<call/>");
    request.LoadUrl(nginx.url("/echo?id=1").c_str());
    // One request object and one client are used for all rounds, so sending must not use up the
    // body or change the method.
    for (int round = 0; round < 20; ++round) {
        const auto response = http.SynchronousRequest("127.0.0.1", nginx.port(), false, request);
        ASSERT_TRUE(response) << storyOf(http);
        EXPECT_THAT(std::string(response->GetBodyData().text()), HasSubstr("POST /echo?id=1 1.1 relay"));
    }
}

} // namespace
} // namespace Zandrel
