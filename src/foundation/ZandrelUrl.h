#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Zandrel {

class DataBuffer;
class StringBuffer;

/// What a request needs of a URL. No part holds its separator. Only the login is percent-decoded: the path and the
/// query are sent as they stand.
struct UrlParts {
    std::string scheme;  ///< in lower case; empty when the URL starts with its host
    std::string host;    ///< in lower case; empty when the URL names none. An IPv6 literal keeps its brackets.
    int port = 80;       ///< 443 for https, unless the URL names one
    std::string badPort; ///< what stands after the host's colon when that is not a port from 1 to 65535 in digits
    std::string user;
    std::string password;
    std::string path = "/";
    std::string query;
    bool hasQuery = false; ///< true for "/p?" too, whose query is empty
    std::string fragment;
};

/// Splitting, encoding and resolving URLs. An `out` string is replaced unless the operation says that it appends.
class ZandrelUrl {
public:
    /// Splits any text, as browsers read a URL:
    /// - blanks and control bytes at either end are ignored;
    /// - a scheme is a name and a colon followed by a slash; after "http:" and "https:" any number of slashes leads to
    ///   the host, and without one the URL names none; text without a scheme starts with its host;
    /// - backslashes count as slashes before the query, never in the query or the fragment;
    /// - the fragment starts at the first "#", the query at the first "?" before it;
    /// - the login ends at the last "@" of the authority, and its user at its first ":"; both are percent-decoded.
    ///   A user without a password has an empty one;
    /// - a port is digits, from 1 to 65535; an empty one is the scheme's. Any other text is kept in `badPort`.
    static UrlParts split(std::string_view url);

    /// The URL without the blanks and control bytes at either end, which no URL holds and `split` ignores.
    static std::string_view withoutSurroundingBlanks(std::string_view url);

    /// `split`, into separate buffers. These three fail only for a null URL, and then leave the buffers empty.
    static bool parseUrl(const char* url, StringBuffer& host, int& port, StringBuffer& user, StringBuffer& password,
                         StringBuffer& path, StringBuffer& query, StringBuffer& fragment);
    static bool getHost(const char* url, StringBuffer& out);
    static bool getPath(const char* url, StringBuffer& out);

    static void copyUrl(const char* url, StringBuffer& out);

    /// The URL less its password and the colon before it, whatever the scheme: fit to be logged or stored.
    static std::string withoutPassword(std::string_view url);

    /// Percent-encodes every byte that is not printable ASCII: the control bytes and blanks, which would break a
    /// request line, and the bytes from 128 on, which a request line cannot hold. Escapes already there stay.
    static std::string escapeRequestTarget(std::string_view target);

    /// Resolves `link` against `base` as RFC 3986 does. An http or https link, and any link when the base is empty, is
    /// taken as it is. False, with `out` empty, when a resolved URL would be longer than 1998 bytes.
    [[nodiscard]] static bool combineUrl(const StringBuffer& base, const StringBuffer& link, StringBuffer& out);

    /// Gives the official name of a host, or false.
    using HostLookup = std::function<bool(const char* host, StringBuffer& officialName)>;

    /// A form in which URLs of one page compare equal: no user, password, fragment, usual port or index page, and the
    /// host's official name where the host ends with it. The form without `lookUp` asks the system's resolver, and is
    /// defined with the sockets.
    static void normalizeUrl(const char* url, StringBuffer& out, const HostLookup& lookUp);
    static void normalizeUrl(const char* url, StringBuffer& out);

    // Host names

    /// The part of a host name that somebody registered, by a few fixed rules. Cookie files are named after it.
    static void getDomain(const StringBuffer& host, StringBuffer& out);
    static void getDomainOfUrl(const StringBuffer& url, StringBuffer& out);

    /// Puts "www." before a host of exactly two labels, and tells whether it did.
    static bool addWwwPrefix(StringBuffer& host);

    /// Whether a label, or a host's last label, is in our fixed list of top-level domains, which is in lower case.
    static bool isKnownTld(const char* label);
    static bool hasKnownTld(const char* host);

    static bool hasNoLetters(const char* text);

    // Form encoding

    /// Appends letters and digits as they are, a blank as `+`, and every other byte as an escape.
    static void urlEncodeBytes(const DataBuffer& bytes, StringBuffer& out);
    static std::string urlEncoded(std::string_view bytes);
    static void urlEncode(StringBuffer& text);
    static void urlEncodeTwice(StringBuffer& text);

    /// Appends the decoded bytes. A malformed escape is copied.
    static void urlDecodeBytes(const char* text, DataBuffer& out);
    static void urlDecode(StringBuffer& text);

    /// A script element that writes `<a href="url">text</a>` from character codes, spelt differently on each call.
    /// `text` and `url` are markup: they are not escaped.
    static void renderScriptLink(const char* text, const char* url, StringBuffer& out);
};

} // namespace Zandrel
