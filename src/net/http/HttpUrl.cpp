#include "net/http/HttpUrl.h"

#include "base/Ascii.h"
#include "base/LogBase.h"

namespace Zandrel {

bool HttpUrl::isHttps() const {
    return ascii::startsWithNoCase(m_text, "https:");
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
    const std::size_t start = m_text.starts_with("//") ? 2 : 0; // a Location may leave out the scheme
    log.logData(tag, (m_text.substr(0, start) + ZandrelUrl::withoutPassword(m_text.substr(start))).c_str());
}

} // namespace Zandrel
