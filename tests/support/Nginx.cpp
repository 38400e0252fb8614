/*
 * Starts an nginx for a test from a configuration in a temporary directory and waits until its pid
 * file appears. The constructor hands startServer a callback that draws two ports, writes the
 * configuration for them and gives the command; startServer runs that callback anew for each try.
 * Afterwards publish adds files under the server's root, and the url methods use the ports of the
 * try that succeeded.
 */
#include "support/Nginx.h"

#include "support/ScriptedServer.h"

#include <filesystem>
#include <stdexcept>

namespace Zandrel::test {

namespace {

// Each start gets up to 2000 polls of 5 ms, about ten seconds, so three failed starts take some
// thirty seconds before the exception.
constexpr int kStarts = 3;
constexpr int kPolls = 2000;
constexpr std::chrono::milliseconds kPollInterval{5};

// One process, which keeps the user that may read the temporary directory. Paths are relative to that.
constexpr std::string_view kPreamble = R"(
daemon off;
master_process off;
pid nginx.pid;
events {}
http {
    access_log off;
    client_body_temp_path spool;
    fastcgi_temp_path spool;
    proxy_temp_path spool;
    scgi_temp_path spool;
    uwsgi_temp_path spool;
    types { text/html html; application/xml xml; }
    sendfile on;
    keepalive_requests 100000000;
    ssl_protocols TLSv1.2 TLSv1.3;
    server {
        root site;
        add_header X-Connection $connection always;
)";

} // namespace

std::unique_ptr<Process> startServer(const std::string& pidFile, const std::function<Command()>& prepare) {
    std::string complaints;
    for (int start = 0; start < kStarts; ++start) {
        auto process = std::make_unique<Process>(prepare());
        for (int poll = 0; poll < kPolls; ++poll) {
            if (std::filesystem::exists(pidFile))
                return process;
            std::this_thread::sleep_for(kPollInterval);
        }
        // Gathered while the object still exists, since its streams are read through it. Its
        // destructor then stops the program, so two tries never run side by side.
        complaints += process->output() + process->errors();
    }
    throw std::runtime_error("the server did not start: " + complaints);
}

Nginx::Nginx(std::string_view directives, const TestCertificate& certificate) {
    // An ordinary user's PATH lacks the place where packages put it.
    const char* program = std::filesystem::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx";
    m_process = startServer(m_directory / "nginx.pid", [&] {
        // Both ports must be set before configuration reads them.
        m_port = freePort();
        m_tlsPort = freePort();
        const std::string file = m_directory.write("nginx.conf", configuration(directives, certificate));
        return Command{program, "-p", m_directory.path(), "-e", "stderr", "-c", file};
    });
}

std::string Nginx::configuration(std::string_view directives, const TestCertificate& certificate) const {
    std::string text(kPreamble);
    text += "listen 127.0.0.1:" + std::to_string(m_port) + ";\n";
    text += "listen 127.0.0.1:" + std::to_string(m_tlsPort) + " ssl;\n";
    text += "ssl_certificate \"" + certificate.certificatePath + "\";\n";
    text += "ssl_certificate_key \"" + certificate.keyPath + "\";\n";
    // The braces close the server and http blocks that the preamble leaves open.
    return text.append(directives).append("\n}}\n");
}

// The path starts with a slash: "/a.xml" is written to "site/a.xml", under the root that the
// preamble names.
void Nginx::publish(std::string_view path, std::string_view content) const {
    m_directory.write("site" + std::string(path), content);
}

std::string Nginx::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string Nginx::tlsUrl(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(m_tlsPort) + std::string(path);
}

} // namespace Zandrel::test
