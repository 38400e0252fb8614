#include "xml/html/Html.h"

#include "base/HashMap.h"
#include "base/References.h"
#include "foundation/ZandrelUrl.h"
#include "xml/html/HtmlHelp.h"
#include "xml/html/HtmlScanning.h"

#include <optional>

namespace Zandrel {
namespace {

using namespace html;

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHref = "href=\"";

/// What ends a link that stands in running text.
constexpr std::string_view kBareLinkEnds = "\"'<>)] \t\n\r,;/+";

/// The `href` attribute of a cleaned tag. A longer name, or such text in the value of another, does not count.
std::string_view hrefAttribute(std::string_view tag) {
    for (std::size_t equals = tag.find('='); equals != npos && equals + 1 < tag.size(); equals = tag.find('=')) {
        const char quote = tag[equals + 1];
        const std::size_t last = isQuote(quote) ? std::min(tag.find(quote, equals + 2), tag.size()) : equals;
        const std::string_view attribute = take(tag, last + 1);
        if (ascii::endsWithNoCase(attribute.substr(0, equals), " href"))
            return attribute;
    }
    return {};
}

/// The start of a double-quoted URL, without its user information and up to the first of `ends`.
std::string_view quotedHost(std::string_view text, std::string_view ends) {
    std::string_view url = before(text, "\">");
    skipPast(url, "@");
    return before(url, ends);
}

void addLink(std::string_view prefix, std::string_view value, ExtPtrArray<StringBuffer>& out) {
    StringBuffer link(value);
    Html::decodeUrlEscapes(link);
    if (link.containsChar('.'))
        out.emplace(prefix).appendSb(link);
}

void collectHttpLinks(std::string_view page, ExtPtrArray<StringBuffer>& out) {
    for (std::string_view rest = page; skipPast(rest, kHttp);) {
        const bool isQuoted = page.substr(0, page.size() - rest.size() - kHttp.size()).ends_with('"');
        addLink(kHttp, isQuoted ? quotedHost(rest, "/+?&%)\\") : before(rest, kBareLinkEnds), out);
    }
}

void collectHrefLinks(std::string_view page, ExtPtrArray<StringBuffer>& out) {
    while (skipPast(page, kHref)) {
        if (ascii::startsWithNoCase(page, kHttp))
            page.remove_prefix(kHttp.size());
        addLink(kHttp, quotedHost(page, "/?&+%\\"), out);
    }
}

void collectMailLinks(std::string_view page, ExtPtrArray<StringBuffer>& out) {
    while (skipPast(page, "mailto:"))
        addLink({}, take(page, page.find_first_of(kBareLinkEnds)), out);
}

/// The page with `rewrite(construct)` for everything from a `start` through the next `>`, or to the end.
template <typename Rewrite>
std::string rewritten(std::string_view page, std::string_view start, Rewrite rewrite) {
    std::string result;
    while (!page.empty()) {
        result += take(page, ascii::findNoCase(page, start));
        result += rewrite(take(page, std::min(page.find('>'), page.size()) + 1));
    }
    return result;
}

std::string without(std::string_view page, std::string_view start) {
    return rewritten(page, start, [](std::string_view) { return std::string_view(); });
}

/// Replaces the marked region of the name with `text`, or without a text removes it with its markers.
void replaceRegion(StringBuffer& page, std::string_view name, std::optional<std::string_view> text) {
    const std::string opening = std::string("<!--").append(name).append(" -->");
    const std::string closing = std::string("<!--/").append(name).append(" -->");
    const std::size_t start = page.view().find(opening);
    const std::size_t end = start == npos ? npos : page.view().find(closing, start + opening.size());
    if (end == npos)
        return;
    const std::string replacement = text ? opening + std::string(*text) + closing : std::string();
    page.setString(page.detachBuffer().replace(start, end + closing.size() - start, replacement));
}

/// These append the character of the escape that `text` begins with and give the escape's size, or 0 for none.
std::size_t decodePercentEscape(std::string_view text, std::string& out) {
    const int byte = ascii::hexPairValue(text.substr(1));
    if (byte < 0 || byte >= 0x80)
        return 0;
    out.push_back(static_cast<char>(byte));
    return 3;
}

std::size_t decodeReference(std::string_view text, std::string& out) {
    const references::Number number = references::numberAt(text, 10);
    if (!number.isCharacter())
        return 0;
    utf8::append(out, number.value);
    const bool dropsNext = !number.terminated && ascii::is7bit(text.substr(number.size, 1));
    return dropsNext ? number.size + 1 : number.size;
}

} // namespace

void Html::findAllTags(const char* name, bool clean, ExtPtrArray<StringBuffer>& out) {
    const std::string start = '<' + ascii::lowerCased(viewOf(name)) + ' ';
    std::string capitals = start;
    std::transform(start.begin(), start.end(), capitals.begin(), ascii::toUpper);
    m_page.replaceAll(capitals.c_str(), start.c_str());

    for (std::string_view rest = m_page.view(); skipTo(rest, start);) {
        const std::string_view tag = take(rest, findTagEnd(rest));
        if (clean)
            HtmlHelp::cleanTag(tag, out.emplace());
        else
            out.emplace(tag);
    }
}

void Html::getHrefs(ExtPtrArray<StringBuffer>& out) {
    ExtPtrArray<StringBuffer> anchors;
    findAllTags("a", true, anchors);
    for (const auto& anchor : anchors) {
        StringBuffer href;
        HtmlHelp::getTagAttribute(hrefAttribute(anchor->view()), "href", href);
        if (!href.empty())
            out.emplace(std::move(href));
    }
}

void Html::collectLinks(ExtPtrArray<StringBuffer>& out) const {
    collectHttpLinks(m_page.view(), out);
    collectHrefLinks(m_page.view(), out);
    collectMailLinks(m_page.view(), out);
}

void Html::getLinkHosts(HashMap<>& out) const {
    ExtPtrArray<StringBuffer> links;
    collectLinks(links);
    for (const auto& link : links) {
        StringBuffer host;
        if (ZandrelUrl::getHost(link->getString(), host) && !out.containsStr(host.getString()))
            out.addKey(host.getString());
    }
}

void Html::getHrefDomains(ExtPtrArray<StringBuffer>& out) const {
    for (std::string_view rest = m_page.view(); skipPast(rest, kHref);) {
        const std::string_view domain = quotedHost(rest, "?&+%\\");
        if (!domain.empty())
            out.emplace(domain);
    }
}

void Html::getPlainText(StringBuffer& out) const {
    out.setString(without(m_page.view(), "<"));
}

void Html::setMarkedRegion(const char* name, const char* text) {
    replaceRegion(m_page, viewOf(name), viewOf(text));
}

void Html::removeMarkedRegion(const char* name) {
    replaceRegion(m_page, viewOf(name), std::nullopt);
}

void Html::removeComments() {
    m_page.setString(without(m_page.view(), "<!"));
}

void Html::decodeAnchorTags() {
    removeComments();
    m_page.setString(rewritten(m_page.view(), "<a ", [](std::string_view tag) {
        StringBuffer text(tag);
        decodeUrlEscapes(text);
        return text.detachBuffer();
    }));
}

void Html::decodeUrlEscapes(StringBuffer& text) {
    std::string decoded;
    for (std::string_view rest = text.view(); !rest.empty();) {
        const std::size_t size = rest.front() == '%'   ? decodePercentEscape(rest, decoded)
                                 : rest.front() == '&' ? decodeReference(rest, decoded)
                                                       : 0;
        if (size == 0)
            decoded += take(rest, 1);
        else
            take(rest, size);
    }
    text.setString(std::move(decoded));
}

} // namespace Zandrel
