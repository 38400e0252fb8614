#include "base/StringBuffer.h"
#include "net/cookies/CookieMgr.h"
#include "net/mime/MimeHeader.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Zandrel {
namespace {

Cookie parsed(const char* value) {
    MimeField field;
    field.setNameValue("Set-Cookie", value);
    Cookie cookie;
    field.parseSetCookie(cookie);
    return cookie;
}

std::string described(const Cookie& cookie) {
    StringBuffer text;
    cookie.toText(text);
    return text.detachBuffer();
}

std::string sent(const CookieJar& jar, const char* host, const char* path = "/", bool secure = false) {
    StringBuffer value("old");
    jar.getCookieHeader(host, path, secure, value);
    return value.detachBuffer();
}

/// The elements of an XML file, as Python reads it, one line each: tag, attributes and text.
std::string elementsOf(const std::string& path) {
    return test::outputOf(test::python(R"(
import sys, xml.etree.ElementTree as ET
for e in ET.parse(sys.argv[1]).iter():
    print(e.tag, *(k + '=' + v for k, v in sorted(e.items())), *(e.text or '').split()))",
                                       {path}));
}

TEST(Cookie, IsReadFromItsField) {
    const Cookie cookie = parsed("a=1; Domain=.x.com; PATH=/p; ;Secure; b=\"x; y\"; A=2; Port=80; flag; discard;"
                                 "Expires=Wed, 09 Jun 2021 10:18:14 GMT; Max-Age=60; Version=1; version=7; =nameless");
    EXPECT_EQ(described(cookie), "Domain: .x.com\nPath: /p\nExpire: Wed, 09 Jun 2021 10:18:14 GMT\nVersion: 1\n"
                                 "Secure: Yes\na: 2\nb: x; y\nflag: \n");
    EXPECT_EQ(cookie.getMaxAge(), 60U);
    EXPECT_TRUE(cookie.getDiscard());
    StringBuffer text("old");
    EXPECT_FALSE(cookie.getPairName(3, text));
    EXPECT_TRUE(text.empty());
}

TEST(Cookie, TakesItsFlagsByTheirNamesWhateverTheirValues) {
    // Secure, HttpOnly and Discard, as RFC 6265 and RFC 2965 read those attributes: by name alone.
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        {"s=1; Secure=1", true, false, false},     {"s=1; Secure=", true, false, false},
        {"s=1; secure = yes", true, false, false}, {"s=1; SECURE", true, false, false},
        {"s=1; HttpOnly=0", false, true, false},   {"s=1; httponly=x", false, true, false},
        {"s=1; HttpOnly", false, true, false},     {"s=1; Secure=0; HttpOnly=", true, true, false},
        {"s=1; Discard=1", false, false, true},
    };
    for (const auto& [value, secure, httpOnly, discard] : cases) {
        const Cookie cookie = parsed(value);
        EXPECT_EQ(cookie.getSecure(), secure) << value;
        EXPECT_EQ(cookie.getHttpOnly(), httpOnly) << value;
        EXPECT_EQ(cookie.getDiscard(), discard) << value;
        ASSERT_EQ(cookie.getNumPairs(), 1) << value;
        EXPECT_EQ(cookie.pairs()[0].name, "s") << value;
    }
    // Before the first ';' is the cookie's own pair, whatever its name.
    const Cookie named = parsed("Secure=1; HttpOnly");
    EXPECT_FALSE(named.getSecure());
    ASSERT_EQ(named.getNumPairs(), 1);
    EXPECT_EQ(named.pairs()[0].name, "Secure");
}

TEST(Cookie, ComesFromBothKindsOfFieldAndNeedsADomain) {
    MimeHeader header;
    header.loadMimeHeaderText("set-cookie: a=1\r\nSet-Cookie2: b=2; domain=y.com\r\nSet-Cookie3: c=3; domain=z.com");
    ExtPtrArray<Cookie> cookies;
    header.getCookies(cookies, nullptr);
    ASSERT_EQ(cookies.getSize(), 1);
    EXPECT_EQ(cookies.elementAt(0)->getVersion(), 1U);
    header.getCookies(cookies, ".x.com");
    ASSERT_EQ(cookies.getSize(), 3);
    EXPECT_STREQ(cookies.elementAt(1)->getDomain(), ".x.com");
}

