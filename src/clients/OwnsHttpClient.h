#pragma once

#include "clients/ClientHttp.h"

#include <algorithm>

namespace Zandrel {

/// The base of the clients that keep one HTTP client, with its connections, for as long as they live.
/// Its downloads are those of `ClientHttp`.
class OwnsHttpClient {
public:
    /// In seconds. A negative number counts as 0.
    int get_ConnectTimeout() const { return static_cast<int>(m_http.get_ConnectTimeout()); }
    void put_ConnectTimeout(int seconds) { m_http.put_ConnectTimeout(std::max(seconds, 0)); }
    int get_ReadTimeout() const { return static_cast<int>(m_http.get_ReadTimeout()); }
    void put_ReadTimeout(int seconds) { m_http.put_ReadTimeout(std::max(seconds, 0)); }

    /// Empty for no proxy.
    void get_ProxyDomain(XString& out) const { m_http.get_ProxyDomainX(out); }
    void put_ProxyDomain(const XString& host) { m_http.put_ProxyDomainX(host); }
    int get_ProxyPort() const { return m_http.get_ProxyPort(); }
    void put_ProxyPort(int port) { m_http.put_ProxyPort(port); }

protected:
    OwnsHttpClient() = default;
    ~OwnsHttpClient() = default;

    ClientHttp m_http;
};

} // namespace Zandrel
