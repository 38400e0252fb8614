/*
 * Starts the Python server with the test authority's certificate and key, and learns its two ports
 * from the "ports " line. URLs are built from those ports, and the cookies are read back from the
 * server's output.
 */
#include "support/CookieServer.h"

#include "support/TestAuthority.h"

#include <sstream>

namespace Zandrel::test {

CookieServer::CookieServer()
    : m_process(python(readFile(fixturePath("support/cookie_server.py")),
                       {TestAuthority::instance().good().certificatePath, TestAuthority::instance().good().keyPath})) {
    // The plain port comes first, then the TLS port.
    std::istringstream(m_process.awaitLine("ports ")) >> m_port >> m_tlsPort;
}

std::string CookieServer::url(const std::string& host, const std::string& pathAndQuery, bool tls) const {
    return std::string(tls ? "https://" : "http://") + host + ':' + std::to_string(tls ? m_tlsPort : m_port) +
           pathAndQuery;
}

std::vector<std::string> CookieServer::cookiesSent() const {
    std::vector<std::string> cookies;
    std::istringstream lines(m_process.output());
    for (std::string line; std::getline(lines, line);) {
        // "request SCHEME HOST PATH COOKIE", where only the cookie may hold blanks.
        std::size_t field = 0;
        // In "request https a.test /x a=1; b=2" the four blanks are at 7, 13, 20 and 23, so the
        // cookie starts at 24. A line with fewer blanks ends at npos and is skipped.
        for (int skipped = 0; skipped < 4 && field != std::string::npos; ++skipped)
            field = line.find(' ', field + 1);
        if (line.starts_with("request ") && field != std::string::npos)
            cookies.push_back(line.substr(field + 1));
    }
    return cookies;
}

} // namespace Zandrel::test