TEST(Cookie, IsKeptOnlyForADomainOfTheHostThatSetIt) {
    // The host-only ones end in '!'. Public suffixes come from the system's list: github.io and blogspot.com are on it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"www.site.com", "", "www.site.com!"},
        {"www.site.com", "Site.com", "Site.com"},
        {"site.com", ".site.com", ".site.com"},
        {"a.b.site.com", "b.site.com", "b.site.com"},
        {"localhost", "", "localhost!"},
        {"localhost", "localhost", "localhost!"},
        {"10.0.0.1", "", "10.0.0.1!"},
        {"10.0.0.1", "10.0.0.1", "10.0.0.1"},
        {"WWW.Site.de.:80", "", "www.site.de.!"},
        {"github.io", "github.io", "github.io!"},
        {"a.site.co.uk", "site.co.uk", "site.co.uk"},
        {"www.site.com", "other.com", nullptr},
        {"www.site.com", "mail.site.com", nullptr},
        {"website.com", "site.com", nullptr},
        {"www.site.com", ".com", nullptr},
        {"www.site.com", ".", nullptr},
        {"site.co.uk", ".co.uk", nullptr},
        {"www.site.de.", "de.", nullptr},
        {"10.0.0.1", ".0.1", nullptr},
        {"evil.github.io", "github.io", nullptr},
        {"x.y.blogspot.com", "blogspot.com", nullptr},
        {"a.localhost", "localhost", nullptr},
    };
    for (const auto& [host, domain, kept] : cases) {
        MimeHeader header;
        header.addField("Set-Cookie", (std::string("a=1; Domain=") + domain).c_str());
        ExtPtrArray<Cookie> cookies;
        header.getCookiesSetBy(cookies, host, "/");
        const Cookie* cookie = cookies.elementAt(0);
        const std::string shown = cookie ? std::string(cookie->getDomain()) + (cookie->getHostOnly() ? "!" : "") : "";
        EXPECT_EQ(shown, kept ? kept : "") << host << ' ' << domain;
    }
}

TEST(Cookie, MatchesWholeLabelsAndTheStartOfAPath) {
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {"domain=.site.com", "site.com", "/", true},
        {"domain=site.com", "a.b.site.com", "/", true},
        {"domain=site.com", ".site.com", nullptr, true},
        {"domain=site.com", "website.com", "/", false},
        {"domain=www.site.com", "site.com", "/", false},
        {"domain=10.0.0.1", "10.0.0.1", "/", true},
        {"domain=10.0.0.1", "110.0.0.1", "/", false},
        {"domain=10.0.0.1", "x.10.0.0.1", "/", false},
        {"domain=.0.1", "10.0.0.1", "/", false},
        {"path=/doc", "any", "/documents", false},
        {"path=/doc", "any", "/doc", true},
        {"path=/doc", "any", "/doc/a", true},
        {"path=/doc", "any", "/doc?a=1", true},
        {"path=/doc/", "any", "/doc/a", true},
        {"path=/doc/", "any", "/doc", false},
        {"path=/doc", "any", "/Doc", false},
        {"path=/", "any", "", true},
        {"path=adm", "any", "/adm", true},
        {"path=/adm; path=adm", "any", "/other", true},
        {"secure", "any", "/", false},
    };
    for (const auto& [attributes, host, path, expected] : cases)
        EXPECT_EQ(parsed(attributes).matches(host, path, false), expected) << attributes << ' ' << host << ' ' << path;

    Cookie hostOnly = parsed("a=1; domain=site.com");
    hostOnly.setHostOnly(true);
    EXPECT_TRUE(hostOnly.matches("SITE.com", "/", false));
    EXPECT_FALSE(hostOnly.matches("www.site.com", "/", false));
}

TEST(CookieJar, LetsOnlyASecureChannelSetOrReplaceSecureCookies) {
    // Each row: the cookies already held, and whether a plain response may then set the last cookie.
    const std::tuple<std::vector<const char*>, const char*, bool> cases[] = {
        {{}, "x=1; secure; domain=site.com", false},
        {{}, "x=1; domain=site.com", true},
        {{"x=1; secure; domain=site.com"}, "x=2; domain=site.com", false},
        {{"x=1; secure; domain=site.com"}, "X=2; domain=www.site.com; path=/p", false},
        {{"x=1; secure; domain=site.com"}, "y=2; domain=site.com", true},
        {{"x=1; secure; domain=a.site.com"}, "x=2; domain=b.site.com", true},
    };
    for (const auto& [held, added, plainMayAdd] : cases) {
        CookieJar jar;
        for (const char* value : held)
            ASSERT_TRUE(jar.storeCookie(parsed(value), true));
        const std::string before = sent(jar, "www.a.site.com", "/p", true);
        EXPECT_EQ(jar.storeCookie(parsed(added), false), plainMayAdd) << added;
        if (!plainMayAdd) {
            EXPECT_EQ(sent(jar, "www.a.site.com", "/p", true), before);
        }
        EXPECT_TRUE(jar.storeCookie(parsed(added), true)) << added;
    }
}

