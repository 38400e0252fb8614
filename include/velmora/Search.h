#pragma once

#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zandrel {
class WebSearch;
}

namespace Velmora {

/// Searches the web by reading the result pages of a search engine. `ServiceHosts` says where each engine is.
///
/// Settings, connections and cookies last from one search to the next.
class VELMORA_API Search {
public:
    /// Uses the engine "baidu", and avoids nothing.
    Search() noexcept;
    Search(Search&& other) noexcept;
    Search& operator=(Search&& other) noexcept;
    ~Search();

    // Searching

    /// Collects up to `maxCount` different URLs, which counts as at least 1 and at most 1000, and gives those that are
    /// not avoided. An engine that cannot be reached or read gives a shorter list, or an empty one. No value only when
    /// memory runs out.
    std::optional<std::vector<std::string>> DoSearch(const std::string& searchTerms, int maxCount) noexcept;

    /// As `DoSearch`, but collects the registrable domains of the results, such as "example.org".
    std::optional<std::vector<std::string>> FindDomains(const std::string& searchTerms, int maxCount) noexcept;

    /// One of "a9", "alltheweb", "baidu", "google", "hotbot", "msn", "teoma" and "yahoo". Case, and white space round
    /// the name, are ignored. Any other name chooses "baidu".
    std::string get_SearchEngine() const noexcept;
    void put_SearchEngine(const std::string& name) noexcept;

    /// The whole host name of a URL, in lower case.
    std::string GetDomain(const std::string& url) const noexcept;

    // Avoiding results. Case is ignored, and so is white space round a domain.

    /// Avoids the host of this name and, if it is a registrable domain, every host under it.
    void AddAvoidDomain(const std::string& domain) noexcept;

    /// Avoids the URLs that contain the text.
    void AddAvoidSubstring(const std::string& text) noexcept;

    /// Avoids the hosts that end with this label, which is given without a dot: "uk".
    void AvoidTopLevelDomain(const std::string& countryDomain) noexcept;

    /// Replaces the avoided domains with the lines of a file. False, with none avoided, when it cannot be read.
    [[nodiscard]] bool LoadAvoidDomains(const std::string& filename) noexcept;

    /// As `LoadAvoidDomains`, for the avoided substrings.
    [[nodiscard]] bool LoadAvoidSubstrings(const std::string& filename) noexcept;

    /// Whether only the first result of each host is given; "www.example.org" and "example.org" are two hosts.
    bool get_OneResultPerDomain() const noexcept;
    void put_OneResultPerDomain(bool on) noexcept;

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

    // The log of the last search, which names the engine and counts the results

    /// As indented text.
    std::string get_LastErrorText() const noexcept;

    /// As XML.
    std::string get_LastErrorXml() const noexcept;

    /// As HTML.
    std::string get_LastErrorHtml() const noexcept;

    /// Writes the XML to a file. False when that fails.
    [[nodiscard]] bool SaveLastError(const std::string& filename) const noexcept;

private:
    std::unique_ptr<Zandrel::WebSearch> m_search;
};

} // namespace Velmora
