#pragma once

#include "base/ExtPtrArray.h"
#include "net/cookies/Cookie.h"

namespace Zandrel {

/// The cookies of one cookie file, oldest first. A file may hold those of several registrable domains, such as
/// "a.github.io" and "b.github.io". It owns them; pointers that it hands out are borrowed.
class CookieJar {
public:
    /// The least that RFC 6265 asks a client to keep, and the most that a server can make us keep and send back.
    static constexpr std::size_t kMaxCookieBytes = 4096;
    static constexpr int kMaxCookies = 50;

    /// Null is ignored.
    void addCookie(std::unique_ptr<Cookie> cookie);

    int getNumCookies() const { return m_cookies.getSize(); }
    Cookie* getCookie(int index) const { return m_cookies.elementAt(index); }
    void clear() { m_cookies.removeAllObjects(); }

    /// The first cookie with the same domain and path, ignoring case and a leading dot; null when there is none.
    Cookie* findCookie(const Cookie& cookie) const;

    /// Keeps each pair of a cookie that a response brought as a cookie of its own, the newest, in place of the one
    /// with the same name, domain and path. Then `keepNewestOfEachDomain(kMaxCookies)`. False, and nothing
    /// changes, for a cookie larger than `kMaxCookieBytes`, and without a secure channel for a secure cookie or one
    /// whose name a secure cookie of a related domain holds: a plain response cannot set, replace or shadow those.
    [[nodiscard]] bool storeCookie(const Cookie& cookie, bool secureChannel);

    /// The pairs of all cookies.
    int countPairs() const;

    /// Removes the oldest pairs, and cookies left without any, until at most `count` pairs are left.
    void keepNewest(int count);

    /// The same for the pairs of each `Cookie::owningDomain` apart: one domain cannot push out another's.
    void keepNewestOfEachDomain(int count);

    /// Sets the pairs on the cookie that `findCookie` gives, whose attributes stay, or else adds a copy.
    void mergeCookie(const Cookie& cookie);
    void mergeCookies(const ExtPtrArray<Cookie>& cookies);

    /// Replaces `out` by the value of a request's Cookie field, which is empty when no cookie matches, and never holds
    /// a CR or a LF. Of several pairs with one name, the first is sent.
    void getCookieHeader(const char* host, const char* path, bool secureChannel, StringBuffer& out) const;

    void logCookies(LogBase& log) const;

private:
    bool shadowsSecureCookie(const Cookie& cookie) const;

    /// Removes the pair `name` from the cookies in the place of `place`, and the cookies that it leaves empty.
    void removeHeld(const Cookie& place, std::string_view name);

    ExtPtrArray<Cookie> m_cookies;
};

} // namespace Zandrel