TEST(CookieJar, KeepsEachPairOnItsOwnAndOnlyTheNewestFifty) {
    CookieJar jar;
    ASSERT_TRUE(jar.storeCookie(parsed("a=1; b=2; path=/"), true));
    ASSERT_TRUE(jar.storeCookie(parsed("theme=dark; path=/"), false));
    ASSERT_TRUE(jar.storeCookie(parsed("A=3; path=/"), false));
    EXPECT_EQ(jar.getNumCookies(), 3);
    EXPECT_EQ(sent(jar, "h"), "b=2; theme=dark; A=3");

    const std::string name(10, 'n');
    EXPECT_TRUE(jar.storeCookie(
        parsed((name + '=' + std::string(CookieJar::kMaxCookieBytes - name.size(), 'v')).c_str()), true));
    EXPECT_FALSE(jar.storeCookie(parsed((name + "=" + std::string(CookieJar::kMaxCookieBytes, 'v')).c_str()), true));
    for (int index = 0; index < 2 * CookieJar::kMaxCookies; ++index)
        ASSERT_TRUE(jar.storeCookie(parsed(("c" + std::to_string(index) + "=1").c_str()), true));
    EXPECT_EQ(jar.countPairs(), CookieJar::kMaxCookies);
    EXPECT_EQ(sent(jar, "h").substr(0, 12), "c50=1; c51=1");
}

TEST(CookieJar, SendsTheFirstPairOfEachNameOnOneLine) {
    CookieJar jar;
    for (const char* value : {"a=1; b=x y; path=/p", "a=2; c=3", "s=4; secure; path=/", "b=z z; path=/P; secure"})
        jar.mergeCookie(parsed(value));
    EXPECT_EQ(jar.getNumCookies(), 3);
    EXPECT_EQ(sent(jar, "h", "/p"), "a=1; b=\"z z\"; c=3");
    EXPECT_EQ(sent(jar, "h", "/", true), "a=2; c=3; s=4");

    jar.getCookie(1)->setPair("C", "3\r\nEvil: 1");
    EXPECT_EQ(sent(jar, "h"), "a=2; c=\"3  Evil: 1\"");
}

TEST(CookieStore, NamesFilesAfterTheRegistrableDomain) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"d", " .WWW.Site.com ", "d/site_com.xml"},
        {"d/", "a.b.site.co.uk", "d/site_co_uk.xml"},
        {"", "localhost", "localhost.xml"},
        {"d", ".", ""},
        {"d", "/etc/x", ""},
    };
    for (const auto& [directory, domain, expected] : cases) {
        StringBuffer path;
        EXPECT_EQ(CookieMgr::getCookieFilePath(directory, domain, path), *expected != '\0') << domain;
        EXPECT_EQ(path.view(), expected);
    }
}

TEST(CookieStore, KeepsAPrivateFileThatOthersCanParse) {
    const test::TempDirectory directory;
    for (const char* value : {"a=1; my name=x; domain=.site.com; path=/; expires=soon; max-age=5; version=1",
                              "a=<2&>; my name=y; domain=.site.com; path=/; secure; discard; version=1",
                              "b=3; x><y=1; !--=2; domain=www.site.com; HttpOnly"})
        ASSERT_TRUE(CookieMgr::saveCookie(directory.path().c_str(), nullptr, parsed(value), true));
    MimeHeader header;
    header.addField("Set-Cookie", "own=4");
    ExtPtrArray<Cookie> hostOnly;
    header.getCookiesSetBy(hostOnly, "www.site.com", "/");
    ASSERT_TRUE(CookieMgr::saveCookie(directory.path().c_str(), nullptr, *hostOnly.elementAt(0), false));

    const std::string path = directory / "site_com.xml";
    EXPECT_EQ(elementsOf(path), "cookies\ncookie discard=yes key=.site.com,/ secure=yes seq=2 v=1\na <2&>\n"
                                "cookie discard=yes key=.site.com,/ secure=yes seq=2 v=1\nmy_name y\n"
                                "cookie httpOnly=yes key=www.site.com, seq=3 v=0\nb 3\ncookie hostOnly=yes "
                                "key=www.site.com,/ seq=4 v=0\nown 4\n");
    EXPECT_TRUE(test::readFile(path).starts_with("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"));
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);

    const auto jar = CookieMgr::loadJar(directory.path().c_str(), nullptr, "mail.site.com");
    ASSERT_NE(jar, nullptr);
    EXPECT_TRUE(jar->getCookie(0)->getDiscard());
    EXPECT_FALSE(jar->getCookie(0)->getHttpOnly());
    EXPECT_TRUE(jar->getCookie(2)->getHttpOnly());
    EXPECT_EQ(sent(*jar, "mail.site.com", "/", true), "a=<2&>; my_name=y");
    EXPECT_EQ(sent(*jar, "www.site.com"), "b=3; own=4");
    EXPECT_EQ(sent(*CookieMgr::loadJar(directory.path().c_str(), nullptr, "a.www.site.com"), "a.www.site.com"), "b=3");
}

