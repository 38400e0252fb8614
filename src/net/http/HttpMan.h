#pragma once

#include "foundation/ClsBase.h"
#include "net/http/HttpConnPool.h"
#include "net/http/HttpControl.h"
#include "net/http/HttpResult.h"

namespace Zandrel {

class ClsHttpRequest;
class ClsHttpResponse;
class ClsXml;

/// The HTTP client: its settings, its open connections and the result of its last request.
/// It belongs to one thread at a time. Narrow texts of properties are ANSI, and a getter replaces its `out`.
class HttpMan : public ClsBase {
public:
    // Fetching a URL, through the cache and after 301 and 302 redirects. False for a status of 400 or more, whose
    // body is still delivered. A redirect that is not followed is a success: see `HttpResult::endedOnRedirect`.
    // What a request with cookies fetched is cached for a request with the same cookies alone.

    /// Unlike the other forms, this one adds to the log without clearing it.
    [[nodiscard]] bool QuickGet(const char* url, DataBuffer& body);
    [[nodiscard]] bool QuickGetX(const XString& url, DataBuffer& body);

    /// The body in UTF-8, read by what it is (`bodyText`): a page as `ClsHtmlToXml::SetHtmlBytes` reads it, but with
    /// the charset of its Content-Type first. The `X` form appends.
    [[nodiscard]] bool QuickGetHtml(const char* url, StringBuffer& text);
    [[nodiscard]] bool QuickGetHtmlX(const XString& url, XString& text);

    // Sending a prepared request, without the cache and without following redirects

    /// The response, whatever its status; null when no whole one came. Port 0 is 80. Sets the request's Host and
    /// Authorization fields. Only the `X` form clears the log.
    std::unique_ptr<ClsHttpResponse> SynchronousRequest(const char* host, int port, bool tls, ClsHttpRequest& request);
    std::unique_ptr<ClsHttpResponse> SynchronousRequestX(const XString& host, int port, bool tls,
                                                         ClsHttpRequest& request);

    /// Posts a method call. Null without a response; one that is not XML gives a new, empty document.
    std::unique_ptr<ClsXml> XmlRpc(const char* url, const char* xml);

    /// The same, but `reply` gets the text of the response, in UTF-8 and whatever its status, which
    /// `getLastResult` then tells.
    [[nodiscard]] bool XmlRpcText(const char* url, const char* xml, StringBuffer& reply);

    /// Whether a HEAD request gets a status below 400.
    [[nodiscard]] bool CheckUrlHead(const char* url);

    // The last GET. A prepared request resets these, since its response holds its own result.

    const HttpResult& getLastResult() const { return m_result; }
    bool get_LastFromCache() const { return m_result.fromCache; }
    bool get_WasRedirected() const { return m_result.redirected; }
    void get_FinalRedirectUrl(StringBuffer& out) const { out.setString(m_result.redirectUrl); }
    void get_FinalRedirectUrlX(XString& out) const { out.setFromUtf8(m_result.redirectUrl); }

    /// Such as "1994-11-06"; empty unless Last-Modified begins like "Sun, 06 Nov 1994".
    void GetLastModifiedDate(XString& out) const;

    // Connections and limits

    std::uint32_t get_ConnectTimeout() const { return m_control.connectTimeout; }
    void put_ConnectTimeout(std::uint32_t seconds) { m_control.connectTimeout = seconds; }
    std::uint32_t get_ReadTimeout() const { return m_control.readTimeout; }
    void put_ReadTimeout(std::uint32_t seconds) { m_control.readTimeout = seconds; }
    /// The read timeout limits each silence; this, in seconds, limits the whole of one request from its start,
    /// however slowly its peers trickle: connecting, a TLS handshake, sending, and the heads and bodies of the
    /// responses, redirects and retries included. Only the lookup of a name is not bounded by it. A request that
    /// passes it fails, and the log says so once. 0, the default, sets no limit.
    std::uint32_t get_TransferTimeout() const { return m_control.transferTimeout; }
    void put_TransferTimeout(std::uint32_t seconds) { m_control.transferTimeout = seconds; }
    int get_MaxUrlLen() const { return m_control.maxUrlLen; }
    void put_MaxUrlLen(int bytes) { m_control.maxUrlLen = bytes; }
    /// In bytes, of a body as it comes and again once it is decoded from gzip, whose inflation stops at the limit.
    /// 0, the default, sets no limit.
    std::uint32_t get_MaxResponseSize() const { return m_control.maxResponseSize; }
    void put_MaxResponseSize(std::uint32_t bytes) { m_control.maxResponseSize = bytes; }
    std::uint32_t get_MaxConnections() const { return m_pool.getMaxConnections(); }
    void put_MaxConnections(std::uint32_t count) { m_pool.setMaxConnections(count); }
    bool get_FollowRedirects() const { return m_control.followRedirects; }
    void put_FollowRedirects(bool on) { m_control.followRedirects = on; }

