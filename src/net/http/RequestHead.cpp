#include "net/http/RequestHead.h"

#include "base/Ascii.h"
#include "charset/Charset.h"
#include "charset/CodePages.h"
#include "net/http/Credentials.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpUrl.h"

#include <algorithm>

namespace Zandrel {

namespace {

constexpr std::size_t kUsualHeadSize = 512;

/// Only the generic head sends the caller's own fields.
bool sendsOwnFields(const HttpControl& control) {
    return !control.mimicIe && !control.mimicFirefox;
}

} // namespace

RequestHead::RequestHead(const HttpUrl& url, const Route& route, const HttpControl& control, Recipient recipient,
                         const Validators& validators)
    : m_url(url), m_route(route), m_control(control), m_trusted(recipient == Recipient::Trusted) {
    m_text.reserve(kUsualHeadSize);
    m_text.append("GET ").append(url.requestTarget(route)).append(" HTTP/1.1\r\n");
    if (control.mimicIe)
        buildIeHead();
    else if (control.mimicFirefox)
        buildFirefoxHead();
    else
        buildGenericHead(validators);
    m_text += "\r\n";
}

bool RequestHead::carriesCredentials(const Route& route, const HttpControl& control, Recipient recipient) {
    if (recipient != Recipient::Trusted)
        return false;
    const bool sendsLogin =
        credentials::loginIsFor(route, control) && !credentials::basicAuthorization(control).empty();
    return sendsLogin || (sendsOwnFields(control) && control.extraHeaders.hasField("Authorization"));
}

std::string RequestHead::cookiesCarried(const HttpUrl& url, const Route& route, const HttpControl& control,
                                        Recipient recipient) {
    std::string cookies;
    if (recipient == Recipient::Trusted && sendsOwnFields(control)) {
        for (const auto& field : control.extraHeaders) {
            if (ascii::equalsNoCase(field.getName(), "Cookie"))
                cookies.append(field.getValue()).append("\n");
        }
    }
    return cookies + credentials::cookiesFor(route, url.parts().path.c_str(), control);
}

void RequestHead::buildGenericHead(const Validators& validators) {
    m_conditional = !validators.empty();
    if (validators.etag.empty())
        appendField("If-Modified-Since", validators.lastModified);
    else
        appendField("If-None-Match", validators.etag);
    appendExtraHeaders();
    appendField("Accept", m_control.accept.text());
    appendField("Accept-Charset", m_control.acceptCharset.text());
    appendField("Accept-Language", m_control.acceptLanguage.text());
    appendField("Referer", m_control.referer.text());
    appendField("User-Agent", m_control.userAgent.text());
    appendCookieHeader();
    appendBasicAuth();
    if (m_control.sendHost || (!m_trusted && m_control.extraHeaders.hasField("Host")))
        appendField("Host", m_route.authority());
    appendField("Connection", m_control.connection.text());
}

void RequestHead::buildIeHead() {
    appendField("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
                          "application/msword, application/x-shockwave-flash, */*");
    appendField("Referer", m_control.referer.text());
    appendField("Accept-Language", m_control.acceptLanguage.text(), "en-us");
    appendAcceptEncoding();
    appendField("User-Agent",
                "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.0.3705; .NET CLR 1.1.4322)");
    appendCookieHeader();
    appendBasicAuth();
    appendField("Connection", "Keep-Alive");
    appendField("Host", m_route.authority());
}

void RequestHead::buildFirefoxHead() {
    appendField("Host", m_route.authority());
    appendField("User-Agent", "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.7) Gecko/20050414 Firefox/1.0.3");
    appendField("Accept", "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
                          "image/png,*/*;q=0.5");
    appendField("Accept-Charset", m_control.acceptCharset.text(), "ISO-8859-1,utf-8;q=0.7,*;q=0.7");
    appendAcceptEncoding();
    appendField("Accept-Language", m_control.acceptLanguage.text(), "en-us,en;q=0.5");
    appendField("Keep-Alive", "300");
    appendField("Connection", "keep-alive");
    appendField("Referer", m_control.referer.text());
    appendCookieHeader();
    appendBasicAuth();
}

void RequestHead::appendExtraHeaders() {
    if (m_control.extraHeaders.getNumFields() == 0)
        return;
    MimeHeader fields = m_control.extraHeaders;
    if (!m_trusted) {
        for (const char* name : {"Authorization", "Cookie", "Host"})
            fields.removeField(name);
    }
    Charset utf8;
    utf8.setByCodePage(codepage::kUtf8);
    StringBuffer lines;
    fields.renderUnfolded(lines, nullptr, utf8);
    if (!lines.empty())
        m_text.append(lines.view()).append("\r\n");
}

void RequestHead::appendAcceptEncoding() {
    m_text += m_control.allowGzip ? "Accept-Encoding: gzip\r\n" : "Accept-Encoding: \r\n";
}

void RequestHead::appendCookieHeader() {
    appendField("Cookie", credentials::cookiesFor(m_route, m_url.parts().path.c_str(), m_control));
}

void RequestHead::appendBasicAuth() {
    if (m_trusted && credentials::loginIsFor(m_route, m_control))
        appendField("Authorization", credentials::basicAuthorization(m_control));
}

void RequestHead::appendField(std::string_view name, std::string_view value, std::string_view fallback) {
    if (value.empty())
        value = fallback;
    if (value.empty())
        return;
    m_text.append(name).append(": ").append(value);
    const auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::replace_if(m_text.end() - std::ssize(value), m_text.end(), isLineBreak, ' ');
    m_text += "\r\n";
}

} // namespace Zandrel
