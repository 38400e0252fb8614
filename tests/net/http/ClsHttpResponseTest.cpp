#include "net/http/ClsHttpResponse.h"

#include "foundation/XString.h"
#include "support/FakeClock.h"
#include "xml/ClsXml.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

constexpr SYSTEMTIME kExampleDate{.year = 1994, .month = 11, .day = 6, .hour = 8, .minute = 49, .second = 37};

void fill(ClsHttpResponse& response, const std::string& fields, std::string_view body = {}) {
    response.getResult().head.loadFromText("HTTP/1.1 404 Not Found\r\n" + fields + "\r\n\r\n");
    response.GetBodyData().append(body);
}

TEST(ClsHttpResponse, ReadsTheHead) {
    const std::string fields = "Date: Sun, 06 Nov 1994 09:49:37 +0100\r\nContent-Length: 8\r\nX-A: b; c=\"d\"";
    ClsHttpResponse response;
    fill(response, fields, "<a>b</a>");
    EXPECT_EQ(response.get_StatusCode(), 404);
    EXPECT_EQ(response.get_ContentLength(), 8);

    XString text;
    response.GetHeader(text);
    EXPECT_EQ(text.utf8View(), fields);
    response.GetCharset(text);
    EXPECT_EQ(text.utf8View(), "us-ascii");
    EXPECT_TRUE(response.GetHeaderFieldAttr("x-a", "c", text) && text.equalsUtf8("d"));
    EXPECT_TRUE(response.GetHeaderName(2, text) && text.equalsUtf8("X-A"));
    EXPECT_FALSE(response.GetHeaderField("X-B", text) || !text.empty());

    SYSTEMTIME date;
    response.GetDate(date);
    EXPECT_EQ(date, kExampleDate);

    ClsXml xml;
    EXPECT_TRUE(response.LoadBodyXml(xml, true) && xml.ContentEquals("b"));
}

TEST(ClsHttpResponse, GivesThePresentForADateThatIsMissingOrUnreadable) {
    const test::FakeClock clock(784111777, -60);
    for (const char* field : {"Server: x", "Date: 31 Feb 2001 10:00"}) {
        ClsHttpResponse response;
        fill(response, field);
        SYSTEMTIME date;
        response.GetDate(date);
        EXPECT_EQ(date, kExampleDate) << field;
    }
}

TEST(ClsHttpResponse, DecodesTheBodyOrElseGivesItsBytes) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"text/plain", "caf\xE9", "café"},
        {"text/plain; charset=UTF-8", "café", "café"},
        {"text/plain; charset=\"koi8-r\"", "\xC4\xC1", "да"},
        {"text/plain; charset=no-such", "caf\xE9", "caf\xE9"},
        {"text/plain; charset=gb18030", "\xD6\xD0\x81\x30\x81\x30", "中\u0080"},
        {"text/plain; charset=hz-gb-2312", "text", "text"},
    };
    for (const auto& [type, body, expected] : cases) {
        ClsHttpResponse response;
        fill(response, std::string("Content-Type: ") + type, body);
        XString text;
        response.GetBodyString(text);
        EXPECT_EQ(text.utf8View(), expected) << type;
    }
}

TEST(ClsHttpResponse, LoadsADocumentInItsDeclaredEncoding) {
    ClsHttpResponse response;
    fill(response, "Content-Type: text/xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\xE9</a>");
    ClsXml xml;
    EXPECT_TRUE(response.LoadBodyXml(xml, true) && xml.ContentEquals("café"));
}

TEST(ClsHttpResponse, ListsTheCookiesThatItSets) {
    const std::string fields = "Set-Cookie: id=1; second=2; path=/p; expires=Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                               "Set-Cookie: other=3; domain=www.example.com; expires=soon";
    ClsHttpResponse response;
    response.setUrl("www.example.com");
    fill(response, fields);

    XString text;
    EXPECT_TRUE(response.GetCookieDomain(0, text) && text.equalsUtf8("www.example.com"));
    EXPECT_TRUE(response.GetCookiePath(0, text) && text.equalsUtf8("/p"));
    EXPECT_TRUE(response.GetCookieName(1, text) && text.equalsUtf8("other"));
    EXPECT_TRUE(response.GetCookieValueByName("OTHER", text) && text.equalsUtf8("3"));
    EXPECT_FALSE(response.GetCookieValueByName("second", text) || !text.empty());
    EXPECT_FALSE(response.GetCookieValue(2, text));
    EXPECT_EQ(response.get_NumCookies(), 2);

    SYSTEMTIME expiry;
    EXPECT_TRUE(response.GetCookieExpires(0, expiry) && expiry == kExampleDate);
    EXPECT_FALSE(response.GetCookieExpires(1, expiry));

    ClsHttpResponse withoutUrl;
    fill(withoutUrl, fields);
    EXPECT_EQ(withoutUrl.get_NumCookies(), 1);
}

} // namespace
} // namespace Zandrel
