#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "platform/Bytes.h"

namespace Zandrel {

template <typename T>
class HashMap;

/// The 8-bit text of one page, searched and edited without building a tree.
/// Names of tags and attributes are matched ignoring case. What is found is appended to `out`, in page order.
class Html {
public:
    void setHtml(const StringBuffer& page) { m_page = page; }
    void setHtmlBytes(ByteView page) { m_page.setString(asText(page)); }
    const StringBuffer& getPage() const { return m_page; }

    // Tags and links

    /// The tags in which a blank follows the name: cleaned by `HtmlHelp::cleanTag`, or as they stand without their
    /// `>`. Where the page has the name in capitals, it is left in lower case.
    void findAllTags(const char* name, bool clean, ExtPtrArray<StringBuffer>& out);

    /// The `href` of each anchor that has one, with slashes for backslashes and nothing decoded.
    void getHrefs(ExtPtrArray<StringBuffer>& out);

    /// "http://" and the host of each http URL, then of each double-quoted `href`, and then each "mailto:" address.
    /// Only those with a dot count.
    void collectLinks(ExtPtrArray<StringBuffer>& out) const;

    /// Adds the hosts of `collectLinks` to a set.
    void getLinkHosts(HashMap<ZandrelObject>& out) const;

    /// Each double-quoted `href`, from behind its at sign if it has one, up to its query or first escape.
    void getHrefDomains(ExtPtrArray<StringBuffer>& out) const;

    /// Replaces `out` with the page less its tags.
    void getPlainText(StringBuffer& out) const;

    // Editing

    /// A region lies between `<!--name -->` and `<!--/name -->`. Without both markers nothing changes.
    void setMarkedRegion(const char* name, const char* text);
    void removeMarkedRegion(const char* name);

    /// Removes everything from each `<!` to the first `>` behind it.
    void removeComments();

    /// Removes the comments, and applies `decodeUrlEscapes` to the start tags of anchors.
    void decodeAnchorTags();

    /// Decodes `%` escapes of ASCII, and decimal references as UTF-8. The ASCII character behind the digits of a
    /// reference is taken for its `;`.
    static void decodeUrlEscapes(StringBuffer& text);

private:
    StringBuffer m_page;
};

} // namespace Zandrel
