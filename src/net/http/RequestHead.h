#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

class HttpUrl;
struct HttpControl;
struct Route;

/// What lets a server confirm a cached copy. Either text may be empty.
struct Validators {
    bool empty() const { return etag.empty() && lastModified.empty(); }

    std::string etag;
    std::string lastModified;
};

/// The head of one GET, in the profile that the settings choose. No value can add a line to it.
class RequestHead {
public:
    /// Who the request goes to: the host that the caller named, or one that a redirect led to. A stranger is given
    /// neither the login nor the caller's own Authorization, Cookie and Host fields.
    enum class Recipient { Trusted, Stranger };

    RequestHead(const HttpUrl& url, const Route& route, const HttpControl& control, Recipient recipient,
                const Validators& validators);

    std::string_view text() const { return m_text; }

    /// Whether the head for `recipient` will hold an Authorization field: the login's, or the caller's own.
    static bool carriesCredentials(const Route& route, const HttpControl& control, Recipient recipient);

    /// The cookies that the head for `recipient` will carry: the values of the caller's own Cookie fields, each
    /// ended by a line feed, then those of the cookie store. Empty when it carries none.
    static std::string cookiesCarried(const HttpUrl& url, const Route& route, const HttpControl& control,
                                      Recipient recipient);

    /// Whether it asks for a 304. The browser profiles never do.
    bool isConditional() const { return m_conditional; }

private:
    void buildGenericHead(const Validators& validators);
    void buildIeHead();
    void buildFirefoxHead();

    void appendExtraHeaders();
    void appendAcceptEncoding();
    void appendCookieHeader();
    void appendBasicAuth();

    /// Appends nothing when both `value` and `fallback` are empty.
    void appendField(std::string_view name, std::string_view value, std::string_view fallback = {});

    const HttpUrl& m_url;
    const Route& m_route;
    const HttpControl& m_control;
    bool m_trusted;
    bool m_conditional = false;
    std::string m_text;
};

} // namespace Zandrel
