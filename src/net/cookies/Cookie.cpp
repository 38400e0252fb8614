#include "net/cookies/Cookie.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "foundation/HostName.h"
#include "platform/Ipv4.h"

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
    if (domain.empty() || !ascii::endsWithNoCase(host, domain))
        return false;
    const std::string_view firstLabels = host.substr(0, host.size() - domain.size());
    return firstLabels.empty() || (firstLabels.ends_with('.') && !isIpAddress(host) && !isIpAddress(domain));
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
    const auto [entry, isNew] = m_indexByLowerName.emplace(ascii::lowerCased(viewOf(name)), m_pairs.size());
    if (isNew)
        m_pairs.push_back({std::string(viewOf(name)), std::string(viewOf(value))});
    else
        m_pairs[entry->second].value = viewOf(value);
}

bool Cookie::matches(const char* host, const char* path, bool secureChannel) const {
    if (m_secure && !secureChannel)
        return false;
    if (!m_domain.empty() && !covers(m_domain, viewOf(host)))
        return false;
    return !path || m_path == "/" || viewOf(path).starts_with(m_path);
}

bool Cookie::mayBeSetBy(const char* host) const {
    return covers(m_domain, viewOf(host)) && covers(defaultDomainFor(host), m_domain);
}

std::string Cookie::defaultDomainFor(const char* host) {
    std::string name = ascii::lowerCased(hostname::cleaned(viewOf(host)));
    if (isIpAddress(name))
        return name;
    // The final dot of an absolute name is no label; counted as one, it would make "com." registrable.
    const std::string_view labels = ascii::trimRight(name, ".");
    return "." + name.substr(labels.size() - hostname::registrableDomain(labels).size());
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
