#include "net/http/CacheKey.h"

#include "base/Ascii.h"
#include "crypto/digest/Sha.h"
#include "net/http/HttpUrl.h"

namespace Zandrel {

namespace {

/// It begins with a control byte, which a URL holds only escaped, so that the key of a request with cookies does not
/// read as a URL.
constexpr std::string_view kCookiesMark = "\037cookies=";

} // namespace

CacheKey::CacheKey(const HttpUrl& url, std::string_view cookies) : m_url(url), m_text(url.text()) {
    if (cookies.empty())
        return;
    const Sha256::Digest digest = Sha256::of(asBytes(cookies));
    m_text.append(kCookiesMark).append(ascii::toHex(asText(digest), ascii::kLowerHexDigits));
}

} // namespace Zandrel
