#include "charset/UnicodeForms.h"
#include "foundation/XString.h"
#include "net/http/HttpResponseHeader.h"
#include "net/http/ResponseReader.h"
#include "support/BrowserReading.h"
#include "support/Fetching.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/TestData.h"
#include "support/WrittenPages.h"
#include "xml/ClsXml.h"
#include "xml/html/ClsHtmlToXml.h"

#include <gmock/gmock.h>

#include <sstream>

namespace Zandrel {
namespace {

using namespace test;
using testing::HasSubstr;

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

TEST(HttpResponseHeader, ReadsTheStatusAndTheLength) {
    const struct {
        const char* text;
        int code;
        const char* reason;
        std::optional<std::int64_t> length;
    } cases[] = {
        {"HTTP/1.1 404 Not Found \r\nContent-Length:1234\r\n\r\n", 404, "Not Found", 1234},
        {"HTTP/1.1 200\r\ncontent-length:  77\r\n\r\n", 200, "", 77},
        {"HTTP/1.0 200 OK\nContent-Length: 5000000000\n\n", 200, "OK", 5'000'000'000},
        {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", 200, "OK", 0},
        {"HTTP/1.1 204 No Content\r\n\r\n", 204, "No Content", {}},
        {"http/1.1 200 OK\r\nContent-Length: 1\r\n\r\n", 0, "", {}},
        {"HTTP/1.1 OK\r\nContent-Length: 1\r\n\r\n", 0, "", {}},
        {nullptr, 0, "", {}},
    };
    HttpResponseHeader head;
    for (const auto& expected : cases) {
        SCOPED_TRACE(viewOf(expected.text));
        head.loadFromText(expected.text);
        EXPECT_EQ(head.getStatusCode(), expected.code);
        EXPECT_STREQ(head.getStatusText(), expected.reason);
        EXPECT_EQ(head.hasContentLength(), expected.length.has_value());
        EXPECT_EQ(head.getContentLength(), expected.length.value_or(0));
    }
}

/// A head of `size` bytes for a body "ok": a flood of Set-Cookie lines, as a hostile server sends them, before the
/// Content-Length, which a reader that stopped at a count of lines would never see.
std::string headOfSize(std::size_t size) {
    const std::string tail = "Content-Length: 2\r\n\r\n";
    const std::string value(44, 'v');
    std::string head = kOk;
    for (int i = 10000; head.size() + 2 * (value.size() + 21) + tail.size() <= size; ++i)
        head += "Set-Cookie: c" + std::to_string(i) + '=' + value + "\r\n";
    head += "X-Padding: ";
    head += std::string(size - head.size() - tail.size() - 2, 'p') + "\r\n";
    return head + tail;
}

/// Each test runs over a plain and over a TLS connection.
class HttpResponse : public testing::TestWithParam<bool> {
protected:
    static std::optional<ServerTls> tls() {
        return GetParam() ? std::optional<ServerTls>(TestAuthority::instance().good()) : std::nullopt;
    }

    /// What a GET makes of one reply.
    std::string fetch(const Reply& reply) {
        const ScriptedServer server(std::vector{reply}, tls());
        return get(http, server.url());
    }

    HttpMan http;
};

INSTANTIATE_TEST_SUITE_P(, HttpResponse, testing::Bool(), [](const auto& run) { return run.param ? "Tls" : "Plain"; });

TEST_P(HttpResponse, IsReadWholeHoweverItIsSplitAndLeavesTheConnectionInStep) {
    const std::pair<std::string, std::string> cases[] = {
        {httpResponse("hello"), "hello"},
        {httpResponse(""), ""},
        {kChunked + "2;a=b\r\nhe\r\n00A \r\nllo\r\n0\r\n\r\n\r\n0\r\nSum: 1\r\nMore: 2\r\n\r\n", "hello\r\n0\r\n\r\n"},
        {kOk + "Content-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n2\nab\n0\n\n", "ab"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Hints\r\nLink: </a>\r\n\r\n" + httpResponse("late"), "late"},
        {"HTTP/1.1 204 None\r\n\r\n", ""},
        {"HTTP/1.1 304 Same\r\nContent-Length: 9\r\n\r\n", ""},
        {httpResponse("pick", "", "300 Choices"), "pick"},
        {"HTTP/1.1 404 Gone\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nno\r\n0\r\n\r\n", kFailed},
    };
    for (const std::size_t pieceSize : {0, 3}) {
        std::vector<Reply> replies;
        for (const auto& [bytes, body] : cases)
            replies.emplace_back(bytes, Then::KeepOpen, pieceSize);
        replies.emplace_back(httpResponse("last"));
        const ScriptedServer server(replies, tls());

        for (const auto& [bytes, body] : cases)
            EXPECT_EQ(get(http, server.url()), body) << bytes;
        EXPECT_EQ(get(http, server.url()), "last");
        EXPECT_EQ(server.connectionCount(), 1);
    }
}

TEST_P(HttpResponse, MayHaveAHeadAndABodyOfManyRecords) {
    const std::string body = randomBytes(300'000);
    EXPECT_TRUE(fetch(httpResponse(body, "Padding: " + repeated("x", 40'000) + "\r\n")) == body);
    EXPECT_TRUE(fetch({kOk + "\r\n" + body, Then::Close}) == body);
}

TEST_P(HttpResponse, HasAHeadOfAnyNumberOfFieldsUpToItsSize) {
    // A reader that waited for more than came would run out of time.
    http.put_ReadTimeout(2);
    const std::string largest = headOfSize(ResponseReader::kMaxHeadBytes);
    ASSERT_EQ(largest.size(), ResponseReader::kMaxHeadBytes);
    const ScriptedServer server({largest + "ok", httpResponse("next")}, tls());
    EXPECT_EQ(get(http, server.url()), "ok") << storyOf(http);
    EXPECT_EQ(get(http, server.url()), "next");
    EXPECT_EQ(server.connectionCount(), 1);

    EXPECT_EQ(fetch({headOfSize(ResponseReader::kMaxHeadBytes + 1) + "ok", Then::Stall}), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("The response head is too long."));
    EXPECT_THAT(storyOf(http), testing::Not(HasSubstr("timed out")));
}

TEST_P(HttpResponse, FailsWhenItIsCutOffOrBadlyFramed) {
    const std::pair<std::string, const char*> cases[] = {
        {kOk + "Content-", "Failed to get response header"},
        {kOk + "Content-Length: 10\r\n\r\nshort", "Failed to fetch response data."},
        {kOk + "Content-Length: 4000000000000000\r\n\r\nshort", "Failed to fetch response data."},
        {kOk + "Content-Length: -5\r\n\r\nshort", "Invalid Content-Length."},
        {kOk + "Content-Length: 18446744073709551621\r\n\r\nshort", "Invalid Content-Length."},
        {kOk + "Content-Length: five\r\n\r\nshort", "Invalid Content-Length."},
        {kOk + "Content-Length: 5\r\nContent-Length: 10\r\n\r\nshort", "Invalid Content-Length."},
        {kChunked + "2\r\nab\r\n", "data (a)"},
        {kChunked + "2\r\nab\r\n\r\n0\r\n\r\n", "data (a)"},
        {kChunked + "2\r\nab\r\n0oops\r\n\r\n", "data (a)"},
        {kChunked + "10000000000000000\r\n\r\n", "data (a)"},
        {kChunked + "5\r\nab", "data (b)"},
        {kChunked + "2\r\nabc\r\n0\r\n\r\n", "data (c)"},
        {repeated("HTTP/1.1 100 Continue\r\n\r\n", 200) + httpResponse("x"), "Failed to get response header"},
    };
    for (const auto& [bytes, error] : cases) {
        EXPECT_EQ(fetch({bytes, Then::Close}), kFailed) << bytes;
        EXPECT_THAT(storyOf(http), HasSubstr(error)) << bytes;
    }
}

TEST_P(HttpResponse, WithoutFramingEndsOnlyWithAnOrderlyClose) {
    EXPECT_EQ(fetch({kOk + "\r\nall", Then::Close}), "all");
    EXPECT_EQ(fetch({kOk + "\r\nall?", GetParam() ? Then::CutOff : Then::Reset}), kFailed);
}

TEST_P(HttpResponse, ThatStallsFailsAfterTheTimeoutAndIsNotMistakenForTheNext) {
    const ScriptedServer server({{kOk + "\r\npart", Then::Stall}, httpResponse("next")}, tls());
    http.put_ReadTimeout(1);
    EXPECT_EQ(get(http, server.url()), kFailed);
    http.put_ReadTimeout(20);
    EXPECT_EQ(get(http, server.url()), "next");
}

TEST_P(HttpResponse, IsHeldToTheSizeLimit) {
    const std::string full(100, 'x');
    const std::string bomb = outputOf(python("import gzip, sys; sys.stdout.buffer.write(gzip.compress(bytes(101)))"));
    http.put_MaxResponseSize(100);
    EXPECT_EQ(fetch(httpResponse(full)), full);
    EXPECT_EQ(fetch(kChunked + "64\r\n" + full + "\r\n0\r\n\r\n"), full);
    EXPECT_EQ(fetch({kOk + "\r\n" + full, Then::Close}), full);

    const std::pair<std::string, const char*> cases[] = {
        {kOk + "Content-Length: 101\r\n\r\n", "Content length more than the maximum allowed."},
        {kChunked + "64\r\n" + full + "\r\n1\r\n", "Chunked response is too large."},
        {kOk + "\r\n" + full + "x", "Content length more than the maximum allowed..."},
        {httpResponse(bomb), "Content length more than the maximum allowed..."},
    };
    for (const auto& [bytes, error] : cases) {
        EXPECT_EQ(fetch(bytes), kFailed) << bytes;
        EXPECT_THAT(storyOf(http), HasSubstr(error));
    }
}

TEST_P(HttpResponse, IsDecodedWhenItLooksLikeGzipAndKeptWhenThatFails) {
    const std::string packed = outputOf(python("import gzip, sys; sys.stdout.buffer.write(gzip.compress(b'plain'))"));
    const std::string damaged = packed.substr(0, 10) + repeated("\xFF", 20);
    EXPECT_EQ(fetch(httpResponse(packed)), "plain");
    EXPECT_EQ(fetch(httpResponse(damaged)), damaged);
    EXPECT_EQ(fetch(httpResponse(packed + packed)), "plainplain");
}

TEST_P(HttpResponse, FailsWhenGzipDataFailTheirTrailer) {
    const std::string packed = outputOf({"gzip", "-c"}, std::string_view("plain text"));
    const std::string stored = outputOf({"gzip", "-1", "-c"}, randomBytes(3000));
    std::string wrongCrc = packed;
    wrongCrc[packed.size() - 8] ^= 1;
    std::string wrongLength = packed;
    wrongLength[packed.size() - 1] ^= 1;
    const std::pair<std::string, const char*> cases[] = {
        {wrongCrc, "CRC-32"},
        {wrongLength, "length"},
        {packed.substr(0, packed.size() - 3), "cut short"},
        {packed.substr(0, packed.size() - 8), "cut short"},
        {stored.substr(0, 1500), "cut short"},
    };
    for (const auto& [body, error] : cases) {
        EXPECT_EQ(fetch(httpResponse(body)), kFailed) << error;
        EXPECT_THAT(storyOf(http), HasSubstr(error));
    }
}

TEST(HttpText, IsConvertedByTheFieldThePageOrTheDeclaration) {
    using namespace std::string_literals;
    const std::string meta = R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)";
    const std::string declaration = R"(<?xml version="1.0" encoding="koi8-r"?>)";
    const struct {
        std::string type;
        std::string body;
        std::string text;
    } cases[] = {
        {"text/html; charset=iso-8859-1", "\xE9", "é"},
        {"text/html; charset=utf-8", "é\xFF", "é\uFFFD"},
        {"text/html", meta + "\x80", meta + "€"},
        {"text/html", "<meta charset=\"windows-1252\">\x80", "<meta charset=\"windows-1252\">€"},
        {"text/html", "<meta charset=koi8-r>\xC4", "<meta charset=koi8-r>д"},
        {"text/html", "<meta charset=koi8-r>" + meta + "\x80", "<meta charset=koi8-r>" + meta + "€"},
        // Other text without a charset that we know is UTF-8 where it is valid UTF-8, else windows-1252.
        {"text/plain", meta + "\x80", meta + "€"},
        {"text/plain; charset=unheard-of", "\xE9", "é"},
        {"text/plain", "caf\xC3\xA9", "café"},
        {"text/plain; charset=utf-8", "caf\xE9", "caf\uFFFD"},
        {"application/rss+xml", declaration + "<a>\xC4</a>", declaration + "<a>д</a>"},
        {"text/html", declaration + "<a>\xC4</a>", declaration + "<a>д</a>"},
        {"text/xml; charset=iso-8859-1", declaration + "<a>\xC4</a>", declaration + "<a>Ä</a>"},
        {"text/xml", "\xFF\xFE<\0\xE9\0/\0>\0"s, "<é/>"},
        {"text/plain", "see " + declaration + "é", "see " + declaration + "é"},
    };
    for (const auto& [type, body, text] : cases) {
        const ScriptedServer server({httpResponse(body, "Content-Type: " + type + "\r\n")});
        HttpMan http;
        EXPECT_EQ(getText(http, server.url()), text) << type;
    }
}

TEST(HttpText, ReadsAFeedServedAsAPageAsAnXmlReaderReadsIt) {
    // Servers label every page UTF-8, or name no charset, feeds included. The text of the document must load as
    // ElementTree reads the feed's bytes, and where it refuses them as UTF-8 that they do not form, as feedparser
    // then reads them: in windows-1252.
    const std::string utf8Page = "Content-Type: text/html; charset=utf-8\r\n";
    const std::string page = "Content-Type: text/html\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {utf8Page, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><rss><title>caf\xE9 na\xEFve</title></rss>"},
        {utf8Page, "<?xml version='1.0' encoding='koi8-r'?>\n<feed><title>\xC4\xC1</title></feed>"},
        {utf8Page, "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss><title>caf\xC3\xA9</title></rss>"},
        {utf8Page, "<?xml version=\"1.0\"?><rss><title>caf\xE9</title></rss>"},
        {page, "<rss version=\"2.0\"><title>caf\xC3\xA9 \xE2\x82\xAC</title></rss>"},
        {page, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><rss><title>caf\xE9</title></rss>"},
    };
    const char* kReader = R"(
import sys, xml.etree.ElementTree as tree
for feed in sys.argv[1:]:
    data = bytes.fromhex(feed)
    try:
        document = tree.fromstring(data)
    except tree.ParseError:
        document = tree.fromstring(data.decode('cp1252'))
    print(document.find('title').text.encode().hex())
)";
    std::vector<std::string> arguments;
    std::vector<std::string> titles;
    for (const auto& [type, feed] : cases) {
        const ScriptedServer server({httpResponse(feed, type)});
        HttpMan http;
        const std::string text = getText(http, server.url());
        EXPECT_TRUE(isValidUtf8(text)) << feed;
        ClsXml document;
        ASSERT_TRUE(document.LoadXml(text.c_str())) << feed;
        titles.push_back(toHex(document.GetChildContent("title")));
        arguments.push_back(toHex(feed));
    }
    std::istringstream lines(outputOf(python(kReader, arguments)));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        std::string title;
        ASSERT_TRUE(std::getline(lines, title));
        EXPECT_EQ(titles[index], title) << cases[index].second;
    }
}

TEST(HttpText, IsReadAsABrowserReadsThePage) {
    // A meta tag in a comment is no declaration, and the labels of GB2312 and GBK are read in GB18030.
    const std::string type = "Content-Type: text/html\r\n";
    const std::string gb2312Type = "Content-Type: text/html; charset=gb2312\r\n";
    const std::pair<std::string, PageToWrite> cases[] = {
        {type,
         {R"(<!--<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">--><meta charset="utf-8">)",
          "Grüße", "utf-8"}},
        {type, {R"(<!-- <meta charset="shift_jis"> --><meta charset="utf-8">)", "Grüße", "utf-8"}},
        {type, {R"(<meta charset="gb2312"><p>)", "中 😀", "gb18030"}},
        {type, {R"(<meta http-equiv="Content-Type" content="text/html; charset=GBK"><p>)", "中文 丂 €", "CP936"}},
        {gb2312Type, {"<p>", "中 😀 €", "gb18030"}},
    };
    std::vector<PageToWrite> pages;
    for (const auto& [fields, page] : cases)
        pages.push_back(page);
    const std::vector<WrittenPage> written = writtenPages(pages);
    for (std::size_t index = 0; index < written.size(); ++index) {
        const ScriptedServer server({httpResponse(written[index].bytes, cases[index].first)});
        HttpMan http;
        EXPECT_EQ(getText(http, server.url()), pages[index].head + written[index].text) << written[index].text;
    }
}

TEST(HttpText, ReadsAPageByTheLabelOfItsContentTypeAsBrowsersDo) {
    // html5lib's text of the body under the same transport label, where bytes that are UTF-8 are likely UTF-8. The
    // labels of a web page map as browsers map them: US-ASCII and ISO 8859-1 read as windows-1252, and UTF-7 is none.
    const std::string quotes = "caf\xE9 \x93q\x94 \x80uro";
    const std::pair<const char*, std::string> cases[] = {
        {"us-ascii", "<p>" + quotes},
        {"iso-8859-1", "<p>" + quotes},
        {"latin1", "<meta charset=utf-8><p>" + quotes},
        {"utf-7", "<p>+ADw-b+AD4-"},
        {"utf-7", "<meta charset=koi8-r><p>\xC4\xC1"},
        {"", "<p>caf\xC3\xA9"},
        {"", "<meta/charset=koi8-r><p>\xC4\xC1"},
        {"koi8-r", "<meta charset=utf-8><p>\xC4\xC1"},
    };
    std::vector<std::pair<std::string, std::string>> pages;
    std::vector<std::string> bodies;
    for (const auto& [charset, page] : cases) {
        const std::string type =
            "Content-Type: text/html" + std::string(*charset ? "; charset=" : "") + charset + "\r\n";
        const ScriptedServer server({httpResponse(page, type)});
        HttpMan http;
        const std::string text = getText(http, server.url());
        const std::size_t body = text.find("<p>");
        ASSERT_NE(body, std::string::npos) << page;
        bodies.push_back(toHex(text.substr(body + 3)));
        pages.emplace_back(charset, page);
    }
    EXPECT_EQ(browserBodyTexts(pages), bodies);
}

TEST(HttpText, IsReadAsTheConverterReadsThePage) {
    // The converter and QuickGetHtml read a page that its Content-Type does not label by one rule, and html5lib reads
    // it alike.
    const struct {
        std::string charset;
        std::string body;
    } cases[] = {
        {"", "<p>caf\xE9"},
        {"", "<meta charset=x-bogus><meta charset=koi8-r><p>\xC4\xC1"},
        {"", "<metal charset=koi8-r><meta charset=ibm866><p>\xA0\xE1"},
        {"x-bogus", "<p>na\xEFve"},
        {"", "<meta charset=x-bogus><p>caf\xC3\xA9 na\xEFve"},
        {"", "\xEF\xBB\xBF<p>caf\xC3\xA9"},
        // An XHTML page, which begins as XML, by its meta tag.
        {"", "<?xml version=\"1.0\"?><meta charset=koi8-r><p>\xC4\xC1"},
        {"", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><meta charset=\"utf-8\" /><p>caf\xC3\xA9"},
        {"", "<?xml version=\"1.0\" encoding=\"utf-8\"?><meta charset=x-bogus><p>caf\xE9"},
    };
    const char* kBrowser = R"(
import sys
from html5lib._inputstream import HTMLBinaryInputStream
args = sys.argv[1:]
for charset, body in zip(args[::2], args[1::2]):
    stream = HTMLBinaryInputStream(bytes.fromhex(body), transport_encoding=charset or None)
    print(stream.charsUntil(frozenset('\0')).encode().hex())
)";
    std::vector<std::string> arguments;
    std::vector<std::string> texts;
    for (const auto& [charset, body] : cases) {
        const std::string type = "Content-Type: text/html" + (charset.empty() ? "" : "; charset=" + charset) + "\r\n";
        const ScriptedServer server({httpResponse(body, type)});
        HttpMan http;
        texts.push_back(getText(http, server.url()));
        ClsHtmlToXml converter;
        converter.SetHtmlBytes(DataBuffer(body));
        XString html;
        converter.get_HtmlX(html);
        EXPECT_EQ(texts.back(), html.utf8View()) << body;
        EXPECT_TRUE(isValidUtf8(texts.back())) << body;
        arguments.insert(arguments.end(), {charset, toHex(body)});
    }
    std::istringstream lines(outputOf(python(kBrowser, arguments)));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        std::string browser;
        ASSERT_TRUE(std::getline(lines, browser));
        EXPECT_EQ(toHex(texts[index]), browser) << cases[index].body;
    }
}

} // namespace
} // namespace Zandrel
