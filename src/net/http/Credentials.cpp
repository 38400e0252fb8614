#include "net/http/Credentials.h"

#include "base/Ascii.h"
#include "charset/ContentCoding.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpResponseHeader.h"
#include "net/http/Route.h"

#include <tuple>

namespace Zandrel::credentials {

const char* bytesOf(const XString& text) {
    return text.isAnsiLossless() ? text.getAnsi() : text.getUtf8();
}

std::string basicAuthorization(const HttpControl& control) {
    if (control.login.empty())
        return {};
    const std::string pair = std::string(bytesOf(control.login)) + ':' + bytesOf(control.password);
    return "Basic " + ContentCoding::encodeBase64Raw(asBytes(pair));
}

bool loginIsFor(const Route& route, const HttpControl& control) {
    return !control.loginOrigin || *control.loginOrigin == route.origin();
}

std::string cookiesFor(const Route& route, const char* path, const HttpControl& control) {
    if (control.cookieDir.empty() || !control.sendCookies)
        return {};
    const auto jar = CookieMgr::loadJar(control.cookieDir.getUtf8(), &control.memoryCookies, route.host.c_str());
    if (!jar)
        return {};
    StringBuffer value;
    jar->getCookieHeader(route.host.c_str(), path, route.tls, value);
    return std::string(ascii::trim(value.view()));
}

bool saveCookies(const HttpResponseHeader& head, const Route& route, const char* path, HttpControl& control) {
    if (control.cookieDir.empty() || !control.saveCookies || !head.hasField("Set-Cookie"))
        return false;
    ExtPtrArray<Cookie> cookies;
    head.fields().getCookiesSetBy(cookies, route.host.c_str(), path);
    std::vector<const Cookie*> each;
    for (const auto& cookie : cookies)
        each.push_back(cookie.get());
    // A cookie that cannot be stored does not fail the request.
    std::ignore = CookieMgr::saveCookies(control.cookieDir.getUtf8(), &control.memoryCookies, each, route.tls);
    return true;
}

} // namespace Zandrel::credentials
