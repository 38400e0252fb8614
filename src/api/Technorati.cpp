#include "api/Boundary.h"
#include "clients/search/ClsTechnorati.h"
#include "xml/ClsXml.h"

#include <velmora/Technorati.h>

namespace Velmora {

using namespace Zandrel;

namespace {

template <typename Query, typename... Text>
std::optional<Rss> asRss(const std::unique_ptr<ClsTechnorati>& core, Query query, const Text&... argument) noexcept {
    auto reply = withCore(core, [&](ClsTechnorati& client) {
        client.rssRequest = true;
        client.rawRequest = false;
        auto document = (client.*query)(toX(argument)...);
        client.rssRequest = false; // so that the core's own callers get the format that they set
        return document;
    });
    return Adoption::ifAny<Rss>(std::move(reply));
}

template <typename Query, typename... Text>
std::optional<std::string> asRawText(const std::unique_ptr<ClsTechnorati>& core, Query query,
                                     const Text&... argument) noexcept {
    return withCore(core, [&](ClsTechnorati& client) {
        client.rssRequest = false;
        client.rawRequest = true;
        (client.*query)(toX(argument)...);
        return client.succeeded ? std::optional(toText(client.rawReply)) : std::nullopt;
    });
}

} // namespace

Technorati::Technorati() noexcept : m_tech(makeCore<ClsTechnorati>()) {}

Technorati::Technorati(Technorati&& other) noexcept = default;
Technorati& Technorati::operator=(Technorati&& other) noexcept = default;
Technorati::~Technorati() = default;

std::optional<Rss> Technorati::CosmosQuery(const std::string& url) noexcept {
    return asRss(m_tech, &ClsTechnorati::CosmosQuery, url);
}

std::optional<std::string> Technorati::CosmosQueryStr(const std::string& url) noexcept {
    return asRawText(m_tech, &ClsTechnorati::CosmosQuery, url);
}

std::optional<Rss> Technorati::SearchQuery(const std::string& query) noexcept {
    return asRss(m_tech, &ClsTechnorati::SearchQuery, query);
}

std::optional<std::string> Technorati::SearchQueryStr(const std::string& query) noexcept {
    return asRawText(m_tech, &ClsTechnorati::SearchQuery, query);
}

std::optional<Rss> Technorati::OutboundQuery(const std::string& url) noexcept {
    return asRss(m_tech, &ClsTechnorati::OutboundQuery, url);
}

std::optional<std::string> Technorati::OutboundQueryStr(const std::string& url) noexcept {
    return asRawText(m_tech, &ClsTechnorati::OutboundQuery, url);
}

std::optional<Rss> Technorati::BlogInfoQuery(const std::string& url) noexcept {
    return asRss(m_tech, &ClsTechnorati::BlogInfoQuery, url);
}

std::optional<std::string> Technorati::BlogInfoQueryStr(const std::string& url) noexcept {
    return asRawText(m_tech, &ClsTechnorati::BlogInfoQuery, url);
}

std::optional<Rss> Technorati::GetInfoQuery(const std::string& username) noexcept {
    return asRss(m_tech, &ClsTechnorati::GetInfoQuery, username);
}

std::optional<std::string> Technorati::GetInfoQueryStr(const std::string& username) noexcept {
    return asRawText(m_tech, &ClsTechnorati::GetInfoQuery, username);
}

std::optional<Rss> Technorati::TagQuery(const std::string& tag) noexcept {
    return asRss(m_tech, &ClsTechnorati::TagQuery, tag);
}

std::optional<std::string> Technorati::TagQueryStr(const std::string& tag) noexcept {
    return asRawText(m_tech, &ClsTechnorati::TagQuery, tag);
}

std::optional<Rss> Technorati::TopTags() noexcept {
    return asRss(m_tech, &ClsTechnorati::TopTags);
}

std::optional<std::string> Technorati::TopTagsStr() noexcept {
    return asRawText(m_tech, &ClsTechnorati::TopTags);
}

std::optional<Rss> Technorati::BlogPostTags(const std::string& url) noexcept {
    return asRss(m_tech, &ClsTechnorati::BlogPostTags, url);
}

std::optional<std::string> Technorati::BlogPostTagsStr(const std::string& url) noexcept {
    return asRawText(m_tech, &ClsTechnorati::BlogPostTags, url);
}

std::string Technorati::get_RawQueryResponse() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.rawReply); });
}

bool Technorati::KeyInfo() noexcept {
    return withCore(m_tech, [](ClsTechnorati& client) { return client.KeyInfo(); });
}

int Technorati::get_QueriesUsedToday() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.queriesUsedToday; });
}

int Technorati::get_QueriesAvailable() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.queriesAvailable; });
}

bool Technorati::Ping(const std::string& url, const std::string& blogName) noexcept {
    return withCore(m_tech, [&](ClsTechnorati& client) { return client.Ping(toX(url), toX(blogName)); });
}

std::string Technorati::get_Key() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.key); });
}

void Technorati::put_Key(const std::string& key) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.key = toX(key); });
}

std::string Technorati::get_CosmosType() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.cosmosType); });
}

void Technorati::put_CosmosType(const std::string& type) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.cosmosType = toX(type); });
}

int Technorati::get_Limit() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.limit; });
}

void Technorati::put_Limit(int count) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.limit = count; });
}

int Technorati::get_Start() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.start; });
}

void Technorati::put_Start(int position) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.start = position; });
}

std::string Technorati::get_Current() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.current); });
}

void Technorati::put_Current(const std::string& value) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.current = toX(value); });
}

std::string Technorati::get_Format() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.format); });
}

void Technorati::put_Format(const std::string& format) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.format = toX(format); });
}

bool Technorati::get_Claim() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.claim; });
}

void Technorati::put_Claim(bool on) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.claim = on; });
}

bool Technorati::get_Highlight() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.highlight; });
}

void Technorati::put_Highlight(bool on) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.highlight = on; });
}

std::string Technorati::get_Language() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return toText(client.language); });
}

void Technorati::put_Language(const std::string& code) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.language = toX(code); });
}

int Technorati::get_ExcerptSize() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.excerptSize; });
}

void Technorati::put_ExcerptSize(int size) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.excerptSize = size; });
}

int Technorati::get_TopExcerptSize() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.topExcerptSize; });
}

void Technorati::put_TopExcerptSize(int size) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.topExcerptSize = size; });
}

int Technorati::get_ConnectTimeout() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.get_ConnectTimeout(); });
}

void Technorati::put_ConnectTimeout(int seconds) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.put_ConnectTimeout(seconds); });
}

int Technorati::get_ReadTimeout() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.get_ReadTimeout(); });
}

void Technorati::put_ReadTimeout(int seconds) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.put_ReadTimeout(seconds); });
}

std::string Technorati::get_ProxyDomain() const noexcept {
    return textFrom(m_tech, [](const ClsTechnorati& client, XString& out) { client.get_ProxyDomain(out); });
}

void Technorati::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.put_ProxyDomain(toX(host)); });
}

int Technorati::get_ProxyPort() const noexcept {
    return withCore(m_tech, [](const ClsTechnorati& client) { return client.get_ProxyPort(); });
}

void Technorati::put_ProxyPort(int port) noexcept {
    withCore(m_tech, [&](ClsTechnorati& client) { client.put_ProxyPort(port); });
}

} // namespace Velmora
