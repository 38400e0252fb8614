#include "support/Fetching.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/TestAuthority.h"

#include <gmock/gmock.h>

#include <span>
#include <sstream>

namespace Zandrel {
namespace {

using namespace test;
using testing::HasSubstr;

/// The parts of a request that say where it goes and as whom.
std::string wireOf(const ReceivedRequest& request) {
    return request.method + ' ' + request.target + " Host=" + request.field("Host").value_or("-") +
           " Authorization=" + request.field("Authorization").value_or("-");
}

/// Puts the authority of `site` wherever `url` says "{a}", and its port wherever it says "{p}".
std::string urlAt(const ScriptedServer& site, std::string url) {
    const auto put = [&](std::string_view mark, const std::string& value) {
        for (std::size_t at = url.find(mark); at != std::string::npos; at = url.find(mark, at + value.size()))
            url.replace(at, mark.size(), value);
    };
    put("{a}", "127.0.0.1:" + std::to_string(site.port()));
    put("{p}", std::to_string(site.port()));
    return url;
}

enum class Way { Direct, ByProxy };

/// One form of a URL. curl is given `asCurlReads` where it refuses what browsers take, or reads it otherwise.
struct Form {
    const char* url;
    const char* asCurlReads = nullptr;
    bool keepsDotSegments = false; ///< which curl removes unless told not to
};

/// Sends the forms by each way, with curl and with us, to a server that records them: the server is the proxy too,
/// which shows the target in the form that a proxy is given.
class UrlOnTheWire : public testing::Test {
protected:
    std::string sentByCurl(const std::string& url, Way way, bool pathAsIs = false) {
        Command curl{"curl", "-s", "-g", "-o", "/dev/null", "--max-time", "10"};
        if (way == Way::ByProxy)
            curl.insert(curl.end(), {"-x", "http://127.0.0.1:" + std::to_string(site.port())});
        if (pathAsIs)
            curl.push_back("--path-as-is");
        curl.insert(curl.end(), {"--", url});
        return recorded([&] { return run(curl).status == 0; });
    }

    std::string sentByUs(const std::string& url, Way way) {
        HttpMan http;
        if (way == Way::ByProxy)
            setProxy(http, site.port());
        DataBuffer body;
        return recorded([&] { return http.QuickGet(url.c_str(), body); });
    }

    /// What reached the server, or "nothing"; "(failed)" after it when the fetch failed.
    template <class Fetch>
    std::string recorded(Fetch fetch) {
        const std::size_t before = site.requests().size();
        const bool fetched = fetch();
        const std::vector<ReceivedRequest> requests = site.requests();
        std::string seen = requests.size() > before ? wireOf(requests.back()) : "nothing";
        return fetched ? seen : seen + " (failed)";
    }

    void expectAsCurl(std::span<const Form> forms) {
        for (const Form& form : forms) {
            const std::string url = urlAt(site, form.url);
            const std::string curlUrl = urlAt(site, form.asCurlReads ? form.asCurlReads : form.url);
            for (const Way way : {Way::Direct, Way::ByProxy}) {
                SCOPED_TRACE(testing::Message() << '"' << url << '"' << (way == Way::ByProxy ? " by proxy" : ""));
                const std::string expected = sentByCurl(curlUrl, way, form.keepsDotSegments);
                ASSERT_NE(expected, "nothing");
                EXPECT_EQ(sentByUs(url, way), expected);
            }
        }
    }

