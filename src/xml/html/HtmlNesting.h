#pragma once

#include "xml/html/HtmlTags.h"

#include <vector>

namespace Zandrel {

class TreeNode;

/// Follows the tags of a page to tell which element is being filled, closing those that HTML lets an author leave open.
/// It never climbs above the root, whatever the tags say.
class HtmlNesting {
public:
    explicit HtmlNesting(TreeNode& root) : m_current(&root) {}

    TreeNode& current() const { return *m_current; }

    /// Does what any tag implies, dropped or not, before it acts itself. False for an end tag that is to be ignored.
    [[nodiscard]] bool prepareFor(const html::Tag& tag);

    /// Makes a child of the current element current.
    void enter(TreeNode& child) { m_current = &child; }

    /// Acts on the end tag of a container.
    void leave(const html::TagType& type);

private:
    void supplyFirstRow(const html::Tag& tag);
    void trackStartTag(int id);
    bool trackEndTag(int id);
    void trackTablePart(const html::Tag& tag);
    void closeImplied(const html::Tag& tag);
    void trackOptionalEnd(const html::Tag& tag, int id, bool closedByTag, bool& isOpen);
    void closeCurrent();

    TreeNode* m_current;
    std::vector<int> m_openTags;
    std::vector<int> m_openTableParts;
    bool m_awaitsFirstRow = false;
    bool m_formEndedEarly = false; ///< its end tag came while something inside it was open

    bool m_inParagraph = false;
    bool m_inOption = false;
    bool m_inDefinition = false;
    bool m_inTerm = false;
    bool m_inListItem = false;
};

} // namespace Zandrel
