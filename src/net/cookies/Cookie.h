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

    bool getSecure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }
    bool getDiscard() const { return m_discard; }
    void setDiscard(bool discard) { m_discard = discard; }

    const std::vector<Pair>& pairs() const { return m_pairs; }
    int getNumPairs() const { return static_cast<int>(m_pairs.size()); }

    /// These replace `out`; with nothing, and false, when there is no such pair.
    bool getPairName(int index, StringBuffer& out) const;
    bool getPairValue(int index, StringBuffer& out) const;

    /// Changes the pair of that name, ignoring case, or else appends one.
    void setPair(const char* name, const char* value);

    void clear() { *this = Cookie(); }

    /// Whether the cookie goes with a request: the host is its domain or lies below it, the path (unless null) begins
    /// with its path, and a secure cookie has a secure channel. An IP address matches only itself. A leading dot makes
    /// no difference to a host or a domain, and a cookie without a domain suits every host.
    bool matches(const char* host, const char* path, bool secureChannel) const;

    /// Whether the cookie's domain covers `host` and is no wider than the host's registrable domain.
    bool mayBeSetBy(const char* host) const;

    /// The domain of a cookie from `host` that names none: a dot and the registrable domain, or an IP address itself.
    static std::string defaultDomainFor(const char* host);

    /// Appends a description, one line for each attribute and pair.
    void toText(StringBuffer& out) const;

    /// Records nothing, for cookies are secrets.
    void logTo(LogBase& /*log*/) const {}

private:
    const Pair* pairAt(int index) const;

    std::vector<Pair> m_pairs;
    std::map<std::string, std::size_t> m_indexByLowerName;
    std::string m_domain;
    std::string m_path;
    std::string m_expire;
    std::uint32_t m_version = 0;
    std::uint32_t m_maxAge = 0;
    bool m_secure = false;
    bool m_discard = false;
};

} // namespace Zandrel
