#include "net/http/ClsHttpResponse.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "charset/Charset.h"
#include "charset/EncodingConvert.h"
#include "foundation/XString.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/BodyText.h"
#include "platform/Clock.h"
#include "xml/ClsXml.h"

namespace Zandrel {

namespace {

StringBuffer charsetOf(const HttpResponseHeader& head, const char* fallback) {
    StringBuffer name;
    if (!head.getCharset(name) || name.empty())
        name.setString(fallback);
    return name;
}

} // namespace

// The head

int ClsHttpResponse::get_StatusCode() const {
    return m_result.head.getStatusCode();
}

void ClsHttpResponse::GetStatusText(XString& out) const {
    out.setFromUtf8(m_result.head.getStatusText());
}

std::int64_t ClsHttpResponse::get_ContentLength() const {
    return m_result.head.getContentLength();
}

void ClsHttpResponse::GetUrl(XString& out) const {
    out.setFromAnsi(m_url.getString());
}

int ClsHttpResponse::get_NumHeaderFields() const {
    return m_result.head.getNumFields();
}

bool ClsHttpResponse::GetHeaderName(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& name) { return m_result.head.getFieldName(index, name); });
}

bool ClsHttpResponse::GetHeaderValue(int index, XString& out) const {
    return fillX(out, [&](StringBuffer& value) { return m_result.head.getFieldValue(index, value); });
}

bool ClsHttpResponse::GetHeaderField(const char* name, XString& out) const {
    return fillX(out, [&](StringBuffer& value) { return m_result.head.getField(name, value); });
}

bool ClsHttpResponse::GetHeaderFieldX(const XString& name, XString& out) const {
    return GetHeaderField(name.getAnsi(), out);
}

bool ClsHttpResponse::GetHeaderFieldAttr(const char* name, const char* attribute, XString& out) const {
    return fillX(out, [&](StringBuffer& value) { return m_result.head.getFieldAttribute(name, attribute, value); });
}

bool ClsHttpResponse::GetHeaderFieldAttrX(const XString& name, const XString& attribute, XString& out) const {
    return GetHeaderFieldAttr(name.getAnsi(), attribute.getAnsi(), out);
}

void ClsHttpResponse::GetHeader(XString& out) const {
    Charset utf8;
    utf8.setByCodePage(codepage::kUtf8);
    fillX(out, [&](StringBuffer& text) { m_result.head.renderFields(text, utf8); });
}

void ClsHttpResponse::GetCharset(XString& out) const {
    out.takeUtf8(charsetOf(m_result.head, "us-ascii"));
}

void ClsHttpResponse::GetDate(SYSTEMTIME& out) const {
    StringBuffer date;
    if (!m_result.head.getField("Date", date) || !DateParser::parseRfc822Date(date.getString(), out))
        out = platform::Clock::utcTime();
}

// The body

void ClsHttpResponse::GetBodyString(XString& out) const {
    const StringBuffer charset = charsetOf(m_result.head, "iso-8859-1");
    DataBuffer utf8;
    const bool isWhole = EncodingConvert().convertFromName(charset.getString(), codepage::kUtf8, m_body.view(), utf8);
    out.setFromUtf8(isWhole || !utf8.empty() ? utf8.text() : m_body.text());
}

bool ClsHttpResponse::LoadBodyXml(ClsXml& xml, bool /*flag*/) const {
    return xml.LoadXml(bodyText(m_result.head, m_body).view());
}

// Cookies

void ClsHttpResponse::parseCookies() const {
    if (std::exchange(m_cookiesParsed, true))
        return;
    const std::string domain = Cookie::defaultDomainFor(ZandrelUrl::split(m_url.text()).host.c_str());
    m_result.head.getCookies(m_cookies, m_url.empty() ? nullptr : domain.c_str());
}

const Cookie* ClsHttpResponse::cookieAt(int index) const {
    parseCookies();
    return m_cookies.elementAt(index);
}

int ClsHttpResponse::get_NumCookies() const {
    parseCookies();
    return m_cookies.getSize();
}

bool ClsHttpResponse::getCookieText(int index, const char* (Cookie::*getter)() const, XString& out) const {
    const Cookie* cookie = cookieAt(index);
    out.setFromUtf8(cookie ? (cookie->*getter)() : "");
    return cookie != nullptr;
}

bool ClsHttpResponse::GetCookieDomain(int index, XString& out) const {
    return getCookieText(index, &Cookie::getDomain, out);
}

bool ClsHttpResponse::GetCookiePath(int index, XString& out) const {
    return getCookieText(index, &Cookie::getPath, out);
}

bool ClsHttpResponse::GetCookieExpiresStr(int index, XString& out) const {
    return getCookieText(index, &Cookie::getExpire, out);
}

bool ClsHttpResponse::GetCookieExpires(int index, SYSTEMTIME& out) const {
    const Cookie* cookie = cookieAt(index);
    if (cookie && DateParser::parseRfc822Date(cookie->getExpire(), out))
        return true;
    out = {};
    return false;
}

bool ClsHttpResponse::GetCookieName(int index, XString& out) const {
    const Cookie* cookie = cookieAt(index);
    return fillX(out, [&](StringBuffer& name) { return cookie && cookie->getPairName(0, name) && !name.empty(); });
}

bool ClsHttpResponse::GetCookieValue(int index, XString& out) const {
    const Cookie* cookie = cookieAt(index);
    return fillX(out, [&](StringBuffer& value) { return cookie && cookie->getPairValue(0, value) && !value.empty(); });
}

bool ClsHttpResponse::GetCookieValueByName(const char* name, XString& out) const {
    parseCookies();
    for (const auto& cookie : m_cookies) {
        if (cookie->getNumPairs() > 0 && ascii::equalsNoCase(cookie->pairs().front().name, viewOf(name))) {
            out.setFromUtf8(cookie->pairs().front().value);
            return true;
        }
    }
    out.clear();
    return false;
}

} // namespace Zandrel
