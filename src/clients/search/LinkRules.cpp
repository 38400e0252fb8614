#include "clients/search/LinkRules.h"

#include "base/StringBuffer.h"
#include "foundation/ZandrelUrl.h"

#include <algorithm>
#include <initializer_list>

namespace Zandrel::linkrule {

namespace {

using Texts = std::initializer_list<std::string_view>;

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kAdvertisingNetwork = "overture.com";
constexpr std::string_view kReferenceSite = "answers.com";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != npos;
}

bool containsAny(std::string_view text, Texts parts) {
    return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) { return contains(text, part); });
}

bool beginsWithAny(std::string_view text, Texts starts) {
    return std::any_of(starts.begin(), starts.end(),
                       [text](std::string_view start) { return text.starts_with(start); });
}

/// What follows the first `marker`, with `prefix` before it. Empty without a marker.
std::string after(std::string_view text, std::string_view marker, std::string_view prefix = {}) {
    const std::size_t at = text.find(marker);
    return at == npos ? "" : std::string(prefix).append(text.substr(at + marker.size()));
}

/// Empty without a marker.
std::string before(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    return at == npos ? "" : std::string(text.substr(0, at));
}

std::string unless(bool dropped, std::string_view url) {
    return dropped ? "" : std::string(url);
}

} // namespace

std::string a9(std::string_view href) {
    return href.starts_with("http://redirect.a9.com/") ? after(href, "?url=") : "";
}

std::string allTheWeb(std::string_view href) {
    const std::string url = after(href, "/**http%3a", "http:");
    return unless(containsAny(url, {"alltheweb.com", "yahoo.com", "altavista.com", kAdvertisingNetwork, kReferenceSite,
                                    "kelkoo.com"}),
                  url);
}

std::string baidu(std::string_view href) {
    return unless(contains(href, "baidu.com") || beginsWithAny(href, {"#", "/s?", "s?"}), href);
}

std::string google(std::string_view href) {
    return unless(!href.starts_with("http://") || containsAny(href, {"google.com", "search?q=cache:"}), href);
}

std::string hotBot(std::string_view href) {
    return std::string(href);
}

std::string msn(std::string_view href) {
    const bool isOwnPage = beginsWithAny(href, {"/", "default.aspx", "preferences.aspx", "advresults.aspx",
                                                "results.aspx", "jobs.aspx", "javascript", "advanced.aspx"});
    const bool isOwnHost =
        beginsWithAny(href, {"http://g.msn.", "http://support.msn.", "http://search.msn.", "http://advertising.msn."});
    const bool isPartner = containsAny(href, {kAdvertisingNetwork, "/cache.aspx", "msn.com", "hotmail.com"});
    return unless(isOwnPage || isOwnHost || isPartner, href);
}

std::string teoma(std::string_view href) {
    if (containsAny(href, {"google.com", "teoma.com"}) || !contains(href, "ask.com/r?"))
        return "";
    // One redirect may lead to another.
    const std::string outer = after(href, ";u=http", "http");
    const std::string inner = after(outer, ";u=http", "http");
    return inner.empty() ? outer : inner;
}

std::string yahoo(std::string_view href) {
    StringBuffer decoded(href);
    ZandrelUrl::urlDecode(decoded);
    const std::string_view link = decoded.text();
    const bool isOwn = containsAny(link, {"/search/cache?", "dir.yahoo.com", "search.yahoo.com", "shopping.yahoo.com",
                                          "education.yahoo.com", "help.yahoo.com", "finance.yahoo.com",
                                          "us.rd.yahoo.com", "us.ard.yahoo.com"});
    if (isOwn || containsAny(link, {"rd.business.com", kReferenceSite, "altavista.com", kAdvertisingNetwork}))
        return "";
    if (contains(link, "/myresults/"))
        return before(after(link, "&url="), "&domain=");
    return link.starts_with("http://rds.yahoo.com/") ? after(link, "/**http", "http") : "";
}

} // namespace Zandrel::linkrule
