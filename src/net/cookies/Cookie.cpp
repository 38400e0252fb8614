/*
 * Holds the attributes and pairs of one cookie and decides which hosts, paths and channels it
 * suits. Pairs live in a vector that keeps their order, beside a map from lower-case name to
 * position, and the two have to change together. The host rules rest on two tests, one for the
 * same host and one for a domain that covers a host; accepting, matching and comparing cookies all
 * build on them. A cookie from a response needs its domain set before it is checked against the
 * host that sent it.
 */
#include "net/cookies/Cookie.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "foundation/HostName.h"
#include "platform/Ipv4.h"
#include "platform/PublicSuffix.h"

namespace Zandrel {

namespace {

std::string_view withoutLeadingDot(std::string_view name) {
    return name.starts_with('.') ? name.substr(1) : name;
}

bool isIpAddress(std::string_view host) {
    return platform::Ipv4Address::parse(host).has_value();
}

/// Whether `host` is `domain` or lies below it.
bool covers(std::string_view domain, std::string_view host) {
    domain = withoutLeadingDot(domain);
    host = withoutLeadingDot(host);
    // An empty domain covers nothing here, so callers that give it a meaning test for it
    // themselves.
    if (domain.empty() || !ascii::endsWithNoCase(host, domain))
        return false;
    // What stands before the domain decides: under "example.com", "a.example.com" leaves "a." and
    // passes, while "badexample.com" leaves "bad" and fails.
    const std::string_view firstLabels = host.substr(0, host.size() - domain.size());
    return firstLabels.empty() || (firstLabels.ends_with('.') && !isIpAddress(host) && !isIpAddress(domain));
}

bool isSameHost(std::string_view domain, std::string_view host) {
    return ascii::equalsNoCase(withoutLeadingDot(domain), withoutLeadingDot(host));
}

/// Whether a request's path is `cookiePath` or lies below it: a cookie of "/adm" is not one of "/admin".
bool liesWithin(std::string_view requestPath, std::string_view cookiePath) {
    requestPath = requestPath.substr(0, requestPath.find_first_of("?#"));
    if (requestPath.empty())
        requestPath = "/";
    if (!requestPath.starts_with(cookiePath))
        return false;
    // The prefix test and the comparison of lengths come first, so the index in the last test
    // stays within the request's path.
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
           requestPath[cookiePath.size()] == '/';
}

} // namespace

const Cookie::Pair* Cookie::pairAt(int index) const {
    return index >= 0 && index < getNumPairs() ? &m_pairs.begin()[index] : nullptr;
}

bool Cookie::getPairName(int index, StringBuffer& out) const {
    const Pair* pair = pairAt(index);
    out.setString(pair ? pair->name.c_str() : "");
    return pair != nullptr;
}

bool Cookie::getPairValue(int index, StringBuffer& out) const {
    const Pair* pair = pairAt(index);
    out.setString(pair ? pair->value.c_str() : "");
    return pair != nullptr;
}

void Cookie::setPair(const char* name, const char* value) {
    // An existing entry is left alone by emplace, so a known name keeps its position and spelling
    // and only its value changes. A new name is given the index that push_back is about to fill.
    const auto [entry, isNew] = m_indexByLowerName.emplace(ascii::lowerCased(viewOf(name)), m_pairs.size());
    if (isNew)
        m_pairs.push_back({std::string(viewOf(name)), std::string(viewOf(value))});
    else
        m_pairs[entry->second].value = viewOf(value);
}

bool Cookie::removePair(std::string_view name) {
    const auto found = m_indexByLowerName.find(ascii::lowerCased(name));
    if (found == m_indexByLowerName.end())
        return false;
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Pairs behind the erased one have moved down, so their stored positions are stale until this
    // runs.
    indexPairs();
    return true;
}

void Cookie::removeFirstPairs(std::size_t count) {
    m_pairs.erase(m_pairs.begin(), m_pairs.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_pairs.size())));
    indexPairs();
}

