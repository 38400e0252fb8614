#include "net/http/HttpUrl.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "net/http/HttpControl.h"
#include "platform/Ipv6.h"

namespace Zandrel {

HttpUrl::HttpUrl(std::string_view text)
    : m_text(ZandrelUrl::withoutSurroundingBlanks(text)), m_parts(ZandrelUrl::split(m_text)) {}

bool HttpUrl::isHttps() const {
    return m_parts.scheme == "https";
}

bool HttpUrl::isFtp() const {
    return m_parts.scheme == "ftp";
}

bool HttpUrl::isBlankPage() const {
    return ascii::startsWithNoCase(m_text, "about:blank");
}

bool HttpUrl::isRequestable(bool viaProxy, LogBase& log) const {
    const bool isHttp = m_parts.scheme.empty() || m_parts.scheme == "http" || m_parts.scheme == "https";
    if (!isHttp && !(viaProxy && isFtp())) {
        log.logError("HTTP cannot fetch a URL of this scheme.");
        log.logData("scheme", m_parts.scheme.c_str());
    } else if (m_parts.host.starts_with('[') && !platform::Ipv6Address::parseBracketed(m_parts.host)) {
        log.logError("The host of the URL is not an IPv6 address in brackets.");
        log.logData("host", m_parts.host.c_str());
    } else if (!m_parts.badPort.empty()) {
        log.logError("The port of the URL is not a number from 1 to 65535.");
        log.logData("port", m_parts.badPort.c_str());
    } else {
        return true;
    }
    logAs("url", log);
    return false;
}

Origin HttpUrl::origin() const {
    // As `Route::to` reads a port of 0.
    return {m_parts.host, m_parts.port == 0 ? Route::kHttpPort : m_parts.port, isHttps()};
}

std::optional<Route> HttpUrl::route(const HttpControl& control, LogBase& log) const {
    if (!isRequestable(!control.proxyDomain.empty(), log))
        return std::nullopt;
    std::optional<Route> found = Route::to(m_parts.host, m_parts.port, isHttps(), control);
    if (!found) {
        log.logError("Failed to parse URL");
        logAs("url", log);
    }
    return found;
}

std::string HttpUrl::requestTarget(const Route& route) const {
    // Built from the parts, so that a proxy cannot read another host out of the URL than we did.
    const std::string origin = route.viaProxy() ? (isFtp() ? "ftp://" : "http://") + route.authority() : "";
    std::string pathAndQuery = m_parts.path;
    if (m_parts.hasQuery)
        pathAndQuery += '?' + m_parts.query;
    return origin + ZandrelUrl::escapeRequestTarget(pathAndQuery);
}

void HttpUrl::logAs(const char* tag, LogBase& log) const {
    log.logData(tag, ZandrelUrl::withoutPassword(m_text).c_str());
}

} // namespace Zandrel
