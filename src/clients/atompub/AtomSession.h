#pragma once

#include "clients/ClientHttp.h"
#include "foundation/XString.h"

#include <optional>

namespace Zandrel {

/// The requests of one operation of the Atom publishing interface, made under a login.
class AtomSession {
public:
    /// Both are UTF-8.
    AtomSession(std::string_view login, std::string_view password);

    /// Replaces `text` with a document. False also for a redirect that was not followed.
    [[nodiscard]] bool get(const char* url, StringBuffer& text);

    // Writing always uses TLS: on the port of an https URL, and for an http URL on port 443. A URL of another scheme,
    // or whose port cannot be, is refused. Any 2xx is a success.

    /// The text of the reply; no value after a failure.
    [[nodiscard]] std::optional<StringBuffer> post(const char* url, const char* entry);
    [[nodiscard]] bool put(const char* url, const char* entry);
    [[nodiscard]] bool remove(const char* url);

private:
    /// Null after a failure.
    std::unique_ptr<ClsHttpResponse> write(const char* url, ClsHttpRequest& request);

    ClientHttp m_http;
};

} // namespace Zandrel