Cookie Cookie::withoutPairs() const {
    Cookie copy = *this;
    copy.m_pairs.clear();
    // With old entries left in the map, setPair on the copy would write to a position that the
    // empty vector lacks.
    copy.m_indexByLowerName.clear();
    return copy;
}

void Cookie::indexPairs() {
    m_indexByLowerName.clear();
    for (std::size_t index = 0; index < m_pairs.size(); ++index)
        m_indexByLowerName.emplace(ascii::lowerCased(m_pairs[index].name), index);
}

bool Cookie::matches(const char* host, const char* path, bool secureChannel) const {
    if (m_secure && !secureChannel)
        return false;
    // A cookie without a domain skips the host test, even when it is host-only.
    if (!m_domain.empty() && !(m_hostOnly ? isSameHost(m_domain, viewOf(host)) : covers(m_domain, viewOf(host))))
        return false;
    return !path || m_path.empty() || liesWithin(viewOf(path), m_path);
}

// May change the cookie, so it has to run before the cookie is stored. With the domain "co.uk",
// the host "shop.co.uk" is refused, but the host "co.uk" is accepted and the cookie becomes
// host-only.
bool Cookie::acceptFrom(const char* host) {
    const std::string self = defaultDomainFor(host);
    if (m_hostOnly)
        return isSameHost(m_domain, self);
    if (!covers(m_domain, self))
        return false;
    if (!platform::publicSuffix::contains(m_domain))
        return true;
    // Nobody owns a public suffix, so a cookie for it would reach the hosts of strangers; the one host that has such
    // a name may still keep a cookie of its own.
    if (!isSameHost(m_domain, self))
        return false;
    m_domain = self;
    m_hostOnly = true;
    return true;
}

bool Cookie::sharesHostsWith(const Cookie& other) const {
    // An empty domain fails both calls of covers, so the last test is what relates two cookies
    // without domains.
    return covers(m_domain, other.m_domain) || covers(other.m_domain, m_domain) || isSameHost(m_domain, other.m_domain);
}

bool Cookie::hasPlaceOf(const Cookie& other) const {
    return isSameHost(m_domain, other.m_domain) && ascii::equalsNoCase(m_path, other.m_path);
}

std::string Cookie::defaultDomainFor(const char* host) {
    return ascii::lowerCased(hostname::cleaned(viewOf(host)));
}

std::string Cookie::owningDomain() const {
    // Lower case and no leading dot make ".Example.com" and "example.com" one key when pairs are
    // counted by domain.
    std::string domain = ascii::lowerCased(withoutLeadingDot(m_domain));
    if (isIpAddress(domain))
        return domain;
    std::string registrable = platform::publicSuffix::registrableDomain(domain);
    return registrable.empty() ? domain : registrable;
}

std::string Cookie::defaultPathFor(const char* requestPath) {
    std::string_view path = viewOf(requestPath);
    path = path.substr(0, path.find_first_of("?#"));
    const std::size_t last = path.rfind('/');
    // A path without a '/' also ends here, before its npos could be used as a length. "/a/b?x=/c"
    // loses its query and gives "/a"; "/index" gives "/".
    if (!path.starts_with('/') || last == 0)
        return "/";
    return std::string(path.substr(0, last));
}

std::size_t Cookie::size() const {
    std::size_t total = m_domain.size() + m_path.size() + m_expire.size();
    for (const Pair& pair : m_pairs)
        total += pair.name.size() + pair.value.size();
    return total;
}

void Cookie::toText(StringBuffer& out) const {
    const auto addLine = [&](const std::string& label, const std::string& value) {
        out.append(label + ": " + value + '\n');
    };
    addLine("Domain", m_domain);
    addLine("Path", m_path);
    addLine("Expire", m_expire);
    addLine("Version", std::to_string(m_version));
    addLine("Secure", m_secure ? "Yes" : "No");
    for (const Pair& pair : m_pairs)
        addLine(pair.name, pair.value);
}

} // namespace Zandrel