    ScriptedServer site{[](const ReceivedRequest&) { return Reply(httpResponse("ok"), Then::Close); }};
};

TEST_F(UrlOnTheWire, SendsWhatCurlSendsForTheUrlThatBrowsersRead) {
    const Form forms[] = {
        // Blanks and control bytes around the URL.
        {" http://{a}/p", "http://{a}/p"},
        {"\thttp://{a}/p", "http://{a}/p"},
        {"\r\nhttp://{a}/p?q=1", "http://{a}/p?q=1"},
        {"\x01http://{a}/p \x1F", "http://{a}/p"},
        {"http://{a}/p\r\n", "http://{a}/p"},
        {"http://{a}/p ", "http://{a}/p"},
        // Slashes after the scheme, and its case.
        {"http:/{a}/p"},
        {"http:///{a}/p"},
        {"HtTP://{a}/p"},
        {"http:\\\\{a}\\p", "http://{a}/p"},
        // The fragment.
        {"http://{a}/p?q=a#b#c"},
        {"http://{a}/#/route#top"},
        {"http://{a}/p#f?x=1"},
        {"http://{a}#f"},
        // Logins.
        {"http://user:p%40ss@{a}/"},
        {"http://us%3Aer:pw@{a}/"},
        {"http://user:p%20ass@{a}/"},
        {"http://user:p%C3%A9@{a}/"},
        {"http://us%40er:p%2Fss@{a}/"},
        {"http://user@{a}/"},
        {"http://user:@{a}/"},
        {"http://TOKEN@{a}/feed"},
        // A backslash in the query, and an empty query.
        {"http://{a}/p?q=a\\b"},
        {"http://{a}/a\\b?c\\d", "http://{a}/a/b?c\\d"},
        {"http://{a}/p?q=a\\b#c\\d"},
        // Sent alike before.
        {"http://{a}/a/./b/../c", nullptr, true},
        {"http://{a}/../x", nullptr, true},
        {"http://{a}/a/%2e%2e/b", nullptr, true},
        {"http://{a}/%7Euser/a%2Fb"},
        {"http://{a}/p?q=%20&r=+&s=%"},
        {"http://{a}/p;x=1?y"},
        {"http://{a}/~a/!$&'()*+,;=:@"},
        {"http://{a}/p?u=http://x/y@z&at=@"},
        {"http://user:pw@{a}/x@y?e=a@b"},
        {"http://user:pa:ss@{a}/"},
        {"http://user:p%zz@{a}/"},
        {"http://{a}?q"},
        {"http://{a}"},
    };
    expectAsCurl(forms);

    const std::string longQuery = "http://{a}/p?q=" + std::string(1500, 'x');
    const Form longForm[] = {{longQuery.c_str()}};
    expectAsCurl(longForm);
}

TEST_F(UrlOnTheWire, KeepsTheCallersLoginForAUrlThatNamesAUserAlone) {
    for (const char* form : {"http://ann@{a}/", "http://bob@{a}/", "http://ann:@{a}/", "http://{a}/"}) {
        const std::string url = urlAt(site, form);
        SCOPED_TRACE(url);
        ASSERT_EQ(run({"curl", "-s", "-o", "/dev/null", "--max-time", "10", "-u", "ann:s3cret", "--", url}).status, 0);
        const std::string expected = wireOf(site.requests().back());
        HttpMan http;
        setLogin(http, "ann", "s3cret");
        DataBuffer body;
        EXPECT_TRUE(http.QuickGet(url.c_str(), body));
        EXPECT_EQ(wireOf(site.requests().back()), expected);
    }
}

TEST_F(UrlOnTheWire, KeepsTheMarkOfAnEmptyQuery) {
    // curl drops it in the form that goes to a proxy, but not in the other.
    for (const char* form : {"http://{a}/p?", "http://{a}?"}) {
        const std::string url = urlAt(site, form);
        SCOPED_TRACE(url);
        const std::string direct = sentByCurl(url, Way::Direct);
        EXPECT_THAT(direct, HasSubstr("?"));
        EXPECT_EQ(sentByUs(url, Way::Direct), direct);
        EXPECT_EQ(sentByUs(url, Way::ByProxy), "GET " + urlAt(site, "http://{a}") + direct.substr(4));
    }
}

TEST_F(UrlOnTheWire, ReachesAnIpv6Literal) {
    ScriptedServer v6([](const ReceivedRequest&) { return Reply(httpResponse("ok"), Then::Close); }, {},
                      Loopback::Ipv6);
    const Form forms[] = {
        {"http://[::1]:{p}/"},      {"http://[::1]:{p}/p?q#f"},     {"http://[0:0:0:0:0:0:0:1]:{p}/"},
        {"http://u:pw@[::1]:{p}/"}, {"http://[::1]:{p}?q"},         {"http://[::1%25lo]:{p}/p"},
        {"http://[::1%lo]:{p}/"},   {"http://[::1%25nosuch]:{p}/"},
    };
    for (const Form& form : forms) {
        const std::string url = urlAt(v6, form.url);
        SCOPED_TRACE(url);
        const std::size_t before = v6.requests().size();
        ASSERT_EQ(run({"curl", "-s", "-g", "-o", "/dev/null", "--max-time", "10", "--", url}).status, 0);
        const std::string expected = wireOf(v6.requests().back());
        HttpMan http;
        DataBuffer body;
        EXPECT_TRUE(http.QuickGet(url.c_str(), body));
        ASSERT_EQ(v6.requests().size(), before + 2);
        EXPECT_EQ(wireOf(v6.requests().back()), expected);
        // By way of a proxy, which is given the literal in brackets.
        const std::string byProxy = sentByCurl(url, Way::ByProxy);
        EXPECT_THAT(byProxy, HasSubstr("GET http://[::1]:" + std::to_string(v6.port())));
        EXPECT_EQ(sentByUs(url, Way::ByProxy), byProxy);
    }
}

TEST_F(UrlOnTheWire, ChecksTheCertificateOfAnIpv6LiteralAgainstTheAddress) {
    const auto answer = [](const ReceivedRequest&) { return Reply(httpResponse("ok"), Then::Close); };
    const ScriptedServer good(answer, TestAuthority::instance().good(), Loopback::Ipv6);
    const ScriptedServer misnamed(answer, TestAuthority::instance().misnamed(), Loopback::Ipv6);
    for (const ScriptedServer* server : {&good, &misnamed}) {
        const std::string url = urlAt(*server, "https://[::1]:{p}/p");
        SCOPED_TRACE(url);
        const int curl = run({"curl", "-s", "-o", "/dev/null", "--max-time", "10", "--cacert",
                              TestAuthority::instance().rootPath(), "--", url})
                             .status;
        const std::string curlSent = server->requests().empty() ? "nothing" : wireOf(server->requests().back());
        HttpMan http;
        EXPECT_EQ(get(http, url) != kFailed, curl == 0);
        EXPECT_EQ(server->requests().empty() ? "nothing" : wireOf(server->requests().back()), curlSent);
    }
    EXPECT_EQ(good.requests().size(), 2U);
}

TEST_F(UrlOnTheWire, EscapesBytesBeyondAsciiAsBrowsersDo) {
    const std::string targets[] = {"/a\xC3\xA9"
                                   "b",
                                   "/p?q=\xC3\xA9", "/\xD0\xB4", "/\xE2\x82\xAC?x=\xE2\x82\xAC&y=%C3%A9", "/a%C3%A9b"};
    std::string lines;
    for (const std::string& target : targets)
        lines += target + '\n';
    // Python's quoting, which leaves ASCII punctuation and escapes as they stand.
    const std::string quoted = outputOf(python(R"py(
import string, sys, urllib.parse
for line in sys.stdin.buffer.read().decode().splitlines():
    print(urllib.parse.quote(line, safe=string.punctuation))
)py"),
                                        lines);
    std::istringstream expected(quoted);
    for (const std::string& target : targets) {
        std::string escaped;
        std::getline(expected, escaped);
        for (const Way way : {Way::Direct, Way::ByProxy}) {
            const std::string origin = way == Way::ByProxy ? urlAt(site, "http://{a}") : "";
            EXPECT_THAT(sentByUs(urlAt(site, "http://{a}" + target), way), HasSubstr("GET " + origin + escaped + " "))
                << target;
        }
    }
}

TEST_F(UrlOnTheWire, RefusesWhatNoClientTakes) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:0/p", "port: 0"},
        {"http://127.0.0.1:+80/p", "port: +80"},
        {"http://127.0.0.1:80a/p", "port: 80a"},
        {"http://127.0.0.1: 80/p", "port:  80"},
        {"http://127.0.0.1:%38%30/p", "port: %38%30"},
        {"http://{a}:80/p", "port: {p}:80"},
        {"http://{a};x/p", "port: {p};x"},
        {"http://127.0.0.1:65536/p", "port: 65536"},
        {"http://[::1]x/p", "port: x"},
        {"httpx://{a}/", "scheme: httpx"},
        {"localhost:/p", "scheme: localhost"},
        {"http:{a}/p", "Failed to parse URL"}, // which names no host without a slash // as urlsplit reads it,
                                               // where 1.0.7 took the host to be localhost
    };
    for (const auto& [form, message] : cases) {
        const std::string url = urlAt(site, form);
        SCOPED_TRACE(url);
        EXPECT_NE(run({"curl", "-s", "-g", "-o", "/dev/null", "--max-time", "10", "--", url}).status, 0);
        HttpMan http;
        EXPECT_EQ(get(http, url), kFailed);
        EXPECT_THAT(storyOf(http), HasSubstr(urlAt(site, message)));
    }
    // Nor through a proxy, which would be asked for a host that no URL can name.
    for (const char* form : {"http://[::1/p", "http://[::1:{p}/p", "http://[::g]:{p}/p", "http://[127.0.0.1]:{p}/p"}) {
        const std::string url = urlAt(site, form);
        SCOPED_TRACE(url);
        EXPECT_EQ(sentByCurl(url, Way::ByProxy), "nothing (failed)");
        EXPECT_EQ(sentByUs(url, Way::ByProxy), "nothing (failed)");
    }
    // curl would speak FTP to it, and we have no FTP.
    HttpMan http;
    EXPECT_EQ(get(http, urlAt(site, "ftp://{a}/f")), kFailed);
    EXPECT_THAT(storyOf(http), HasSubstr("scheme: ftp"));
    EXPECT_EQ(site.connectionCount(), 0);
}

} // namespace
} // namespace Zandrel
