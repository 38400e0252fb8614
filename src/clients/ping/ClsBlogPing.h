#pragma once

#include <string>
#include <unordered_map>

namespace Zandrel {

class XString;

/// Tells up to five outside services that a blog has changed.
class ClsBlogPing {
public:
    /// Sends the pings that are switched on, in the order below, and gives the number of those that succeeded.
    int Ping(const XString& blogUrl, const XString& blogName);

    bool blogSearchPing = false;
    bool weblogUpdatePing = false;
    bool getPing = false;
    bool aggregatorPing = false;

    /// Posts the URL of the blog's RSS feed, so it fails for a blog whose home page names none.
    bool formPing = false;

private:
    /// Empty when the home page cannot be read or names no feed.
    std::string feedUrlOf(const XString& blogUrl);

    std::unordered_map<std::string, std::string> m_feedUrls; ///< by the URLs of the home pages that have been read
};

} // namespace Zandrel
