#pragma once

#include "foundation/XString.h"
#include "platform/TimeRecords.h"

#include <optional>

namespace Zandrel {

class TreeNode;

/// One post, as the Blogger 1.0 and MetaWeblog interfaces describe it. Its texts are plain: nothing in them is escaped
/// for the sake of XML-RPC or of the XML form. The fields bear the names that they have on the wire.
class ClsBlogPost1 : public ZandrelObject {
public:
    /// Blogger 1.0 has one member, "content", for the title and the description.
    enum class Dialect { Blogger1, MetaWeblog };

    /// The post in a reply's `value` element; nothing unless that holds a struct with a "postid".
    static std::optional<ClsBlogPost1> fromValue(const TreeNode& value, Dialect dialect);

    void clear() { *this = {}; }
    void copyFrom(const ClsBlogPost1& other) { *this = other; }

    /// The XML form: "blogPost", with a child for each flag and for each text that is not empty.
    void ToXmlString(XString& out) const;

    /// Adds the XML form as the last child of `parent`.
    void appendXmlTo(TreeNode& parent) const;

    /// What the text lacks is left empty or false.
    void FromXmlString(const XString& xml);

    /// In UTC. False when `dateCreated` is no ISO 8601 date and time; `out` may then be partly filled.
    [[nodiscard]] bool get_DateCreated(SYSTEMTIME& out) const;
    void put_DateCreated(const SYSTEMTIME& date);

    XString userid;
    XString postid;
    XString title;
    XString description;
    XString dateCreated;
    XString link;
    XString permaLink;
    XString categories; ///< set by the XML form alone
    XString mt_excerpt;
    XString mt_text_more; ///< what follows the "more" break
    XString mt_keywords;
    bool mt_allow_comments = false;
    bool mt_allow_pings = false;
    bool mt_convert_breaks = false;
};

} // namespace Zandrel
