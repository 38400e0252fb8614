/*
 * Starts the Python server, takes its URL from the "serving " line and reads later calls from its
 * output.
 */
#include "support/BlogServer.h"

namespace Zandrel::test {

BlogServer::BlogServer(const std::string& login, const std::string& password)
    : m_process(python(readFile(fixturePath("support/blog_server.py")), {login, password})),
      m_url(m_process.awaitLine("serving ")) {}

std::string BlogServer::lastCall() const {
    std::string lines = m_process.output();
    lines.pop_back();
    // With one line, `rfind` gives npos, and npos + 1 wraps to 0.
    return lines.substr(lines.rfind('\n') + 1);
}

} // namespace Zandrel::test
