/*
 * Keeps cookies in order of age and picks those that go with a request. Age is nothing but
 * position: new cookies are appended, and the trimming methods rely on that order to drop the
 * oldest pairs first. Cookies from a response are checked, split into one cookie for each pair and
 * then trimmed by domain, whereas adding and merging apply no such checks. Methods that take pairs
 * away end by removing the cookies left empty.
 */
#include "net/cookies/CookieJar.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"

#include <map>
#include <set>

namespace Zandrel {

namespace {

void appendPair(const Cookie::Pair& pair, StringBuffer& out) {
    // Line breaks count as well as spaces, since getCookieHeader turns them into spaces
    // afterwards, inside the quotes.
    const char* quote = pair.value.find_first_of(" \r\n") == std::string::npos ? "" : "\"";
    if (!out.empty())
        out.append("; ");
    out.append(pair.name + '=' + quote + pair.value + quote);
}

} // namespace

void CookieJar::addCookie(std::unique_ptr<Cookie> cookie) {
    if (cookie)
        m_cookies.appendPtr(std::move(cookie));
}

Cookie* CookieJar::findCookie(const Cookie& cookie) const {
    for (const auto& held : m_cookies) {
        if (held->hasPlaceOf(cookie))
            return held.get();
    }
    return nullptr;
}

bool CookieJar::storeCookie(const Cookie& cookie, bool secureChannel) {
    // The refusals come before the first change, so a false result leaves the jar as it was.
    if (cookie.size() > kMaxCookieBytes || (cookie.getSecure() && !secureChannel))
        return false;
    if (!secureChannel && shadowsSecureCookie(cookie))
        return false;
    for (const Cookie::Pair& pair : cookie.pairs()) {
        // Removing first and appending afterwards makes a replaced pair the newest. The cookie
        // passed in must not be one that the jar holds, because this step could delete it while
        // its pairs are being read.
        removeHeld(cookie, pair.name);
        auto single = std::make_unique<Cookie>(cookie.withoutPairs());
        single->setPair(pair.name.c_str(), pair.value.c_str());
        addCookie(std::move(single));
    }
    keepNewestOfEachDomain(kMaxCookies);
    return true;
}

bool CookieJar::shadowsSecureCookie(const Cookie& cookie) const {
    for (const auto& held : m_cookies) {
        // Paths play no part: a secure cookie for "/a" also blocks its name for "/b".
        if (!held->getSecure() || !held->sharesHostsWith(cookie))
            continue;
        for (const Cookie::Pair& pair : cookie.pairs()) {
            if (std::ranges::any_of(held->pairs(),
                                    [&](const auto& h) { return ascii::equalsNoCase(h.name, pair.name); }))
                return true;
        }
    }
    return false;
}

void CookieJar::removeHeld(const Cookie& place, std::string_view name) {
    for (const auto& held : m_cookies) {
        if (held->hasPlaceOf(place))
            held->removePair(name);
    }
    // Left until the loop is over, as removing cookies inside it would disturb the iteration.
    m_cookies.removeIf([](const Cookie& held) { return held.getNumPairs() == 0; });
}

int CookieJar::countPairs() const {
    int count = 0;
    for (const auto& cookie : m_cookies)
        count += cookie->getNumPairs();
    return count;
}

void CookieJar::keepNewest(int count) {
    int excess = countPairs() - count;
    for (const auto& cookie : m_cookies) {
        if (excess <= 0)
            break;
        // With cookies of 2, 3 and 1 pairs and a count of 3, the excess is 3: the first loses both
        // pairs, the second loses one, and 2 and 1 remain.
        const int dropped = std::min(excess, cookie->getNumPairs());
        cookie->removeFirstPairs(static_cast<std::size_t>(dropped));
        excess -= dropped;
    }
    m_cookies.removeIf([](const Cookie& held) { return held.getNumPairs() == 0; });
}

void CookieJar::keepNewestOfEachDomain(int count) {
    std::map<std::string, int, std::less<>> kept;
    // The newest come last, and so do the newest pairs of a cookie.
    for (int index = getNumCookies() - 1; index >= 0; --index) {
        Cookie& cookie = *getCookie(index);
        int& keptOfOwner = kept[cookie.owningDomain()];
        const int pairs = cookie.getNumPairs();
        // With three cookies of 2 pairs each in one domain and a count of 3, the newest keeps
        // both, the middle one has room for 1 and the oldest for none. Emptied cookies stay until
        // the loop ends, so the indexes hold.
        const int room = std::max(count - keptOfOwner, 0);
        if (pairs > room)
            cookie.removeFirstPairs(static_cast<std::size_t>(pairs - room));
        keptOfOwner += std::min(pairs, room);
    }
    m_cookies.removeIf([](const Cookie& held) { return held.getNumPairs() == 0; });
}

void CookieJar::mergeCookie(const Cookie& cookie) {
    Cookie* held = findCookie(cookie);
    if (!held)
        return addCookie(std::make_unique<Cookie>(cookie));
    // Known names get the new value but keep their place, so merging does not make a pair newer.
    for (const Cookie::Pair& pair : cookie.pairs())
        held->setPair(pair.name.c_str(), pair.value.c_str());
}

void CookieJar::mergeCookies(const ExtPtrArray<Cookie>& cookies) {
    for (const auto& cookie : cookies) {
        if (cookie)
            mergeCookie(*cookie);
    }
}

void CookieJar::getCookieHeader(const char* host, const char* path, bool secureChannel, StringBuffer& out) const {
    out.clear();
    std::set<std::string_view> sentNames;
    for (const auto& cookie : m_cookies) {
        if (!cookie->matches(host, path, secureChannel))
            continue;
        for (const Cookie::Pair& pair : cookie->pairs()) {
            // Names are compared with their case, so "ID" and "id" are both sent. The set holds
            // views into the jar's own strings, which stay unchanged during the loop.
            if (sentNames.insert(pair.name).second)
                appendPair(pair, out);
        }
    }
    // A cookie file may hold anything, and this text goes into a request as it is.
    out.replaceAnyOf("\r\n", ' ');
}

void CookieJar::logCookies(LogBase& log) const {
    const LogContext context(log, "CookieJar");
    for (const auto& cookie : m_cookies)
        cookie->logTo(log);
}

} // namespace Zandrel
