#include "foundation/ZandrelUrl.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/Numbers.h"
#include "base/StringBuffer.h"
#include "charset/UnicodeForms.h"
#include "foundation/HostName.h"
#include "foundation/UriReference.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr std::size_t kMaxCombinedSize = 1998;

struct Scheme {
    std::string_view prefix;
    int port = kHttpPort;
    bool hasDriveLetters = false;
};

constexpr Scheme kSchemes[] = {{"http://"}, {"https://", kHttpsPort}, {"file:///", kHttpPort, true}, {"ftp://"}};

Scheme schemeOf(std::string_view url) {
    for (const Scheme& scheme : kSchemes) {
        if (ascii::startsWithNoCase(url, scheme.prefix))
            return scheme;
    }
    return {};
}

/// Cuts `text` at the separator at `position`, unless that is `npos`, and gives what followed it.
std::string_view cutAt(std::string_view& text, std::size_t position) {
    const std::string_view tail = position == npos ? "" : text.substr(position + 1);
    text = text.substr(0, position);
    return tail;
}

bool startsWithNumber(std::string_view text) {
    text = ascii::trimLeft(text);
    if (text.starts_with('+') || text.starts_with('-'))
        text.remove_prefix(1);
    return !text.empty() && ascii::isDigit(text.front());
}

void readUserInfo(std::string_view userInfo, UrlParts& parts) {
    const std::size_t colon = userInfo.find(':');
    if (colon == npos)
        return;
    parts.password = cutAt(userInfo, colon);
    parts.user = userInfo;
}

/// Folding the Latin-1 letters of an ANSI name would destroy a name in UTF-8.
std::string lowerCasedHost(std::string_view host) {
    if (isValidUtf8(host))
        return ascii::lowerCased(host);
    StringBuffer ansi(host);
    ansi.toLowerCase();
    return ansi.detachBuffer();
}

void readAuthority(std::string_view authority, const Scheme& scheme, UrlParts& parts) {
    // A password may hold an at sign, and a host cannot.
    if (const std::size_t atSign = authority.rfind('@'); atSign != npos) {
        readUserInfo(authority.substr(0, atSign), parts);
        authority.remove_prefix(atSign + 1);
    }
    const std::size_t colon = authority.find(':');
    if (scheme.hasDriveLetters && colon == 1)
        return;
    if (const std::string_view port = cutAt(authority, colon); startsWithNumber(port))
        parts.port = leadingInt(port);

    parts.host = lowerCasedHost(hostname::cleaned(authority));
}

void readPathOnwards(std::string_view rest, UrlParts& parts) {
    parts.fragment = cutAt(rest, rest.rfind('#'));
    parts.query = cutAt(rest, rest.find('?'));
    if (rest.starts_with('/'))
        parts.path = rest;
}

std::string withForwardSlashes(std::string_view url) {
    std::string text(url);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string_view authorityAtStartOf(std::string_view text) {
    return text.substr(0, text.find_first_of("/?#"));
}

/// The URL from its authority on. Unlike `split`, this sees past any scheme ("feed://", "feed:https://") or a bare
/// "//".
std::string_view afterAnyScheme(std::string_view url) {
    if (const Scheme scheme = schemeOf(url); !scheme.prefix.empty())
        return url.substr(scheme.prefix.size());
    const std::string_view name = url.substr(0, url.find_first_of("/?#@"));
    const bool isScheme = (name.empty() || name.ends_with(':')) && url.substr(name.size()).starts_with("//");
    return isScheme ? url.substr(name.size() + 2) : url;
}

/// A null URL has no path, not even "/".
UrlParts splitNullable(const char* url) {
    UrlParts parts = ZandrelUrl::split(viewOf(url));
    if (!url)
        parts.path.clear();
    return parts;
}

/// As everywhere in this class, a base such as "example.com/blog/" starts with its host.
std::string resolve(std::string_view base, std::string_view link) {
    const UriReference reference = UriReference::parse(link);
    const UriReference parsedBase = UriReference::parse(base);
    if (reference.scheme || parsedBase.authority || base.starts_with('/'))
        return reference.resolveAgainst(parsedBase);
    const std::string hostMark = "//";
    return reference.resolveAgainst(UriReference::parse(hostMark + std::string(base))).substr(hostMark.size());
}

std::string formDecoded(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int escaped = text[at] == '%' ? ascii::hexPairValue(text.substr(at + 1)) : -1;
        if (escaped >= 0) {
            out += static_cast<char>(escaped);
            at += 2;
        } else {
            out += text[at] == '+' ? ' ' : text[at];
        }
    }
    return out;
}

} // namespace

UrlParts ZandrelUrl::split(std::string_view url) {
    const std::string text = withForwardSlashes(url);
    const Scheme scheme = schemeOf(text);
    const std::string_view rest = std::string_view(text).substr(scheme.prefix.size());
    const std::string_view authority = authorityAtStartOf(rest);

    UrlParts parts;
    parts.port = scheme.port;
    readAuthority(authority, scheme, parts);
    readPathOnwards(rest.substr(authority.size()), parts);
    return parts;
}

