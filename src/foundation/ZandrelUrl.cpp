#include "foundation/ZandrelUrl.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/Numbers.h"
#include "base/StringBuffer.h"
#include "charset/UnicodeForms.h"
#include "foundation/HostName.h"
#include "foundation/UriReference.h"
#include "platform/Ipv6.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kMaxPort = 65535;
constexpr std::size_t kMaxPortDigits = 5;
constexpr std::size_t kMaxCombinedSize = 1998;
constexpr unsigned char kDelete = 0x7F;

struct Scheme {
    std::string_view name;
    int port = kHttpPort;
    bool hasDriveLetters = false;
};

constexpr Scheme kKnownSchemes[] = {{"http"}, {"https", kHttpsPort}, {"file", kHttpPort, true}, {"ftp"}};

Scheme rulesOf(std::string_view name) {
    for (const Scheme& scheme : kKnownSchemes) {
        if (scheme.name == name)
            return scheme;
    }
    return {};
}

/// Where the authority starts, and how the scheme reads it.
struct SchemeMark {
    std::string name;       ///< in lower case; empty when the URL starts with its host
    std::size_t length = 0; ///< of the scheme, its colon and the slashes before the authority
    Scheme rules;
    bool hasAuthority = true;
};

/// "http:/host" and "http:///host" lead to the host, as in browsers and curl; "http:host" names none, as curl and
/// urlsplit read it. Another scheme needs a slash after its colon, so that "localhost:8080/feed" still starts with
/// its host.
SchemeMark schemeOf(std::string_view url) {
    const std::optional<std::string_view> scheme = UriReference::parse(url).scheme;
    if (!scheme)
        return {};
    const std::string name = ascii::lowerCased(*scheme);
    SchemeMark mark{name, scheme->size() + 1, rulesOf(name)};
    const std::string_view rest = url.substr(mark.length);
    if (name == "http" || name == "https") {
        const std::size_t slashes = std::min(rest.find_first_not_of('/'), rest.size());
        mark.length += slashes;
        mark.hasAuthority = slashes > 0;
    } else if (!rest.starts_with('/'))
        return {};
    else if (mark.rules.hasDriveLetters && rest.starts_with("///"))
        mark.length += 3; // "file:///c:/dir" names a drive where other URLs name a host
    else if (rest.starts_with("//"))
        mark.length += 2;
    return mark;
}

/// Cuts `text` at the separator at `position`, unless that is `npos`, and gives what followed it.
std::string_view cutAt(std::string_view& text, std::size_t position) {
    const std::string_view tail = position == npos ? "" : text.substr(position + 1);
    text = text.substr(0, position);
    return tail;
}

/// Decodes each escape of two hexadecimal digits, and, in form data, a plus sign as a blank. Anything else, a
/// malformed escape included, is copied.
std::string percentDecoded(std::string_view text, bool plusIsBlank) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int escaped = text[at] == '%' ? ascii::hexPairValue(text.substr(at + 1)) : -1;
        if (escaped >= 0) {
            out += static_cast<char>(escaped);
            at += 2;
        } else {
            out += plusIsBlank && text[at] == '+' ? ' ' : text[at];
        }
    }
    return out;
}

/// Escapes are the only way to put an at sign, a colon or a slash in a login.
void readUserInfo(std::string_view userInfo, UrlParts& parts) {
    parts.password = percentDecoded(cutAt(userInfo, userInfo.find(':')), false);
    parts.user = percentDecoded(userInfo, false);
}

/// Folding the Latin-1 letters of an ANSI name would destroy a name in UTF-8.
std::string lowerCasedHost(std::string_view host) {
    if (isValidUtf8(host))
        return ascii::lowerCased(host);
    StringBuffer ansi(host);
    ansi.toLowerCase();
    return ansi.detachBuffer();
}

/// In brackets, and in the one form that a Host field and a certificate check expect.
std::string hostOfLiteral(std::string_view literal) {
    const std::optional<platform::Ipv6Address> address = platform::Ipv6Address::parseBracketed(literal);
    return address ? address->bracketed() : ascii::lowerCased(literal);
}

void readPort(std::string_view text, UrlParts& parts) {
    if (text.empty())
        return;
    const bool isDigits = std::all_of(text.begin(), text.end(), ascii::isDigit);
    const std::size_t firstSignificant = text.find_first_not_of('0');
    const bool fits = isDigits && firstSignificant != npos && text.size() - firstSignificant <= kMaxPortDigits;
    if (fits && leadingInt(text) <= kMaxPort)
        parts.port = leadingInt(text);
    else
        parts.badPort = text;
}

