#pragma once

#include "base/ExtPtrArray.h"
#include "net/cookies/Cookie.h"

namespace Zandrel {

/// The cookies of one registrable domain, in order of arrival. It owns them; pointers that it hands out are borrowed.
class CookieJar {
public:
    /// Null is ignored.
    void addCookie(std::unique_ptr<Cookie> cookie);

    int getNumCookies() const { return m_cookies.getSize(); }
    Cookie* getCookie(int index) const { return m_cookies.elementAt(index); }
    void clear() { m_cookies.removeAllObjects(); }

    /// The first cookie with the same domain and path, ignoring case; null when there is none.
    Cookie* findCookie(const Cookie& cookie) const;

    /// Sets the pairs on the cookie that `findCookie` gives, whose attributes stay, or else adds a copy.
    void mergeCookie(const Cookie& cookie);
    void mergeCookies(const ExtPtrArray<Cookie>& cookies);

    /// Replaces `out` by the value of a request's Cookie field, which is empty when no cookie matches, and never holds
    /// a CR or a LF. Of several pairs with one name, the first is sent.
    void getCookieHeader(const char* host, const char* path, bool secureChannel, StringBuffer& out) const;

    void logCookies(LogBase& log) const;

private:
    ExtPtrArray<Cookie> m_cookies;
};

} // namespace Zandrel
