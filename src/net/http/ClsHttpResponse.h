#pragma once

#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "net/cookies/Cookie.h"
#include "net/http/HttpResult.h"
#include "platform/TimeRecords.h"

#include <cstdint>

namespace Zandrel {

class ClsXml;
class XString;

/// What `HttpMan::SynchronousRequest` received, whatever its status.
/// A reader replaces its `out`; with nothing, and false, when there is no such field, attribute or cookie.
class ClsHttpResponse {
public:
    // For the client, which fills the response before anybody reads it

    /// ANSI. A host name alone will do.
    void setUrl(const char* url) { m_url.setString(url); }
    HttpResult& getResult() { return m_result; }

    // The head

    int get_StatusCode() const;
    void GetStatusText(XString& out) const;
    std::int64_t get_ContentLength() const;
    void GetUrl(XString& out) const;

    int get_NumHeaderFields() const;
    bool GetHeaderName(int index, XString& out) const;
    bool GetHeaderValue(int index, XString& out) const;
    bool GetHeaderField(const char* name, XString& out) const;
    bool GetHeaderFieldX(const XString& name, XString& out) const;
    bool GetHeaderFieldAttr(const char* name, const char* attribute, XString& out) const;
    bool GetHeaderFieldAttrX(const XString& name, const XString& attribute, XString& out) const;

    /// All the fields, without the status line.
    void GetHeader(XString& out) const;

    /// "us-ascii" when Content-Type names none.
    void GetCharset(XString& out) const;

    /// The Date field in UTC; the present time when there is none that can be read.
    void GetDate(SYSTEMTIME& out) const;

    // The body

    DataBuffer& GetBodyData() { return m_body; }
    const DataBuffer& GetBodyData() const { return m_body; }
    void CopyBody(DataBuffer& out) const { out.copyFrom(m_body); }

    /// Read in the charset that Content-Type names, or else as ISO 8859-1. With a charset that we cannot convert, the
    /// bytes become the UTF-8 view as they are.
    void GetBodyString(XString& out) const;

    /// Read in the charset that Content-Type names, or else in the document's own; a NUL in the body is left out, as
    /// `ClsXml::LoadXml` leaves it out of a view. `flag` is that of `ClsXml::LoadXml`.
    [[nodiscard]] bool LoadBodyXml(ClsXml& xml, bool flag) const;

    // The cookies that the response sets, whichever domain they claim. The name and the value of a cookie are those of
    // its first pair, and read as false when empty.

    int get_NumCookies() const;
    bool GetCookieDomain(int index, XString& out) const;
    bool GetCookiePath(int index, XString& out) const;
    bool GetCookieExpiresStr(int index, XString& out) const;
    bool GetCookieName(int index, XString& out) const;
    bool GetCookieValue(int index, XString& out) const;

    /// In UTC. False, with `out` all zero, also when the cookie has no date that can be read.
    bool GetCookieExpires(int index, SYSTEMTIME& out) const;

    /// Ignores case.
    bool GetCookieValueByName(const char* name, XString& out) const;

private:
    void parseCookies() const;
    const Cookie* cookieAt(int index) const;
    bool getCookieText(int index, const char* (Cookie::*getter)() const, XString& out) const;

    HttpResult m_result;
    DataBuffer m_body;
    StringBuffer m_url;
    mutable bool m_cookiesParsed = false;
    mutable ExtPtrArray<Cookie> m_cookies;
};

} // namespace Zandrel
