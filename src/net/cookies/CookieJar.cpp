#include "net/cookies/CookieJar.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"

#include <set>

namespace Zandrel {

namespace {

void appendPair(const Cookie::Pair& pair, StringBuffer& out) {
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
        if (ascii::equalsNoCase(held->getDomain(), cookie.getDomain()) &&
            ascii::equalsNoCase(held->getPath(), cookie.getPath()))
            return held.get();
    }
    return nullptr;
}

void CookieJar::mergeCookie(const Cookie& cookie) {
    Cookie* held = findCookie(cookie);
    if (!held)
        return addCookie(std::make_unique<Cookie>(cookie));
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
