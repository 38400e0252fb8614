#pragma once

#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsYxplore;
}

namespace Velmora {

/// Asks the site-explorer service about a site, and keeps the results of the last query.
/// Give `Service::SiteExplorer` a host first: see `ServiceHosts`.
class VELMORA_API Yxplore {
public:
    /// Has no application id, and no results.
    Yxplore() noexcept;
    Yxplore(Yxplore&& other) noexcept;
    Yxplore& operator=(Yxplore&& other) noexcept;
    ~Yxplore();

    /// Identifies the application to the service. It is sent as it is, without URL-encoding.
    std::string get_AppId() const noexcept;
    void put_AppId(const std::string& id) noexcept;

    // Queries. Each drops the earlier results.

    /// Asks for `numResults` of the pages that link to the URL `query`, or with `entireSite` to its site, from position
    /// `start`, which counts from 1. False when the request fails, or the answer is neither a result set nor blank.
    [[nodiscard]] bool InboundLinks(const std::string& query, int numResults, int start, bool entireSite) noexcept;

    /// As `InboundLinks`, for the pages of the site itself.
    [[nodiscard]] bool PageData(const std::string& query, int numResults, int start, bool entireSite) noexcept;

    // Results. The numbers are the service's, and 0 without a result set.

    /// How many results the service knows of.
    int get_TotalResultsAvailable() const noexcept;

    /// The position of the first result that it sent.
    int get_FirstResultPosition() const noexcept;

    /// How many results it sent.
    int get_TotalResultsReturned() const noexcept;

    /// The title of a result, counted from 0. No value when there is no such result, or it has no title.
    std::optional<std::string> GetTitle(int index) const noexcept;

    /// Likewise its URL.
    std::optional<std::string> GetUrl(int index) const noexcept;

    /// Likewise the URL through which the service wants it to be visited.
    std::optional<std::string> GetClickUrl(int index) const noexcept;

    /// The trimmed text of the last answer, even one that is no result set. Empty after a failed request.
    std::string get_LastResponse() const noexcept;

    // The connection

    /// How many seconds to wait for a connection; 10 at first.
    int get_ConnectTimeout() const noexcept;
    void put_ConnectTimeout(int seconds) noexcept;

    /// How many seconds the server may stay silent; 20 at first.
    int get_ReadTimeout() const noexcept;
    void put_ReadTimeout(int seconds) noexcept;

    /// The host of an HTTP proxy. Empty, as at first, for none.
    std::string get_ProxyDomain() const noexcept;
    void put_ProxyDomain(const std::string& host) noexcept;

    /// The port of the proxy; 80 at first.
    int get_ProxyPort() const noexcept;
    void put_ProxyPort(int port) noexcept;

private:
    std::unique_ptr<Zandrel::ClsYxplore> m_yx;
};

} // namespace Velmora
