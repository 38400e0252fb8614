#pragma once

#include "foundation/XString.h"

namespace Zandrel {

/// What the head of a blog's home page says about the blog. URLs are absolute; what the page lacks is empty.
class ClsBlogHtml {
public:
    /// Fetches the page and scans it. An empty page gives true, and changes nothing.
    [[nodiscard]] bool FetchBlog(const XString& url);

    /// Scans what stands before the `body` tag. False, with nothing changed, when there is no such tag.
    [[nodiscard]] bool parseUtf8Html(const XString& url, const StringBuffer& page);

    XString rssFeedUrl;
    XString rdfFeedUrl;
    XString atomFeedUrl;
    XString pingbackUrl;
    XString generator;
    XString title;
    XString archivesUrl;
    XString archivesTitle;
    XString postUrl; ///< where Atom entries are published
    XString editUri; ///< the RSD document, which lists the blog's publishing interfaces
};

} // namespace Zandrel
