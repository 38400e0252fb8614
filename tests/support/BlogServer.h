#pragma once

#include "support/Process.h"

namespace Zandrel::test {

/// A public blog client that is ready to call the service at `url`.
template <typename Client>
Client clientOf(const std::string& url, const std::string& login = "ann", const std::string& password = "secret") {
    Client client;
    client.put_ServiceUrl(url);
    client.put_Login(login);
    client.put_Password(password);
    return client;
}

/// Runs `blog_server.py`, a blog behind Python's XML-RPC server, for as long as it lives.
class BlogServer {
public:
    explicit BlogServer(const std::string& login = "ann", const std::string& password = "secret");

    const std::string& url() const { return m_url; }

    /// The latest call as Python read it, such as "mt.publishPost ['101', 'ann', 'secret']".
    std::string lastCall() const;

private:
    Process m_process;
    std::string m_url;
};

} // namespace Zandrel::test
