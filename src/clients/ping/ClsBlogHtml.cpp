#include "clients/ping/ClsBlogHtml.h"

#include "base/Ascii.h"
#include "clients/ClientHttp.h"
#include "foundation/ZandrelUrl.h"
#include "xml/ClsXml.h"
#include "xml/html/ClsHtmlToXml.h"

#include <optional>
#include <tuple>

namespace Zandrel {

namespace {

std::optional<std::string_view> textBeforeBody(std::string_view page) {
    for (const std::string_view tag : {"<body>", "<body ", "<body\t"}) {
        if (const std::size_t at = ascii::findNoCase(page, tag); at != std::string_view::npos)
            return page.substr(0, at);
    }
    return std::nullopt;
}

/// The head of a page, as a tree.
class PageHead {
public:
    PageHead(const XString& url, std::string_view html) : m_url(url.getUtf8Sb()) {
        ClsHtmlToXml converter;
        converter.put_Html(std::string(html).append("</html>").c_str());
        XString xml;
        converter.ToXml(xml);
        std::ignore = m_tree.LoadXmlX(xml);
    }

    bool hasLink(const char* key, const char* value) const { return find("link", key, value) != nullptr; }

    /// The attribute `wanted` of the first `tag` whose attribute `key` has the `value`.
    XString attribute(const char* tag, const char* key, const char* value, const char* wanted) const {
        StringBuffer text;
        if (const auto element = find(tag, key, value))
            element->GetAttrValueSb(wanted, text);
        return XString::fromUtf8(text.view());
    }

    XString linkUrl(const char* key, const char* value) const {
        const XString href = attribute("link", key, value, "href");
        StringBuffer url;
        if (href.empty() || !ZandrelUrl::combineUrl(m_url, href.getUtf8Sb(), url))
            return {};
        return XString::fromUtf8(url.view());
    }

    XString title() const {
        const auto element = m_tree.SearchForTag(nullptr, "title");
        return XString::fromUtf8(element ? element->GetChildContentByIndex(0) : nullptr);
    }

private:
    std::unique_ptr<ClsXml> find(const char* tag, const char* key, const char* value) const {
        return m_tree.SearchForAttribute(nullptr, tag, key, value);
    }

    StringBuffer m_url;
    ClsXml m_tree;
};

} // namespace

bool ClsBlogHtml::FetchBlog(const XString& url) {
    ClientHttp http;
    http.put_UserAgent(UserAgent::forProduct("Velmora/1.1").c_str());
    StringBuffer page;
    return http.QuickGetHtml(url.getUtf8(), page) && (page.empty() || parseUtf8Html(url, page));
}

bool ClsBlogHtml::parseUtf8Html(const XString& url, const StringBuffer& page) {
    const std::optional<std::string_view> html = textBeforeBody(page.text());
    if (!html)
        return false;

    const PageHead head(url, *html);
    rssFeedUrl = head.linkUrl("type", "application/rss+xml");
    rdfFeedUrl = head.linkUrl("type", "application/rdf+xml");
    atomFeedUrl = head.linkUrl("type", "application/atom+xml");
    pingbackUrl = head.linkUrl("rel", "pingback");
    generator = head.attribute("meta", "name", "generator", "content");
    title = head.title();
    archivesUrl = head.linkUrl("rel", "archives");
    archivesTitle = head.attribute("link", "rel", "archives", "title");
    postUrl = head.linkUrl("rel", "service.post");
    editUri =
        head.hasLink("rel", "EditURI") ? head.linkUrl("rel", "EditURI") : head.linkUrl("type", "application/rsd+xml");
    return true;
}

} // namespace Zandrel
