/*
 * Short forms of common HTTP client calls, which turn plain UTF-8 strings into the client's own
 * types and its results into standard strings. The client keeps the settings, so make them before
 * the request; status and log are read after it.
 */
#pragma once

#include "net/http/HttpMan.h"

#include <string>

namespace Zandrel::test {

/// What `get` and `getText` give for a request that fails.
inline const std::string kFailed = "(failed)";

// Gives the body's bytes as they came. A failure shows as `kFailed`, so a comparison with the
// expected text fails readably.
inline std::string get(HttpMan& http, const std::string& url) {
    DataBuffer body;
    return http.QuickGetX(XString::fromUtf8(url), body) ? std::string(body.text()) : kFailed;
}

inline std::string getText(HttpMan& http, const std::string& url) {
    StringBuffer text;
    return http.QuickGetHtml(url.c_str(), text) ? text.detachBuffer() : kFailed;
}

// Describes the client's latest result, so read it before the next request.
inline int lastStatus(const HttpMan& http) {
    return http.getLastResult().head.getStatusCode();
}

inline std::string storyOf(const HttpMan& http) {
    StringBuffer story;
    http.GetTextLog(story);
    return story.detachBuffer();
}

inline void setHeader(HttpMan& http, const char* name, const char* value) {
    http.SetRequestHeader(XString::fromUtf8(name), XString::fromUtf8(value));
}

inline void setLogin(HttpMan& http, const char* login, const char* password) {
    http.put_LoginX(XString::fromUtf8(login));
    http.put_PasswordX(XString::fromUtf8(password));
}

inline void setProxy(HttpMan& http, int loopbackPort) {
    http.put_ProxyDomain("127.0.0.1");
    http.put_ProxyPort(loopbackPort);
}

} // namespace Zandrel::test