bool ZandrelUrl::parseUrl(const char* url, StringBuffer& host, int& port, StringBuffer& user, StringBuffer& password,
                          StringBuffer& path, StringBuffer& query, StringBuffer& fragment) {
    const UrlParts parts = splitNullable(url);
    host.setString(parts.host);
    port = parts.port;
    user.setString(parts.user);
    password.setString(parts.password);
    path.setString(parts.path);
    query.setString(parts.query);
    fragment.setString(parts.fragment);
    return url != nullptr;
}

bool ZandrelUrl::getHost(const char* url, StringBuffer& out) {
    out.setString(splitNullable(url).host);
    return url != nullptr;
}

bool ZandrelUrl::getPath(const char* url, StringBuffer& out) {
    out.setString(splitNullable(url).path);
    return url != nullptr;
}

void ZandrelUrl::copyUrl(const char* url, StringBuffer& out) {
    out.setString(url);
}

std::string ZandrelUrl::withoutPassword(std::string_view url) {
    // White space in front, which some callers trim only later, must not hide a password.
    const std::string text = withForwardSlashes(url);
    const std::string_view rest = afterAnyScheme(ascii::trimLeft(text));
    const std::string_view authority = authorityAtStartOf(rest);
    const std::size_t colon = authority.find(':');
    const std::size_t atSign = authority.rfind('@');

    std::string result(url);
    if (atSign != npos && colon < atSign)
        result.erase(url.size() - rest.size() + colon, atSign - colon);
    return result;
}

std::string ZandrelUrl::escapeRequestTarget(std::string_view target) {
    std::string escaped;
    escaped.reserve(target.size());
    for (const char c : target) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F')
            ascii::appendHexEscape(escaped, '%', c);
        else
            escaped += c;
    }
    return escaped;
}

bool ZandrelUrl::combineUrl(const StringBuffer& base, const StringBuffer& link, StringBuffer& out) {
    if (base.empty() || ascii::startsWithNoCase(link.view(), "http:") ||
        ascii::startsWithNoCase(link.view(), "https:")) {
        out.setString(link.view());
        return true;
    }
    out.setString(resolve(ascii::trim(base.text()), ascii::trim(link.text())));
    if (out.getSize() <= kMaxCombinedSize)
        return true;
    out.clear();
    return false;
}

void ZandrelUrl::normalizeUrl(const char* url, StringBuffer& out, const HostLookup& lookUp) {
    UrlParts parts = splitNullable(url);
    if (ascii::startsWithNoCase(parts.path, "/default.") || ascii::startsWithNoCase(parts.path, "/index."))
        parts.path = "/";
    StringBuffer officialName;
    if (lookUp(parts.host.c_str(), officialName) && !officialName.empty() && parts.host.ends_with(officialName.view()))
        parts.host = officialName.view();

    out.setString(ascii::startsWithNoCase(viewOf(url), "https") ? "https://" : "http://");
    out.append(parts.host);
    if (parts.port != kHttpPort && parts.port != kHttpsPort)
        out.append(":" + std::to_string(parts.port));
    out.append(parts.path);
    if (!parts.query.empty())
        out.append("?" + parts.query);
}

void ZandrelUrl::getDomain(const StringBuffer& host, StringBuffer& out) {
    out.setString(hostname::registrableDomain(hostname::cleaned(host.text())));
}

void ZandrelUrl::getDomainOfUrl(const StringBuffer& url, StringBuffer& out) {
    out.setString(hostname::registrableDomain(split(url.text()).host));
}

bool ZandrelUrl::addWwwPrefix(StringBuffer& host) {
    if (host.countChar('.') != 1)
        return false;
    host.prepend("www.");
    return true;
}

bool ZandrelUrl::isKnownTld(const char* label) {
    return hostname::isTopLevelDomain(viewOf(label));
}

bool ZandrelUrl::hasKnownTld(const char* host) {
    const std::size_t dot = viewOf(host).rfind('.');
    return dot != npos && isKnownTld(host + dot + 1);
}

bool ZandrelUrl::hasNoLetters(const char* text) {
    const std::string_view view = viewOf(text);
    return std::none_of(view.begin(), view.end(), ascii::isLetter);
}

void ZandrelUrl::urlEncodeBytes(const DataBuffer& bytes, StringBuffer& out) {
    out.append(urlEncoded(bytes.text()));
}

std::string ZandrelUrl::urlEncoded(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (ascii::isLetterOrDigit(c))
            out += c;
        else if (c == ' ')
            out += '+';
        else
            ascii::appendHexEscape(out, '%', c);
    }
    return out;
}

void ZandrelUrl::urlEncode(StringBuffer& text) {
    text.setString(urlEncoded(text.view()));
}

void ZandrelUrl::urlEncodeTwice(StringBuffer& text) {
    text.setString(urlEncoded(urlEncoded(text.view())));
}

void ZandrelUrl::urlDecodeBytes(const char* text, DataBuffer& out) {
    out.append(formDecoded(viewOf(text)));
}

void ZandrelUrl::urlDecode(StringBuffer& text) {
    text.setString(formDecoded(text.text()));
}

} // namespace Zandrel