    void get_ProxyDomain(StringBuffer& out) const { out = m_control.proxyDomain; }
    void get_ProxyDomainX(XString& out) const { out.setFromAnsi(m_control.proxyDomain.getString()); }
    void put_ProxyDomain(const char* text) { m_control.proxyDomain.setString(text); }
    void put_ProxyDomainX(const XString& text) { put_ProxyDomain(text.getAnsi()); }
    int get_ProxyPort() const { return m_control.proxyPort; }
    void put_ProxyPort(int port) { m_control.proxyPort = port; }

    // Basic authentication, which is sent unasked once both texts are set. A login that a URL given to a GET holds
    // replaces them, and then goes to that URL's scheme, host and port alone, until the password is set again.

    void get_LoginX(XString& out) const { out = m_control.login; }
    void put_LoginX(const XString& text) { m_control.login = text; }
    void get_PasswordX(XString& out) const { out = m_control.password; }
    void put_PasswordX(const XString& text);

    // The head of a GET

    void get_UserAgent(StringBuffer& out) const { out = m_control.userAgent; }
    void get_UserAgentX(XString& out) const { out.setFromAnsi(m_control.userAgent.getString()); }
    void put_UserAgent(const char* text) { m_control.userAgent.setString(text); }
    void put_UserAgentX(const XString& text) { put_UserAgent(text.getAnsi()); }

    void get_AcceptX(XString& out) const { out.setFromAnsi(m_control.accept.getString()); }
    void put_Accept(const char* text) { m_control.accept.setString(text); }
    void put_AcceptX(const XString& text) { put_Accept(text.getAnsi()); }

    void get_AcceptCharsetX(XString& out) const { out.setFromAnsi(m_control.acceptCharset.getString()); }
    void put_AcceptCharset(const char* text) { m_control.acceptCharset.setString(text); }
    void put_AcceptCharsetX(const XString& text) { put_AcceptCharset(text.getAnsi()); }

    void get_AcceptLanguageX(XString& out) const { out.setFromAnsi(m_control.acceptLanguage.getString()); }
    void put_AcceptLanguage(const char* text) { m_control.acceptLanguage.setString(text); }
    void put_AcceptLanguageX(const XString& text) { put_AcceptLanguage(text.getAnsi()); }

    void get_ConnectionX(XString& out) const { out.setFromAnsi(m_control.connection.getString()); }
    void put_Connection(const char* text) { m_control.connection.setString(text); }
    void put_ConnectionX(const XString& text) { put_Connection(text.getAnsi()); }

    void get_RefererX(XString& out) const { out.setFromAnsi(m_control.referer.getString()); }
    void put_Referer(const char* text) { m_control.referer.setString(text); }
    void put_RefererX(const XString& text) { put_Referer(text.getAnsi()); }

    /// Switching it on removes the caller's own Host field.
    bool get_SendHost() const { return m_control.sendHost; }
    void put_SendHost(bool on);

    /// Switching one browser's head on switches the other's off. So, for the first, does switching gzip on.
    bool get_MimicIE() const { return m_control.mimicIe; }
    void put_MimicIE(bool on);
    bool get_MimicFirefox() const { return m_control.mimicFirefox; }
    void put_MimicFirefox(bool on);
    bool get_AllowGzip() const { return m_control.allowGzip; }
    void put_AllowGzip(bool on);

    /// "Accept", "AcceptCharset", "AcceptLanguage", "Referer", "Connection" and "User-Agent" name the properties
    /// above, and any other name a further field. Values are stored as UTF-8. A Host field replaces the usual one.
    void SetRequestHeader(const XString& name, const XString& value);
    bool GetRequestHeader(const XString& name, XString& out) const;
    bool HasRequestHeader(const XString& name) const;
    void RemoveRequestHeader(const XString& name);

