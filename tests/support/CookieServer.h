#pragma once

#include "support/Process.h"

#include <string>
#include <vector>

namespace Zandrel::test {

/// Runs `cookie_server.py` for as long as it lives: a server on a plain and a TLS port of 127.0.0.1 that sets the
/// cookies that a URL's query asks for, and writes down what each request carried. Its certificate is the test
/// authority's usual one, so it answers for the names under "velmora.test".
class CookieServer {
public:
    CookieServer();

    /// A URL of the server under the name `host`, which the test must lead to 127.0.0.1.
    std::string url(const std::string& host, const std::string& pathAndQuery, bool tls = false) const;

    /// The Cookie field of each request so far, in order; "-" for a request without one.
    std::vector<std::string> cookiesSent() const;

private:
    Process m_process;
    int m_port = 0;
    int m_tlsPort = 0;
};

} // namespace Zandrel::test
