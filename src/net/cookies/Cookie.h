#pragma once

#include "base/ZandrelObject.h"
#include "platform/Bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class LogBase;
class StringBuffer;

/// What one Set-Cookie field says: its attributes, and all its other name/value pairs in order of arrival.
/// Null reads as empty. The expiry, the maximum age and the discard flag are kept, but nothing acts on them.
class Cookie : public ZandrelObject {
public:
    struct Pair {
        std::string name;
        std::string value;
    };

    const char* getDomain() const { return m_domain.c_str(); }
    void setDomain(const char* domain) { m_domain = viewOf(domain); }
    const char* getPath() const { return m_path.c_str(); }
    void setPath(const char* path) { m_path = viewOf(path); }

    /// The date as the server wrote it.
    const char* getExpire() const { return m_expire.c_str(); }
    void setExpire(const char* expire) { m_expire = viewOf(expire); }

    /// 1 for the cookies of RFC 2109 and RFC 2965, else 0.
    std::uint32_t getVersion() const { return m_version; }
    void setVersion(std::uint32_t version) { m_version = version; }

    /// In seconds; 0 for none.
    std::uint32_t getMaxAge() const { return m_maxAge; }
    void setMaxAge(std::uint32_t seconds) { m_maxAge = seconds; }

    /// A secure cookie goes only over TLS, and only a response over TLS may set or replace it.
    bool getSecure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }

    /// A host-only cookie named no domain: its domain is the host that set it, and it goes back to that host alone.
    bool getHostOnly() const { return m_hostOnly; }
    void setHostOnly(bool hostOnly) { m_hostOnly = hostOnly; }
    /// Kept and stored, though it changes nothing here: it hides a cookie from the scripts of a page, and we run none.
    bool getHttpOnly() const { return m_httpOnly; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    bool getDiscard() const { return m_discard; }
    void setDiscard(bool discard) { m_discard = discard; }

    /// When the store took the cookie: of two cookies in one store, the one that came later has the larger number.
    /// 0, the oldest, for a cookie of a file that an earlier release wrote.
    std::uint64_t getSequence() const { return m_sequence; }
    void setSequence(std::uint64_t sequence) { m_sequence = sequence; }

    const std::vector<Pair>& pairs() const { return m_pairs; }
    int getNumPairs() const { return static_cast<int>(m_pairs.size()); }

    /// These replace `out`; with nothing, and false, when there is no such pair.
    bool getPairName(int index, StringBuffer& out) const;
    bool getPairValue(int index, StringBuffer& out) const;

    /// Changes the pair of that name, ignoring case, or else appends one.
    void setPair(const char* name, const char* value);

    /// Removes the pair of that name, ignoring case; false when there is none.
    bool removePair(std::string_view name);

    /// Removes the first `count` pairs, or all when there are fewer.
    void removeFirstPairs(std::size_t count);

    /// The same attributes, without pairs.
    Cookie withoutPairs() const;

    void clear() { *this = Cookie(); }

    /// Whether the cookie goes with a request: the host is its domain (or, unless the cookie is host-only, lies below
    /// it), the path (unless null) lies within its path, and a secure cookie has a secure channel. A path lies within
    /// "/adm" when it is "/adm" or starts with "/adm/"; a query does not count. An IP address matches only itself. A
    /// leading dot makes no difference to a host or a domain, and a cookie without a domain suits every host.
    bool matches(const char* host, const char* path, bool secureChannel) const;

    /// Whether `host` may set the cookie: a host-only cookie of its own, or a domain that covers the host and is not a
    /// public suffix. A cookie that names the host itself as its domain is made host-only when that name is a public
    /// suffix (as the names of some hosting services are).
    [[nodiscard]] bool acceptFrom(const char* host);

    /// Whether some host could be sent both cookies: the domain of one is, or lies below, that of the other.
    bool sharesHostsWith(const Cookie& other) const;

    /// Whether the two have one domain, a leading dot aside, and one path, both ignoring case.
    bool hasPlaceOf(const Cookie& other) const;

    /// The domain whose cookies count together against a bound: the registrable domain of the cookie's domain, or that
    /// domain itself (in lower case, without a leading dot) when it is an IP address or a public suffix.
    std::string owningDomain() const;

    /// The domain of a host-only cookie from `host`: the host, cleaned and in lower case.
    static std::string defaultDomainFor(const char* host);

    /// The path of a cookie from a response to `requestPath` that names none, or none that starts with '/': the
    /// request's path up to its last '/', or "/" when that is the first. Null is "/".
    static std::string defaultPathFor(const char* requestPath);

    /// The bytes that the cookie asks to be kept: names, values, domain, path and expiry.
    std::size_t size() const;

    /// Appends a description, one line for each attribute and pair.
    void toText(StringBuffer& out) const;

    /// Records nothing, for cookies are secrets.
    void logTo(LogBase& /*log*/) const {}

private:
    const Pair* pairAt(int index) const;
    void indexPairs();

    std::vector<Pair> m_pairs;
    std::map<std::string, std::size_t> m_indexByLowerName;
    std::string m_domain;
    std::string m_path;
    std::string m_expire;
    std::uint32_t m_version = 0;
    std::uint32_t m_maxAge = 0;
    std::uint64_t m_sequence = 0;
    bool m_secure = false;
    bool m_discard = false;
    bool m_hostOnly = false;
    bool m_httpOnly = false;
};

} // namespace Zandrel
