#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "foundation/ZandrelUrl.h"
#include "support/Process.h"

#include <gmock/gmock.h>

#include <set>
#include <sstream>
#include <tuple>

namespace Zandrel {
namespace {

using namespace std::string_literals;
using Case = std::pair<const char*, const char*>;

/// "host port user password path query fragment", with a hyphen for an empty part.
std::string partsOf(const char* url) {
    StringBuffer host("old"), user("old"), password("old"), path("old"), query("old"), fragment("old");
    int port = -1;
    EXPECT_EQ(ZandrelUrl::parseUrl(url, host, port, user, password, path, query, fragment), url != nullptr);
    const auto shown = [](const StringBuffer& part) { return part.empty() ? "-"s : part.getString(); };
    return shown(host) + " " + std::to_string(port) + " " + shown(user) + " " + shown(password) + " " + shown(path) +
           " " + shown(query) + " " + shown(fragment);
}

std::string combine(const std::string& base, const std::string& link) {
    StringBuffer out("old");
    const bool combined = ZandrelUrl::combineUrl(StringBuffer(base), StringBuffer(link), out);
    EXPECT_EQ(combined, !out.empty());
    return out.detachBuffer();
}

TEST(Url, SplitsIntoParts) {
    const Case cases[] = {
        {"HTTPS://Me:Pa:ss@WWW.Example.COM:8443/A/b?Q=1?#Top", "www.example.com 8443 Me Pa:ss /A/b Q=1? Top"},
        {"https://example.com", "example.com 443 - - / - -"},
        {"ftp:\\\\me@example.com\\a\\b", "example.com 80 me - /a/b - -"},
        {"example.com:81?q", "example.com 81 - - / q -"},
        {"https://example.com:x/a#f", "example.com 443 - - /a - f"},
        {"http:// example.com%20x/", "example.com 80 - - / - -"},
        {"http://example.com/#/feed?x=1", "example.com 80 - - / - /feed?x=1"},
        {"file:///c:/dir", "- 80 - - /dir - -"},
        {"", "- 80 - - / - -"},
        {nullptr, "- 80 - - - - -"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(partsOf(url), expected) << viewOf(url);
}

TEST(Url, SplitsAsUrlsplitReads) {
    const char* const urls[] = {
        " \thttps://Me:P%40ss@Example.COM:8443/a/b?q=1#f#g \r\n",
        "http://h/#/route#top",
        "http://h/p?q=a\\b#c\\d",
        "http://us%3Aer:p%20a%C3%A9@h/",
        "http://TOKEN@h/feed",
        "http://user:@h/",
        "http://[::1]:8080/p?",
        "http://[2001:DB8::1]/",
        "http://h:/p?",
        "FTP://h/f",
    };
    std::string lines;
    for (const char* url : urls)
        lines += std::string(ascii::trim(url)) + '\n';
    const std::string split = test::outputOf(test::python(R"py(
import sys, urllib.parse
for line in sys.stdin.read().splitlines():
    u = urllib.parse.urlsplit(line)
    q = urllib.parse.unquote
    print(u.scheme, u.hostname, u.port or '-', q(u.username or '-'), q(u.password or '-'), u.path or '/', u.query or '-',
          u.fragment or '-', sep='|')
)py"),
                                             lines);
    std::istringstream expected(split);
    for (const char* url : urls) {
        std::string line;
        std::getline(expected, line);
        const UrlParts parts = ZandrelUrl::split(url);
        const std::string host = parts.host.starts_with('[') ? parts.host.substr(1, parts.host.size() - 2) : parts.host;
        const bool namesPort = std::string_view(url).find(":8") != std::string_view::npos;
        const auto shown = [](const std::string& part) { return part.empty() ? "-"s : part; };
        EXPECT_EQ(parts.scheme + '|' + host + '|' + (namesPort ? std::to_string(parts.port) : "-") + '|' +
                      shown(parts.user) + '|' + shown(parts.password) + '|' + parts.path + '|' + shown(parts.query) +
                      '|' + shown(parts.fragment),
                  line)
            << url;
    }
}

TEST(Url, TellsAPortThatCannotBeAndAnEmptyQuery) {
    const std::tuple<const char*, int, const char*, bool> cases[] = {
        {"http://h:0/", 80, "0", false},
        {"http://h:+80/", 80, "+80", false},
        {"http://h:80a/?", 80, "80a", true},
        {"http://h:%38%30/", 80, "%38%30", false},
        {"http://h:18080:80/", 80, "18080:80", false},
        {"https://h:65536/", 443, "65536", false},
        {"http://h:00065535/", 65535, "", false},
        {"http://h:/p?", 80, "", true},
        {"http://[::1]x/", 80, "x", false},
        {"http://h?", 80, "", true},
    };
    for (const auto& [url, port, badPort, hasQuery] : cases) {
        const UrlParts parts = ZandrelUrl::split(url);
        EXPECT_EQ(parts.port, port) << url;
        EXPECT_EQ(parts.badPort, badPort) << url;
        EXPECT_EQ(parts.hasQuery, hasQuery) << url;
    }
}

TEST(Url, FindsTheHostAfterTheSlashesThatBrowsersAccept) {
    const Case cases[] = {
        {"http:/h/p", "http h /p"},
        {"http:h/p", "http  /"}, // no host, as curl and urlsplit read it
        {"https:///h/p", "https h /p"},
        {"http:\\\\h\\p", "http h /p"},
        {"httpx://h/", "httpx h /"},
        {"feed://h/x", "feed h /x"},
        {"localhost:8080/p", "- localhost /p"},
        {"h/p", "- h /p"},
    };
    for (const auto& [url, expected] : cases) {
        const UrlParts parts = ZandrelUrl::split(url);
        EXPECT_EQ((parts.scheme.empty() ? "-" : parts.scheme) + ' ' + parts.host + ' ' + parts.path, expected) << url;
    }
}

TEST(Url, SeeksTheHostOnlyInsideTheAuthority) {
    const Case cases[] = {
        {"http://site/@user/feed", "site 80 - - /@user/feed - -"},
        {"http://h:8080/", "h 8080 - - / - -"},
        {"http://host#f", "host 80 - - / - f"},
        {"http://host#@evil/", "host 80 - - / - @evil/"},
        {"http://host?x=/a", "host 80 - - / x=/a -"},
        {"http://me:secret@host", "host 80 me secret / - -"},
        {"http://me:p@evil:81@host/", "host 80 me p@evil:81 / - -"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(partsOf(url), expected) << url;
}

TEST(Url, ResolvesTheExamplesOfRfc3986) {
    // clang-format off
    const Case cases[] = {
        {"g:h", "g:h"}, {"g", "http://a/b/c/g"}, {"./g", "http://a/b/c/g"}, {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"}, {"//g", "http://g"}, {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"}, {"g;x", "http://a/b/c/g;x"}, {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"}, {".", "http://a/b/c/"}, {"./", "http://a/b/c/"}, {"..", "http://a/b/"},
        {"../", "http://a/b/"}, {"../g", "http://a/b/g"}, {"../..", "http://a/"}, {"../../", "http://a/"},
        {"../../g", "http://a/g"},

        {"../../../g", "http://a/g"}, {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"}, {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."}, {".g", "http://a/b/c/.g"}, {"g..", "http://a/b/c/g.."}, {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"}, {"./g/.", "http://a/b/c/g/"}, {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"}, {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"}, {"http:g", "http:g"},
    };
    // clang-format on
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(combine("http://a/b/c/d;p?q", reference), expected) << reference;
}

TEST(Url, CombinesTheLinksOfRealPages) {
    EXPECT_EQ(combine("", "../a"), "../a");
    EXPECT_EQ(combine("http://a/", "HTTPS://b/../c"), "HTTPS://b/../c");
    EXPECT_EQ(combine("https://a#top", " feed.xml\n"), "https://a/feed.xml");
    EXPECT_EQ(combine("localhost:8080/blog/", "/feed"), "localhost:8080/feed");
    EXPECT_EQ(combine("http://a/", std::string(1989, 'x')).size(), 1998U);
    EXPECT_EQ(combine("http://a/", std::string(1990, 'x')), "");
}

TEST(Url, NormalisesToOneFormForAPage) {
    const auto lookUp = [](const char* host, StringBuffer& officialName) {
        officialName.setString("example.com");
        return viewOf(host) != "unknown.example.com";
    };
    const Case cases[] = {
        {"HTTPS://me:pw@WWW.Example.com:443/Index.html?a=1#top", "https://example.com/?a=1"},
        {"example.org:8080/a/index.html?", "http://example.org:8080/a/index.html"},
        {"ftp://unknown.example.com/default.asp", "http://unknown.example.com/"},
        {"\t https://www.example.com:8443/a\r\n", "https://example.com:8443/a"}, // trimmed, as urlsplit trims
    };
    for (const auto& [url, expected] : cases) {
        StringBuffer out("old");
        ZandrelUrl::normalizeUrl(url, out, lookUp);
        EXPECT_EQ(out.view(), expected);
    }
}

TEST(Url, FindsTheRegistrableDomain) {
    const Case cases[] = {
        {" localhost:80", "localhost"},   {"co.uk", "co.uk"},
        {"a.b.co.com?x.y", "co.com"},     {"a.b.example.co.uk", "example.co.uk"},
        {"a.b.gov.uk", "b.gov.uk"},       {".gov.uk", "gov.uk"},
        {"a.b.gov.int", "gov.int"},       {"www.example.de", "example.de"},
        {"www.example.us", "example.us"}, {"www.ci.town.ca.us", "ci.town.ca.us"},
        {"a.b.fed.us", "a.b.fed.us"},
    };
    StringBuffer domain;
    for (const auto& [host, expected] : cases) {
        ZandrelUrl::getDomain(StringBuffer(host), domain);
        EXPECT_EQ(domain.view(), expected) << host;
    }
    ZandrelUrl::getDomainOfUrl(StringBuffer("http://Blog.Example.COM/a.b"), domain);
    EXPECT_EQ(domain.view(), "example.com");
}

TEST(Url, JudgesHostNames) {
    EXPECT_TRUE(ZandrelUrl::hasKnownTld("a.b.museum"));
    for (const char* host : {"example.COM", "example.dev", "example.", "com", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(ZandrelUrl::hasKnownTld(host)) << viewOf(host);

    EXPECT_TRUE(ZandrelUrl::hasNoLetters("127.0.0.1"));
    EXPECT_FALSE(ZandrelUrl::hasNoLetters("127.0.0.x"));

    StringBuffer host("example.com");
    EXPECT_TRUE(ZandrelUrl::addWwwPrefix(host));
    EXPECT_FALSE(ZandrelUrl::addWwwPrefix(host));
    EXPECT_EQ(host.view(), "www.example.com");
}

TEST(Url, EncodesAllButLettersAndDigits) {
    const std::string bytes = "aZ9 /+-._~\0\xE9"s;
    StringBuffer text(bytes);
    ZandrelUrl::urlEncode(text);
    EXPECT_EQ(text.view(), "aZ9+%2F%2B%2D%2E%5F%7E%00%E9");
    ZandrelUrl::urlDecode(text);
    EXPECT_EQ(text.view(), bytes);

    text.setString("a /");
    ZandrelUrl::urlEncodeTwice(text);
    ZandrelUrl::urlEncodeBytes(DataBuffer(asBytes("&")), text);
    EXPECT_EQ(text.view(), "a%2B%252F%26");
}

TEST(Url, CopiesMalformedEscapes) {
    DataBuffer bytes(asBytes("kept "));
    ZandrelUrl::urlDecodeBytes("100%+%zz%%2f%4", bytes);
    EXPECT_EQ(bytes.text(), "kept 100% %zz%/%4");
}

TEST(Url, AScriptLinkWritesItsAnchorInVaryingSpellings) {
    std::set<std::string> scripts;
    for (int i = 0; i < 50; ++i) {
        StringBuffer script("old");
        ZandrelUrl::renderScriptLink("Café", "http://a/", script);
        scripts.insert(script.detachBuffer());
    }
    EXPECT_EQ(scripts.size(), 50U);

    std::string all;
    for (const std::string& script : scripts)
        all += script + "|";
    const test::Command interpret = test::python(R"py(
import re, sys
for script in sys.stdin.read().split('|')[:-1]:
    codes = re.fullmatch(r'<scripttype="text/javascript">document\.write\(string\.fromcharcode\((.*)\)\);</script>',
                         re.sub(r'\s', '', script.lower()))[1]
    anchor = bytes(int(re.sub(r'^0(?=\d)', '0o', code), 0) for code in codes.split(',')).decode()
    print(re.fullmatch(r'(?i)<a\s+href\s*=\s*"http://a/"\s*>Café</a>', anchor) is not None, end='')
)py");
    EXPECT_THAT(test::outputOf(interpret, all), testing::MatchesRegex("(True){50}"));
}

TEST(Url, LosesItsPasswordAndNothingElse) {
    const Case cases[] = {
        {"http://me:p@ss:w@host:81/a:b@c", "http://me@host:81/a:b@c"},
        {" HTTPS:\\\\me:secret@host", " HTTPS:\\\\me@host"},
        {"me:secret@host/", "me@host/"},
        {"//me:secret@host", "//me@host"},
        {"feed://me:secret@host/", "feed://me@host/"},
        {"feed:https://me:secret@host/", "feed:https://me@host/"},
        {"host//a:b@c", "host//a:b@c"},
        {"http://me@host:81/", "http://me@host:81/"},
        {"http://host:81?to=a@b", "http://host:81?to=a@b"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(ZandrelUrl::withoutPassword(url), expected);
}

TEST(Url, EscapesEveryByteThatIsNotPrintableAscii) {
    EXPECT_EQ(ZandrelUrl::escapeRequestTarget("/a b\r\n\0\x7F%20é?\"~\xFF"s), "/a%20b%0D%0A%00%7F%20%C3%A9?\"~%FF");
}

} // namespace
} // namespace Zandrel
