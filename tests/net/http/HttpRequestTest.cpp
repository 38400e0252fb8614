#include "foundation/XString.h"
#include "net/cookies/CookieMgr.h"
#include "net/http/ClsHttpRequest.h"
#include "net/http/UserAgent.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

XString x(std::string_view utf8) {
    return XString::fromUtf8(utf8);
}

std::string textOf(ClsHttpRequest& request, const char* extraLine = nullptr, const char* prefix = nullptr) {
    StringBuffer text("stale");
    request.getHttpRequest().generateRequestText(text, extraLine, prefix);
    return text.detachBuffer();
}

std::string uploadOf(ClsHttpRequest& request) {
    DataBuffer bytes("stale");
    request.getHttpRequest().generateMultipartRequest("host", StringBuffer("Basic eA=="), nullptr, bytes, false);
    return std::string(bytes.text());
}

/// The parts of an upload, as Python's MIME parser sees them.
std::string partsOf(const std::string& upload) {
    return test::outputOf(test::python(R"(
import email, sys
rest = sys.stdin.buffer.read().split(b'\r\n', 1)[1]
message = email.message_from_bytes(rest)
assert message.get_all('content-length') == [str(len(rest.split(b'\r\n\r\n', 1)[1]))] and not message.defects
for part in message.get_payload():
    name = part.get_param('name', header='content-disposition')
    print(name, part.get_filename(), part.get_content_type(), part.get_payload(decode=True)))"),
                          upload);
}

TEST(HttpRequest, SendsAUrlsQueryOnceWhateverTheVerb) {
    const std::pair<void (*)(ClsHttpRequest&), const char*> cases[] = {
        {[](ClsHttpRequest& r) { r.UseGet(); }, "GET /p?x=1&y=&z=A+%2F HTTP/1.1\r\nHost: h\r\n\r\n"},
        {[](ClsHttpRequest& r) { r.UseHead(); }, "HEAD /p?x=1&y&z=%41+/ HTTP/1.1\r\nHost: h\r\n\r\n"},
        {[](ClsHttpRequest& r) { r.SetVerbDelete(); }, "DELETE /p?x=1&y&z=%41+/ HTTP/1.1\r\nHost: h\r\n\r\n"},
        {[](ClsHttpRequest& r) { r.SetPostXmlBody("abc"); },
         "POST /p?x=1&y&z=%41+/ HTTP/1.1\r\nHost: h\r\ncontent-type: text/xml\r\ncontent-length: 3\r\n\r\nabc"},
        {[](ClsHttpRequest& r) { r.SetPutAppXmlBody(""); },
         "PUT /p?x=1&y&z=%41+/ HTTP/1.1\r\nHost: h\r\ncontent-type: application/xml\r\ncontent-length: 0\r\n\r\n"},
        {[](ClsHttpRequest& r) { r.SetPostForm(); },
         "POST /p HTTP/1.1\r\nHost: h\r\ncontent-type: application/x-www-form-urlencoded\r\n"
         "content-length: 14\r\n\r\nx=1&y=&z=A+%2F"},
    };
    for (const auto& [prepare, expected] : cases) {
        ClsHttpRequest request;
        request.SetPostXmlBody("an earlier use");
        textOf(request);
        request.AddHeader("Host", "h");
        request.AddParam("gone", "1");
        request.LoadUrl("http://h/p?x=1&y&z=%41+/#fragment");
        prepare(request);
        EXPECT_EQ(textOf(request), expected);
    }
}

TEST(HttpRequest, KeepsOneParameterOfEachExactName) {
    ClsHttpRequest request;
    request.LoadUrl("http://h/caf\xE9?q=\"a&b\"&&cut=50%2");
    request.AddParam(" a b\t", "old");
    request.AddParam("ab", "1\n2\r");
    request.AddParamInt("AB", -7);
    EXPECT_EQ(textOf(request), "GET /caf%C3%A9?q=%22a%26b%22&cut=50&ab=1%0D%0A2&AB=%2D7 HTTP/1.1\r\n\r\n");

    XString text;
    EXPECT_TRUE(request.GetParam(x("Ab"), text) && text.equalsUtf8("1\r\n2"));
    EXPECT_TRUE(request.GetParamName(3, text) && text.equalsUtf8("AB"));
    EXPECT_FALSE(request.GetParamValue(4, text) || !text.empty());
}

TEST(HttpRequest, WritesThePrefixTheExtraLineAndEachFieldOnOneLine) {
    const std::string longValue = "multipart/related; type=\"" + std::string(70, 't') + "\"; boundary=\"b\"";
    ClsHttpRequest request;
    request.SetHttpVersion("1.0");
    request.AddHeader("X-Type", longValue.c_str());
    EXPECT_EQ(textOf(request, "Cookie: a=1\r\n", "http://h:81"),
              "GET http://h:81/ HTTP/1.0\r\nX-Type: " + longValue + "\r\nCookie: a=1\r\n\r\n");

    request.SetBrowserHeaders();
    EXPECT_THAT(textOf(request), EndsWith("q=0.7\r\nKeep-Alive: 300\r\nConnection: keep-alive\r\n\r\n"));
}

