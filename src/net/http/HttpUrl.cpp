#include "net/http/HttpUrl.h"

#include "base/Ascii.h"
#include "base/LogBase.h"

namespace Zandrel {

HttpUrl::HttpUrl(std::string_view text) : m_text(text), m_parts(ZandrelUrl::split(text)) {
    // After a scheme that the split does not know, the login ends up in the path, which a proxy would be sent.
    if (m_parts.path.starts_with("//"))
        m_parts.path = ZandrelUrl::split(ZandrelUrl::withoutPassword(text)).path;
}

bool HttpUrl::isHttps() const {
    return ascii::startsWithNoCase(m_text, "https:");
}

Origin HttpUrl::origin() const {
    // As `Route::to` reads a port of 0.
    return {m_parts.host, m_parts.port == 0 ? Route::kHttpPort : m_parts.port, isHttps()};
}

std::optional<Route> HttpUrl::route(const HttpControl& control, LogBase& log) const {
    std::optional<Route> found = Route::to(m_parts.host, m_parts.port, isHttps(), control);
    if (!found) {
        log.logError("Failed to parse URL");
        logAs("url", log);
    }
    return found;
}

std::string HttpUrl::requestTarget(const Route& route) const {
    std::string target;
    // Built from the parts, so that a proxy cannot read another host out of the URL than we did.
    if (route.viaProxy())
        target = (ascii::startsWithNoCase(m_text, "ftp://") ? "ftp://" : "http://") + route.authority();
    target += m_parts.path;
    if (!m_parts.query.empty())
        target += '?' + m_parts.query;
    return ZandrelUrl::escapeRequestTarget(target);
}

void HttpUrl::logAs(const char* tag, LogBase& log) const {
    log.logData(tag, ZandrelUrl::withoutPassword(m_text).c_str());
}

} // namespace Zandrel
