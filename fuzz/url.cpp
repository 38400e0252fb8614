// The input is a URL, a line feed and a link. No part of a URL may spill into another, and no link may change the
// host without naming one.

#include "Require.h"
#include "base/StringBuffer.h"
#include "foundation/UriReference.h"
#include "foundation/ZandrelUrl.h"
#include "platform/Ipv6.h"

using namespace Zandrel;

namespace {

constexpr auto npos = std::string_view::npos;

void checkSplitting(const StringBuffer& url) {
    const UrlParts parts = ZandrelUrl::split(url.text());
    // Only an IPv6 literal, in its brackets, holds colons or blanks.
    const bool isLiteral = parts.host.starts_with('[');
    require(parts.host.find_first_of(isLiteral ? "/\\?#@" : "/\\?#@: ") == npos);
    require(parts.badPort.empty() || (parts.port == 80 || parts.port == 443));
    require(parts.path.starts_with('/') && parts.path.find('?') == npos);

    StringBuffer out;
    ZandrelUrl::getDomainOfUrl(url, out);
    require(parts.host.ends_with(out.view()));
    ZandrelUrl::getDomain(url, out);
    ZandrelUrl::normalizeUrl(url.getString(), out, [](const char*, StringBuffer&) { return false; });
    // Without a host, "http:///path" reads as browsers read it, with the path's first segment for its host; and
    // brackets that hold no address are no host that a URL can name.
    const bool isAddress = platform::Ipv6Address::parseBracketed(parts.host).has_value();
    const bool canBeNamed = !parts.host.empty() && (isAddress || parts.host.find_first_of("[]") == npos);
    require(!canBeNamed || ZandrelUrl::split(out.view()).host == parts.host);
}

void checkResolving(const StringBuffer& url, const StringBuffer& link) {
    StringBuffer combined;
    static_cast<void>(ZandrelUrl::combineUrl(url, link, combined));

    const UriReference base = UriReference::parse(url.view());
    const UriReference reference = UriReference::parse(link.view());
    require(reference.toString() == link.view());
    if (!base.authority || reference.scheme || reference.authority || reference.path.empty())
        return;
    const std::string resolved = reference.resolveAgainst(base);
    const UriReference target = UriReference::parse(resolved);
    require(target.authority == base.authority && target.path.find("/../") == npos);
}

void checkEncoding(std::string_view input) {
    StringBuffer text(input);
    ZandrelUrl::urlEncode(text);
    ZandrelUrl::urlDecode(text);
    require(text.view() == input);
    ZandrelUrl::urlDecode(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = asText({data, size});
    const StringBuffer url(input.substr(0, input.find('\n')));
    const StringBuffer link(input.substr(std::min(url.getSize() + 1, size)));
    checkSplitting(url);
    checkResolving(url, link);
    checkEncoding(input);
    return 0;
}