TEST(HttpRequest, LetsNoLineBreakInjectAField) {
    ClsHttpRequest request;
    request.LoadUrl("http://h/a b\r\nEvil: 1?n%0D%0AEvil:+2=v&raw\r\nEvil:3");
    request.AddHeader("X\r\nEvil", "4\r\nEvil: 5");
    request.SetHttpVersion("1.1\r\nEvil: 6");
    EXPECT_THAT(textOf(request, "Cookie: a\r\nEvil: 7"), Not(HasSubstr("\nEvil")));

    request.SetVerbDelete();
    EXPECT_THAT(textOf(request), StartsWith("DELETE /a%20b%0D%0AEvil:%201?n%0D%0AEvil:+2=v&raw%0D%0AEvil:3 HTTP/1.1"));

    ClsHttpRequest upload;
    ASSERT_TRUE(upload.AddStringForUpload(x("a\"\r\nb"), x("c\"\r\nd"), x("text"), x("utf-8")));
    EXPECT_EQ(partsOf(uploadOf(upload)), "a%22%0D%0Ab c%22%0D%0Ad application/octet-stream b'text'\n");
}

TEST(HttpRequest, UploadsParametersFilesAndTexts) {
    const test::TempDirectory directory;
    const std::string path = directory.write("a.GIF", std::string_view("GIF\0\xFF", 5));
    ClsHttpRequest request;
    request.UseUpload();
    request.LoadUrl("http://h/CLENGTH?p=v");
    request.AddHeader("Content-Length", "1");
    ASSERT_TRUE(request.AddFileForUpload("p", path.c_str()));
    ASSERT_TRUE(request.AddFileForUploadX(x("wide"), x(directory.write("日b", "1"))));
    ASSERT_TRUE(request.AddStringForUpload(x("t"), x("t.txt"), x("café"), x("iso-8859-1")));
    EXPECT_FALSE(request.AddFileForUpload("f", (directory / "missing").c_str()));
    EXPECT_FALSE(request.AddStringForUpload(x("t"), x("t.txt"), x("text"), x("no-such-charset")));

    const std::string upload = uploadOf(request);
    EXPECT_THAT(upload, StartsWith("POST /CLENGTH HTTP/1.1\r\nHost: host\r\nAuthorization: Basic eA==\r\n"
                                   "content-type: multipart/form-data; boundary=ZANDREL-SOFTWARE-INC-----2006\r\n"));
    EXPECT_EQ(partsOf(upload), "p None application/octet-stream b'v'\n" + ("p " + path) +
                                   " image/gif b'GIF\\x00\\xff'\nwide " + (directory / "b") +
                                   " application/octet-stream b'1'\nt t.txt text/plain b'caf\\xe9'\n");

    EXPECT_THAT(textOf(request), StartsWith("POST /CLENGTH HTTP/1.1\r\nHost: HOSTNAME\r\ncontent-type: multipart"));
    EXPECT_THAT(textOf(request), EndsWith("\r\n\r\nFILE_DATA_HERE\r\n--ZANDREL-SOFTWARE-INC-----2006--\r\n"));

    request.AddHeader("host", "mine");
    request.AddHeader("authorization", "mine");
    EXPECT_THAT(uploadOf(request), HasSubstr("HTTP/1.1\r\nhost: mine\r\nauthorization: mine\r\ncontent-type"));
}

TEST(HttpRequest, UploadsAValueThatHoldsTheBoundary) {
    ClsHttpRequest request;
    request.AddParam("p", "a\r\n--ZANDREL-SOFTWARE-INC-----2006--\r\nb");
    EXPECT_EQ(partsOf(uploadOf(request)),
              "p None application/octet-stream b'a\\r\\n--ZANDREL-SOFTWARE-INC-----2006--\\r\\nb'\n");
}

TEST(HttpRequest, TakesStoredCookiesAndSecureOnesOnlyForHttps) {
    const test::TempDirectory directory;
    for (const bool secure : {false, true}) {
        Cookie cookie;
        cookie.setDomain(".example.com");
        cookie.setPath(secure ? "/a" : "/");
        cookie.setSecure(secure);
        cookie.setPair(secure ? "secret" : "plain", "1");
        ASSERT_TRUE(CookieMgr::saveCookie(directory.path().c_str(), nullptr, cookie, true));
    }

    ClsHttpRequest request;
    EXPECT_FALSE(request.AddCookies("", "example.com", "/a"));
    EXPECT_FALSE(request.AddCookies(directory.path().c_str(), "example.org", "/a"));
    EXPECT_TRUE(request.AddCookies(directory.path().c_str(), " Example.COM ", "/a"));
    EXPECT_THAT(textOf(request), HasSubstr("\r\nCookie: plain=1\r\n"));

    request.LoadUrl("HTTPS://www.example.com/a");
    EXPECT_TRUE(request.AddCookies(directory.path().c_str(), "www.example.com", "/a"));
    EXPECT_THAT(textOf(request), HasSubstr("secret=1"));
}

TEST(UserAgent, BuildsItsTextFromThePartsAndFindsTheProductInAText) {
    UserAgent agent;
    agent.setCrawler();
    EXPECT_STREQ(agent.getFullText(), "ZandrelBot/1.0 (crawler@velmora.example; https://velmora.example/)");

    agent.setFullText(" Reader /2.0 (a/b)");
    StringBuffer product;
    agent.getProduct(product);
    EXPECT_EQ(product.view(), "Reader");
    EXPECT_STREQ(agent.getVersion(), "");
}

} // namespace
} // namespace Zandrel
