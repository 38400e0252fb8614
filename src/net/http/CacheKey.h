#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

class HttpUrl;

/// What both caches file a response under: the caller's URL text, unchanged, and the cookies that its request
/// carried. A page fetched with one session's cookies thus answers only a request that carries the same cookies, never
/// one of another session or one without any; a request without cookies keeps the URL alone as its key.
///
/// The cookies enter only as a SHA-256 digest, so that no cache file holds them.
class CacheKey {
public:
    /// `cookies` as `RequestHead::cookiesCarried` gives them. The URL is borrowed.
    CacheKey(const HttpUrl& url, std::string_view cookies);

    const HttpUrl& url() const { return m_url; }

    /// The key that the caches hash and store.
    const std::string& text() const { return m_text; }

private:
    const HttpUrl& m_url;
    std::string m_text;
};

} // namespace Zandrel
