/*
 * Decides, tag by tag, which tree node the next content goes into, making up for end tags that are
 * left out. `prepareFor` supplies a missing row, then updates the stacks of open tags and table
 * parts, then closes elements whose end is implied. These steps share the current node, so their
 * order decides where it ends up. `enter` and `leave` then move it for the tag itself.
 */
#include "xml/html/HtmlNesting.h"

#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

using namespace html;
using namespace html::tagid;

bool isOnTop(const std::vector<int>& stack, int id) {
    return !stack.empty() && stack.back() == id;
}

void pop(std::vector<int>& stack) {
    if (!stack.empty())
        stack.pop_back();
}

bool isTablePart(int id) {
    return id == kTable || id == kTr || id == kTd;
}

} // namespace

bool HtmlNesting::prepareFor(const Tag& tag) {
    // Cleared before tracking: with the form on top and the flag still set, `trackEndTag` would
    // close the form early, find no match and set the flag again.
    if (tag.ends(kForm))
        m_formEndedEarly = false;
    if (tag.ends(kTable) && m_openTableParts.empty())
        return false;
    supplyFirstRow(tag);
    if (!tag.type.is(kUntracked)) {
        if (tag.kind == TagKind::Start)
            trackStartTag(tag.type.id);
        else if (tag.kind == TagKind::End && !trackEndTag(tag.type.id))
            return false;
    }
    if (isTablePart(tag.type.id))
        trackTablePart(tag);
    closeImplied(tag);
    return true;
}

/// The frame of the page and of its tables yields only to its own end tags.
void HtmlNesting::leave(const TagType& type) {
    const bool needsMatch = type.id == kHtml || type.id == kBody || isTablePart(type.id);
    if (!needsMatch || m_current->tag() == type.name)
        closeCurrent();
}

void HtmlNesting::supplyFirstRow(const Tag& tag) {
    // In `<table><td>` the row is entered before the cell is tracked, so that kTr lies under kTd
    // in `m_openTags`.
    if (m_awaitsFirstRow && tag.starts(kTd)) {
        enter(m_current->appendNewChild("tr"));
        m_openTags.push_back(kTr);
    }
    if (tag.kind == TagKind::Start && isTablePart(tag.type.id))
        m_awaitsFirstRow = tag.type.id == kTable;
}

void HtmlNesting::trackStartTag(int id) {
    if (id != kTd || !isOnTop(m_openTags, kTd))
        m_openTags.push_back(id);
}

bool HtmlNesting::trackEndTag(int id) {
    // In `<form><b></form></b></body>` the `</form>` only sets the flag, `</b>` pops its own
    // entry, and `</body>` then finds the form on top and closes it before it is matched itself.
    if (m_formEndedEarly && isOnTop(m_openTags, kForm)) {
        closeCurrent();
        pop(m_openTags);
        m_formEndedEarly = false;
    }
    const bool matches = isOnTop(m_openTags, id);
    if (!matches && isOnTop(m_openTags, kNobr)) {
        closeCurrent();
        pop(m_openTags);
        return false;
    }
    if (!matches && id == kForm) {
        m_formEndedEarly = true;
        return false;
    }
    // Without a match the top entry goes all the same, just as `leave` closes an element of
    // another name unless the tag belongs to the frame.
    pop(m_openTags);
    return true;
}

void HtmlNesting::trackTablePart(const Tag& tag) {
    const int id = tag.type.id;
    if (tag.kind == TagKind::End)
        pop(m_openTableParts);
    else if (tag.kind == TagKind::Start && id != kTable && isOnTop(m_openTableParts, id))
        closeCurrent();
    else if (tag.kind == TagKind::Start)
        m_openTableParts.push_back(id);
}

void HtmlNesting::closeImplied(const Tag& tag) {
    const bool endsEntry = tag.starts(kDt) || tag.starts(kDd) || tag.ends(kDl);
    trackOptionalEnd(tag, kP, tag.kind == TagKind::Start && tag.type.is(kClosesParagraph), m_inParagraph);
    trackOptionalEnd(tag, kOption, tag.starts(kOption) || tag.ends(kSelect), m_inOption);
    trackOptionalEnd(tag, kDd, endsEntry, m_inDefinition);
    trackOptionalEnd(tag, kDt, endsEntry, m_inTerm);
    trackOptionalEnd(tag, kLi, tag.starts(kLi) || tag.ends(kUl) || tag.ends(kTd), m_inListItem);
}

/// Keeps `isOpen` up to date for the element `id`, whose end tag may be left out.
void HtmlNesting::trackOptionalEnd(const Tag& tag, int id, bool closedByTag, bool& isOpen) {
    // Closing precedes setting the flag: in `<li>a<li>b` the second tag closes the first item,
    // then marks its own as open.
    if (closedByTag && std::exchange(isOpen, false))
        closeCurrent();
    if (tag.type.id == id)
        isOpen = tag.kind == TagKind::Start;
}

void HtmlNesting::closeCurrent() {
    if (TreeNode* parent = m_current->getParent())
        m_current = parent;
}

} // namespace Zandrel