    // Cookies, which are neither sent nor saved until there is a directory for them, or "memory"

    void get_CookieDir(StringBuffer& out) const { out = m_control.cookieDir.getAnsiSb(); }
    void get_CookieDirX(XString& out) const { out = m_control.cookieDir; }
    void put_CookieDir(const char* text) { m_control.cookieDir.setFromAnsi(text); }
    void put_CookieDirX(const XString& text) { m_control.cookieDir = text; }
    bool get_SendCookies() const { return m_control.sendCookies; }
    void put_SendCookies(bool on) { m_control.sendCookies = on; }
    bool get_SaveCookies() const { return m_control.saveCookies; }
    void put_SaveCookies(bool on) { m_control.saveCookies = on; }

    // Caching, which is off until there is a root. `CacheControl` explains the properties.

    /// Adds a root to the resource cache, and makes it the only root of the HTTP cache.
    void AddCacheRoot(const XString& directory);
    void AddCacheRoot(const char* directory) { AddCacheRoot(XString::fromAnsi(directory)); }
    void SetCacheRoot(const char* directory);

    /// These concern the cache in use. The HTTP cache gives its root for any index.
    bool GetCacheRoot(int index, XString& out) const;
    bool GetCacheRoot(XString& out) const { return GetCacheRoot(0, out); }
    int get_NumCacheRoots() const;

    /// Switches off both `FetchFromCache` and `UpdateCache`.
    void bypassCache() { m_control.cache.fetchFromCache = m_control.cache.updateCache = false; }

    void put_UseHttpCache(bool on) { m_control.useHttpCache = on; }
    int get_CacheLevel() const { return m_control.resourceCache.get_Level(); }
    void put_CacheLevel(int level) { m_control.resourceCache.put_Level(level); }
    bool get_UseDnsMarks() const { return m_control.cache.useDnsMarks; }
    void put_UseDnsMarks(bool on) { m_control.cache.useDnsMarks = on; }
    bool get_QuietNegativeEntries() const { return m_control.cache.quietNegativeEntries; }
    void put_QuietNegativeEntries(bool on) { m_control.cache.quietNegativeEntries = on; }
    bool get_UpdateCache() const { return m_control.cache.updateCache; }
    void put_UpdateCache(bool on) { m_control.cache.updateCache = on; }
    bool get_FetchFromCache() const { return m_control.cache.fetchFromCache; }
    void put_FetchFromCache(bool on) { m_control.cache.fetchFromCache = on; }
    bool get_IgnoreNoCache() const { return m_control.cache.ignoreNoCache; }
    void put_IgnoreNoCache(bool on) { m_control.cache.ignoreNoCache = on; }
    std::uint32_t get_DefaultFreshness() const { return m_control.cache.defaultFreshness; }
    void put_DefaultFreshness(std::uint32_t minutes) { m_control.cache.defaultFreshness = minutes; }
    std::uint32_t get_LastModifiedRule() const { return m_control.cache.lastModifiedRule; }
    void put_LastModifiedRule(std::uint32_t rule) { m_control.cache.lastModifiedRule = rule; }
    std::uint32_t get_LastModifiedFactor() const { return m_control.cache.lastModifiedFactor; }
    void put_LastModifiedFactor(std::uint32_t percent) { m_control.cache.lastModifiedFactor = percent; }
    bool get_CacheSpareFlag() const { return m_control.cache.spareFlag; }
    void put_CacheSpareFlag(bool on) { m_control.cache.spareFlag = on; }
    std::uint32_t get_CacheSpare1() const { return m_control.cache.spare1; }
    void put_CacheSpare1(int value) { m_control.cache.spare1 = std::max(value, 1); }
    std::uint32_t get_CacheSpare2() const { return m_control.cache.spare2; }
    void put_CacheSpare2(int value) { m_control.cache.spare2 = std::max(value, 1); }

    // Utilities

    /// Appends to `out`, and is always true.
    static bool get_Version(StringBuffer& out);
    static void get_VersionX(XString& out);

    static void GetUrlPath(const XString& url, XString& out);
    static void GetUrlHost(const XString& url, XString& out);

private:
    HttpControl m_control;
    HttpConnPool m_pool;
    HttpResult m_result;
};

} // namespace Zandrel
