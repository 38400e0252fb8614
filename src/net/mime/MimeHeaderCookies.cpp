// MimeField and MimeHeader: reading Set-Cookie fields.

#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "net/cookies/Cookie.h"
#include "net/mime/MimeHeader.h"

#include <utility>

namespace Zandrel {

namespace {

/// The attributes that a name alone sets. A value after one is ignored, as RFC 6265 reads "Secure" and "HttpOnly":
/// "Secure=1" must keep the cookie off plain http, and is no cookie named "Secure".
bool applyFlag(Cookie& cookie, const StringBuffer& name) {
    if (name.equalsIgnoreCase("secure"))
        cookie.setSecure(true);
    else if (name.equalsIgnoreCase("httponly"))
        cookie.setHttpOnly(true);
    else if (name.equalsIgnoreCase("discard"))
        cookie.setDiscard(true);
    else
        return false;
    return true;
}

void applyVersion(Cookie& cookie, int version) {
    if (version == 0 || version == 1)
        cookie.setVersion(static_cast<std::uint32_t>(version));
}

bool isIgnored(const StringBuffer& name) {
    return name.equalsIgnoreCase("port") || name.equalsIgnoreCase("comment") || name.equalsIgnoreCase("commentUrl");
}

void applyValue(Cookie& cookie, const StringBuffer& name, const StringBuffer& value) {
    if (name.equalsIgnoreCase("domain"))
        cookie.setDomain(value.getString());
    else if (name.equalsIgnoreCase("path"))
        // A path that is not absolute cannot match a request; the cookie takes the default path instead.
        cookie.setPath(value.beginsWith("/") ? value.getString() : "");
    else if (name.equalsIgnoreCase("expires"))
        cookie.setExpire(value.getString());
    else if (name.equalsIgnoreCase("version"))
        applyVersion(cookie, value.intValue());
    else if (name.equalsIgnoreCase("max-age"))
        cookie.setMaxAge(static_cast<std::uint32_t>(std::max(value.intValue(), 0)));
    else if (!isIgnored(name))
        cookie.setPair(name.getString(), value.getString());
}

/// Applies the parts of a field's value on top of what the cookie holds.
void applyParts(Cookie& cookie, std::string_view fieldValue) {
    ExtPtrArray<StringBuffer> parts;
    StringBuffer(fieldValue).split(parts, ';', true, true);
    StringBuffer name;
    StringBuffer value;
    bool first = true;
    for (const auto& part : parts) {
        part->splitNameValue(name, value);
        const bool hasValue = part->containsChar('=');
        // What comes before the first ';' is the cookie itself, so "secure=1" there is a cookie named "secure".
        const bool isOwnPair = std::exchange(first, false) && hasValue;
        if (name.empty() || (!isOwnPair && applyFlag(cookie, name)))
            continue;
        if (hasValue)
            applyValue(cookie, name, value);
        else
            cookie.setPair(name.getString(), "");
    }
}

} // namespace

void MimeField::parseSetCookie(Cookie& cookie) const {
    cookie.clear();
    cookie.setVersion(nameEquals("set-cookie2") ? 1 : 0);
    applyParts(cookie, m_value);
}

void MimeHeader::getCookies(ExtPtrArray<Cookie>& out, const char* defaultDomain) const {
    for (const MimeField& field : m_fields) {
        if (!field.nameEquals("set-cookie") && !field.nameEquals("set-cookie2"))
            continue;
        auto cookie = std::make_unique<Cookie>();
        field.parseSetCookie(*cookie);
        if (ascii::trim(cookie->getDomain()).empty()) {
            if (!defaultDomain)
                continue;
            cookie->setDomain(defaultDomain);
            cookie->setHostOnly(true);
        }
        out.appendPtr(std::move(cookie));
    }
}

void MimeHeader::getCookiesSetBy(ExtPtrArray<Cookie>& out, const char* host, const char* requestPath) const {
    ExtPtrArray<Cookie> claimed;
    getCookies(claimed, Cookie::defaultDomainFor(host).c_str());
    const std::string defaultPath = Cookie::defaultPathFor(requestPath);
    for (auto& cookie : claimed.removeAllNoDelete()) {
        if (!cookie->acceptFrom(host))
            continue;
        if (viewOf(cookie->getPath()).empty())
            cookie->setPath(defaultPath.c_str());
        out.appendPtr(std::move(cookie));
    }
}

} // namespace Zandrel
