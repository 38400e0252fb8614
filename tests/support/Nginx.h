#pragma once

#include "support/Process.h"
#include "support/TestAuthority.h"

#include <functional>
#include <memory>

namespace Zandrel::test {

/// A server that writes a file with its process id once it listens. `prepare` gives its command for some free ports,
/// and is called again should another program take one first. Throws when the server does not come up.
std::unique_ptr<Process> startServer(const std::string& pidFile, const std::function<Command()>& prepare);

/// An nginx on two free loopback ports, one plain and one with TLS, that serves the files given to `publish`.
/// Each response tells in the field X-Connection which connection carried it.
class Nginx {
public:
    /// `directives` go into the server's block.
    explicit Nginx(std::string_view directives = {},
                   const TestCertificate& certificate = TestAuthority::instance().good());

    void publish(std::string_view path, std::string_view content) const;

    /// The file that is served at `path`.
    std::string fileAt(std::string_view path) const { return m_directory / "site" + std::string(path); }

    int port() const { return m_port; }
    int tlsPort() const { return m_tlsPort; }
    std::string url(std::string_view path) const;
    std::string tlsUrl(std::string_view path) const;

private:
    std::string configuration(std::string_view directives, const TestCertificate& certificate) const;

    TempDirectory m_directory;
    int m_port = 0;
    int m_tlsPort = 0;
    std::unique_ptr<Process> m_process;
};

} // namespace Zandrel::test
