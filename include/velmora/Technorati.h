#pragma once

#include <velmora/Export.h>
#include <velmora/Rss.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsTechnorati;
}

namespace Velmora {

/// Queries the blog-search service. Give `Service::BlogSearch` a host first: see `ServiceHosts`.
class VELMORA_API Technorati {
public:
    /// Has no key.
    Technorati() noexcept;
    Technorati(Technorati&& other) noexcept;
    Technorati& operator=(Technorati&& other) noexcept;
    ~Technorati();

    // Queries. Each has two forms: one asks for RSS and gives the document, and the one ending in "Str" asks for
    // `Format` and gives the text. They give no value without a key, when the request fails, and when the service
    // reports an error, which is then in `RawQueryResponse`.

    /// The blogs or posts that link to a URL. Uses `CosmosType`, `Limit`, `Start`, `Current`, `Claim` and `Highlight`.
    std::optional<Rss> CosmosQuery(const std::string& url) noexcept;
    std::optional<std::string> CosmosQueryStr(const std::string& url) noexcept;

    /// The posts that hold the words, which must not be empty. Uses `Limit`, `Start`, `Claim` and `Language`.
    std::optional<Rss> SearchQuery(const std::string& query) noexcept;
    std::optional<std::string> SearchQueryStr(const std::string& query) noexcept;

    /// The links that lead out of a blog. Uses `Start`.
    std::optional<Rss> OutboundQuery(const std::string& url) noexcept;
    std::optional<std::string> OutboundQueryStr(const std::string& url) noexcept;

    /// What the service knows of a blog.
    std::optional<Rss> BlogInfoQuery(const std::string& url) noexcept;
    std::optional<std::string> BlogInfoQueryStr(const std::string& url) noexcept;

    /// What the service knows of a member, whose name must not be empty.
    std::optional<Rss> GetInfoQuery(const std::string& username) noexcept;
    std::optional<std::string> GetInfoQueryStr(const std::string& username) noexcept;

    /// The posts with a tag, which must not be empty. Uses `Limit`, `Start`, `ExcerptSize` and `TopExcerptSize`.
    std::optional<Rss> TagQuery(const std::string& tag) noexcept;
    std::optional<std::string> TagQueryStr(const std::string& tag) noexcept;

    /// The tags that are used most. Uses `Limit` and `Start`.
    std::optional<Rss> TopTags() noexcept;
    std::optional<std::string> TopTagsStr() noexcept;

    /// The tags that a blog uses; its URL must not be empty. Uses `Limit`, and asks for no format.
    std::optional<Rss> BlogPostTags(const std::string& url) noexcept;
    std::optional<std::string> BlogPostTagsStr(const std::string& url) noexcept;

    /// The text of the reply to the last query, be it an error. Empty when there was none.
    std::string get_RawQueryResponse() const noexcept;

    // The key's allowance

    /// Asks for the two counters below. Fails as a query does. A counter that the reply lacks keeps its value.
    [[nodiscard]] bool KeyInfo() noexcept;

    /// How many queries the key has made today, as of the last `KeyInfo`.
    int get_QueriesUsedToday() const noexcept;

    /// How many it may make in a day.
    int get_QueriesAvailable() const noexcept;

    // Pinging

    /// Tells `Service::BlogSearchPing` that a blog has changed, and gives whether it accepted. Needs no key.
    [[nodiscard]] bool Ping(const std::string& url, const std::string& blogName) noexcept;

    // Parameters. The texts are sent as they are, without URL-encoding, and a number that is 0 is not sent.

    /// The API key, without which no query is sent.
    std::string get_Key() const noexcept;
    void put_Key(const std::string& key) noexcept;

    /// The kind of result that `CosmosQuery` asks for; "link" at first.
    std::string get_CosmosType() const noexcept;
    void put_CosmosType(const std::string& type) noexcept;

    /// How many results to ask for.
    int get_Limit() const noexcept;
    void put_Limit(int count) noexcept;

    /// The position of the first result to ask for.
    int get_Start() const noexcept;
    void put_Start(int position) noexcept;

    /// The parameter "current" of `CosmosQuery`; not sent when it is empty.
    std::string get_Current() const noexcept;
    void put_Current(const std::string& value) noexcept;

    /// The format that the `Str` queries ask for; "rss" at first. For "xml" they name none.
    std::string get_Format() const noexcept;
    void put_Format(const std::string& format) noexcept;

    /// Whether to ask who has claimed each blog.
    bool get_Claim() const noexcept;
    void put_Claim(bool on) noexcept;

    /// Whether to ask for the links in the excerpts to be highlighted.
    bool get_Highlight() const noexcept;
    void put_Highlight(bool on) noexcept;

    /// The language to which `SearchQuery` is restricted; empty for any.
    std::string get_Language() const noexcept;
    void put_Language(const std::string& code) noexcept;

    /// The size of the excerpts of `TagQuery`.
    int get_ExcerptSize() const noexcept;
    void put_ExcerptSize(int size) noexcept;

    /// The size of its first excerpt.
    int get_TopExcerptSize() const noexcept;
    void put_TopExcerptSize(int size) noexcept;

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
    std::unique_ptr<Zandrel::ClsTechnorati> m_tech;
};

} // namespace Velmora