TEST(CookieStore, LoadsTheFilesOfEarlierReleasesWithinTheBounds) {
    // Such a file has one element for each domain and path, whose pairs came over time, the oldest first.
    std::string pairs;
    for (int index = 0; index < CookieJar::kMaxCookies + 10; ++index)
        pairs += "<c" + std::to_string(index) + ">1</c" + std::to_string(index) + ">";
    const test::TempDirectory directory;
    directory.write("site_com.xml", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<cookies>"
                                    "<cookie key=\".site.com,/\" v=\"0\" secure=\"yes\"><s>1</s><big>" +
                                        std::string(CookieJar::kMaxCookieBytes, 'x') +
                                        "</big></cookie>"
                                        "<cookie key=\".site.com,/\" v=\"0\">" +
                                        pairs + "</cookie></cookies>");
    const auto jar = CookieMgr::loadJar(directory.path().c_str(), nullptr, "www.site.com");
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(jar->countPairs(), CookieJar::kMaxCookies);
    EXPECT_EQ(sent(*jar, "www.site.com", "/", true).substr(0, 12), "c10=1; c11=1");
}

TEST(CookieStore, KeepsTheNewestOfAllDomainsAndCountsThoseOfEarlierReleasesAsTheOldest) {
    const test::TempDirectory directory;
    const char* const store = directory.path().c_str();
    directory.write("old_com.xml", "<cookies><cookie key=\"old.com,/\" v=\"0\"><a>1</a><b>2</b></cookie></cookies>");
    const std::string notes = "<notes><cookie key=\"notes.com,/\" v=\"0\"><n>1</n></cookie></notes>";
    directory.write("notes.xml", notes);
    const auto saveAll = [&](const std::string& domain, int count) {
        std::vector<Cookie> cookies;
        for (int index = 0; index < count; ++index)
            cookies.push_back(parsed(("c" + std::to_string(index) + "=1; domain=" + domain).c_str()));
        std::vector<const Cookie*> each;
        for (const Cookie& cookie : cookies)
            each.push_back(&cookie);
        EXPECT_EQ(CookieMgr::saveCookies(store, nullptr, each, false), count) << domain;
    };
    const auto countAll = [&](int domains) {
        std::size_t count = 0;
        for (const std::string& domain : {std::string("old.com"), std::string("e.com")}) {
            if (const auto jar = CookieMgr::loadJar(store, nullptr, domain.c_str()))
                count += static_cast<std::size_t>(jar->countPairs());
        }
        for (int index = 0; index < domains; ++index)
            count += static_cast<std::size_t>(
                CookieMgr::loadJar(store, nullptr, ("d" + std::to_string(index) + ".com").c_str())->countPairs());
        return count;
    };
    constexpr int kDomains = static_cast<int>(CookieMgr::kMaxStoredCookies) / CookieJar::kMaxCookies;
    for (int index = 0; index < kDomains - 1; ++index)
        saveAll("d" + std::to_string(index) + ".com", CookieJar::kMaxCookies);
    saveAll("d" + std::to_string(kDomains - 1) + ".com", CookieJar::kMaxCookies - 2);
    EXPECT_EQ(countAll(kDomains), CookieMgr::kMaxStoredCookies);
    EXPECT_NE(CookieMgr::loadJar(store, nullptr, "old.com"), nullptr);

    // Three more: the two cookies of the earlier release go, then the oldest of ours.
    saveAll("e.com", 3);
    EXPECT_EQ(countAll(kDomains), CookieMgr::kMaxStoredCookies);
    EXPECT_EQ(CookieMgr::loadJar(store, nullptr, "old.com"), nullptr);
    EXPECT_EQ(sent(*CookieMgr::loadJar(store, nullptr, "d0.com"), "d0.com").substr(0, 12), "c1=1; c2=1; ");
    EXPECT_EQ(sent(*CookieMgr::loadJar(store, nullptr, "d1.com"), "d1.com").substr(0, 12), "c0=1; c1=1; ");
    EXPECT_EQ(test::readFile(directory / "notes.xml"), notes);
}