void readHostAndPort(std::string_view authority, const Scheme& scheme, UrlParts& parts) {
    // The colons of an IPv6 literal are inside its brackets.
    if (authority.starts_with('[')) {
        const std::string_view literal = authority.substr(0, std::min(authority.find(']'), authority.size() - 1) + 1);
        parts.host = hostOfLiteral(literal);
        const std::string_view rest = authority.substr(literal.size());
        if (rest.starts_with(':'))
            readPort(rest.substr(1), parts);
        else
            parts.badPort = rest;
        return;
    }
    const std::size_t colon = authority.find(':');
    if (scheme.hasDriveLetters && colon == 1)
        return;
    readPort(cutAt(authority, colon), parts);
    parts.host = lowerCasedHost(hostname::cleaned(authority));
}

void readAuthority(std::string_view authority, const Scheme& scheme, UrlParts& parts) {
    // A password may hold an at sign, and a host cannot.
    if (const std::size_t atSign = authority.rfind('@'); atSign != npos) {
        readUserInfo(authority.substr(0, atSign), parts);
        authority.remove_prefix(atSign + 1);
    }
    readHostAndPort(authority, scheme, parts);
}

void readPathOnwards(std::string_view rest, UrlParts& parts) {
    parts.fragment = cutAt(rest, rest.find('#'));
    const std::size_t questionMark = rest.find('?');
    parts.hasQuery = questionMark != npos;
    parts.query = cutAt(rest, questionMark);
    if (rest.starts_with('/'))
        parts.path = rest;
}

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// Printable ASCII is all that a request line may hold.
bool isPrintableAscii(char c) {
    return !isBlankOrControl(c) && static_cast<unsigned char>(c) < kDelete;
}

std::string_view withoutLeadingBlanks(std::string_view url) {
    while (!url.empty() && isBlankOrControl(url.front()))
        url.remove_prefix(1);
    return url;
}

/// A backslash in the query or the fragment is data.
std::string withForwardSlashes(std::string_view url) {
    std::string text(url);
    const std::size_t end = std::min(text.find_first_of("?#"), text.size());
    std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\\', '/');
    return text;
}

std::string_view authorityAtStartOf(std::string_view text) {
    return text.substr(0, text.find_first_of("/?#"));
}

/// The URL from its authority on. Unlike `split`, this sees past any scheme ("feed://", "feed:https://") or a bare
/// "//".
std::string_view afterAnyScheme(std::string_view url) {
    if (const SchemeMark scheme = schemeOf(url); !scheme.name.empty())
        return url.substr(scheme.length);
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

} // namespace

// No URL starts or ends with blanks or control bytes, and one that was copied or typed often does.
std::string_view ZandrelUrl::withoutSurroundingBlanks(std::string_view url) {
    url = withoutLeadingBlanks(url);
    while (!url.empty() && isBlankOrControl(url.back()))
        url.remove_suffix(1);
    return url;
}

UrlParts ZandrelUrl::split(std::string_view url) {
    const std::string text = withForwardSlashes(withoutSurroundingBlanks(url));
    const SchemeMark scheme = schemeOf(text);
    const std::string_view rest = std::string_view(text).substr(scheme.length);
    const std::string_view authority = scheme.hasAuthority ? authorityAtStartOf(rest) : "";

    UrlParts parts;
    parts.scheme = scheme.name;
    parts.port = scheme.rules.port;
    readAuthority(authority, scheme.rules, parts);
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
    // Blanks in front, which a request ignores, must not hide a password.
    const std::string text = withForwardSlashes(url);
    const std::string_view rest = afterAnyScheme(withoutLeadingBlanks(text));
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
        if (isPrintableAscii(c))
            escaped += c;
        else
            ascii::appendHexEscape(escaped, '%', c);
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

    out.setString(ascii::startsWithNoCase(withoutSurroundingBlanks(viewOf(url)), "https") ? "https://" : "http://");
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
    out.append(percentDecoded(viewOf(text), true));
}

void ZandrelUrl::urlDecode(StringBuffer& text) {
    text.setString(percentDecoded(text.text(), true));
}

} // namespace Zandrel