TEST(CookieStore, LoadsOnlyWhatIsUsable) {
    const test::TempDirectory directory;
    directory.write("a_com.xml", "<r><cookie key='a.com'/><x key='a.com,/' maxAge='5' discard='yes'><n>v</n></x></r>");
    directory.write("b_com.xml", "<cookies><cookie key=',/'/></cookies>");
    const auto load = [&](const char* domain) { return CookieMgr::loadJar(directory.path().c_str(), nullptr, domain); };
    const auto jar = load("a.com");
    ASSERT_NE(jar, nullptr);
    ASSERT_EQ(jar->getNumCookies(), 1);
    EXPECT_EQ(jar->getCookie(0)->getMaxAge(), 0U);
    EXPECT_FALSE(jar->getCookie(0)->getDiscard());
    EXPECT_EQ(load("b.com"), nullptr);
    EXPECT_EQ(load("c.com"), nullptr);
}

TEST(CookieStore, KeepsCookiesInMemoryWithTheNamesThatServersUse) {
    CookieMgr::MemoryStore memory(1);
    EXPECT_EQ(CookieMgr::loadJar("memory", &memory, "a.com"), nullptr);
    ASSERT_TRUE(CookieMgr::saveCookie("Memory", &memory, parsed(".AUTH=1; u[id]=2; a/b=3; domain=a.com"), false));
    EXPECT_TRUE(memory.containsStr("a_com.xml"));
    const auto jar = CookieMgr::loadJar(nullptr, &memory, "a.com");
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(sent(*jar, "a.com"), ".AUTH=1; u[id]=2");
}

TEST(CookieStore, SendsBackTheNamesAndBytesThatServersSet) {
    // The file keeps each name as a tag, though XML takes none of these, and a server's bytes as they came.
    const char* const pairs[] = {".ASPXAUTH=1", "1P_JAR=2", "~=3", "--=4", "\xE2\x80\xA2=5", "caf\xE9=Jos\xE9"};
    const test::TempDirectory directory;
    std::string expected;
    for (const char* pair : pairs) {
        ASSERT_TRUE(CookieMgr::saveCookie(directory.path().c_str(), nullptr,
                                          parsed((std::string(pair) + "; domain=a.com").c_str()), false));
        expected += (expected.empty() ? "" : "; ") + std::string(pair);
    }
    const auto jar = CookieMgr::loadJar(directory.path().c_str(), nullptr, "a.com");
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(sent(*jar, "a.com"), expected);
}

TEST(CookieStore, ReplacesAFileThatDoesNotLoadByOneThatDoes) {
    const std::string fresh = "cookie key=.site.com,/ seq=1 v=0\nnew 1\n";
    const std::pair<std::string, std::string> cases[] = {
        {test::randomBytes(300), "cookies\n" + fresh},
        {"\x01<\x9f\xfe<<a b=\x03>\xff" + test::randomBytes(100), "cookies\n" + fresh},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<cookies><cookie key=\".site.com,/\" v=\"0\"><old>1</old>"
         "</cookie><cookie key=\".site.com,/\" v=\"0\"><cut>1</c",
         "cookies\ncookie key=.site.com,/ v=0\nold 1\ncookie key=.site.com,/ v=0\ncut 1\n" + fresh},
        {"<notes><n>1</n></notes>", "cookies\n" + fresh},
        {"", "cookies\n" + fresh},
    };
    for (const auto& [content, expected] : cases) {
        const test::TempDirectory directory;
        const std::string path = directory.write("site_com.xml", content);
        ASSERT_TRUE(
            CookieMgr::saveCookie(directory.path().c_str(), nullptr, parsed("new=1; domain=.site.com; path=/"), false));
        EXPECT_EQ(elementsOf(path), expected) << content;
    }
}

TEST(CookieStore, ReportsAFileThatItCannotWrite) {
    const test::TempDirectory directory;
    EXPECT_FALSE(CookieMgr::saveCookie((directory / "missing").c_str(), nullptr, parsed("a=1; domain=a.com"), true));
    EXPECT_FALSE(CookieMgr::saveCookie(directory.path().c_str(), nullptr, parsed("a=1"), true));
    EXPECT_FALSE(CookieMgr::saveCookie(directory.path().c_str(), nullptr, parsed("a=1; domain=a.com; secure"), false));
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

} // namespace
} // namespace Zandrel
