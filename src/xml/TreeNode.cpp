// An element's own data, its document's declaration, and the ways to its neighbours.

#include "xml/TreeNode.h"

#include "base/Ascii.h"
#include "base/CString.h"
#include "base/Numbers.h"
#include "base/StringPair.h"
#include "foundation/XString.h"
#include "platform/Automation.h"
#include "xml/TreeInfo.h"

#include <algorithm>

namespace Zandrel {
namespace {

// Reads and changes one element's tag, content and attributes, and finds its neighbours and
// children. Edits of the tag, the content, the runs and the attributes call `noteEdit` on the
// shared document before they write, so new code that changes these must go through the same
// helpers. Readers of attributes meet in `attributes()` and `copyPart`, which turn a missing set
// or attribute into an empty result. Child look-ups by tag alone go through the indexes of the
// `ChildList`, while those that also test content or attributes scan the children in order with
// `firstChild`.
BSTR toBstr(std::string_view text) {
    return text.empty() ? BSTR() : XString::fromUtf8(text).getBstr();
}

// `part` picks the name or the value. `out` is overwritten even for a null attribute, so no text
// from an earlier call survives a failed look-up.
bool copyPart(const Attribute* attribute, treememory::String Attribute::*part, StringBuffer& out) {
    out.setString(attribute ? attribute->*part : std::string_view());
    return attribute != nullptr;
}

// Looks at direct children only, in order, and stops at the first hit. `getNthChildWithContent`
// counts inside its test and so depends on this order and on one call for each child.
template <typename Test>
TreeNode* firstChild(const TreeNode& parent, Test test) {
    for (const auto& child : parent.children()) {
        if (test(*child))
            return child.get();
    }
    return nullptr;
}

} // namespace

TreeNode* TreeNode::getRoot() const {
    return m_document->m_root.get();
}

int TreeNode::getDocumentSerial() const {
    return m_document->m_serial;
}

void TreeNode::setEncoding(std::string_view value) {
    setDeclared("encoding", value);
}

void TreeNode::setStandalone(std::string_view value) {
    setDeclared("standalone", value);
}

bool TreeNode::getEncoding(StringBuffer& out) const {
    return getDeclared("encoding", out);
}

bool TreeNode::getStandalone(StringBuffer& out) const {
    return getDeclared("standalone", out);
}

void TreeNode::setDeclared(std::string_view name, std::string_view value) {
    // A declaration is itself a small tree with a document of its own, held by the reference that
    // moves into this document. The version is put in before the requested value, so
    // `setEncoding("utf-8")` on a bare document declares both.
    if (!m_document->getDeclarationNode()) {
        NodeRef declaration = createRoot("xml");
        declaration->addAttribute("version", "1.0");
        m_document->setDeclarationNode(std::move(declaration));
    }
    m_document->getDeclarationNode()->updateAttribute(name, value);
}

bool TreeNode::getDeclared(std::string_view name, StringBuffer& out) const {
    const TreeNode* declaration = m_document->getDeclarationNode();
    return copyPart(declaration ? declaration->attributes().find(name) : nullptr, &Attribute::value, out);
}

void TreeNode::setTag(std::string_view tag) {
    m_document->noteEdit();
    m_tag.assign(tag);
    // The parent's list answers look-ups by tag, so it must learn from which position a renamed
    // child makes its knowledge stale. A root has no such list.
    if (m_parent)
        m_parent->m_children->editFrom(m_parent->m_children->positionOf(*this));
}

int TreeNode::getContentInt() const {
    return leadingInt(m_content);
}

double TreeNode::getContentDouble() const {
    return leadingDouble(m_content);
}

// The edit is noted and the layout dropped before the caller writes. A reference kept for a later
// write would bypass both steps.
treememory::String& TreeNode::getContentBuffer() {
    m_document->noteEdit();
    forgetLayout();
    return m_content;
}

// May create a child list for an element without children, so a non-null `m_children` does not
// mean that there are any; test `children().empty()` instead.
TextRuns& TreeNode::editRuns() {
    m_document->noteEdit();
    if (!m_children)
        m_children = std::make_unique<ChildList>();
    std::unique_ptr<TextRuns>& runs = m_children->runs();
    if (!runs)
        runs = std::make_unique<TextRuns>();
    return *runs;
}

void TreeNode::setContentFromData(const DataBuffer& data) {
    setContent(data.text());
}

void TreeNode::setContentBstr(const BSTR& text) {
    XString converted;
    converted.setFromBstr(text);
    // The view borrows from `converted`, which lives until `setContent` has copied the text.
    setContent(converted.utf8View());
}

void TreeNode::appendContent(std::string_view text) {
    // Appending nothing is not an edit: the layout and its runs stay.
    if (!text.empty())
        getContentBuffer() += text;
}

void TreeNode::appendContentData(const DataBuffer& data) {
    appendContent(data.text());
}

bool TreeNode::contentEquals(std::string_view text, bool caseSensitive) const {
    return hasContent() && (caseSensitive ? m_content == text : ascii::equalsNoCase(m_content, text));
}

bool TreeNode::contentMatches(std::string_view pattern, bool caseSensitive) const {
    return hasContent() && matchesWildcard(m_content, pattern, caseSensitive);
}

void TreeNode::setCdata(bool cdata) {
    // Setting the same value again keeps the layout; only a real change drops it.
    if (cdata != m_cdata)
        forgetLayout();
    m_cdata = cdata;
}

// Only ever turns the flag on: `a<b` sets it, but a later plain `ab` leaves it set.
void TreeNode::updateCdataFlag() {
    if (m_content.find_first_of("&<>\"") != std::string::npos)
        setCdata(true);
}

BSTR TreeNode::getTagBstr() const {
    return toBstr(tag());
}

BSTR TreeNode::getContentBstr() const {
    return toBstr(m_content);
}

const AttributeSet& TreeNode::attributes() const {
    // One shared empty set stands in for elements that have none, so callers can search or iterate
    // without a null check, and reading allocates nothing.
    static const AttributeSet none;
    return m_attributes ? *m_attributes : none;
}

AttributeSet& TreeNode::editAttributes() {
    m_document->noteEdit();
    if (!m_attributes)
        m_attributes = std::make_unique<AttributeSet>();
    return *m_attributes;
}

void TreeNode::addAttribute(std::string_view name, std::string_view value) {
    editAttributes().addAttribute(name, value);
}

void TreeNode::updateAttribute(std::string_view name, std::string_view value) {
    editAttributes().updateAttribute(name, value);
}

void TreeNode::removeAttribute(std::string_view name) {
    m_document->noteEdit();
    if (m_attributes)
        m_attributes->removeAttribute(name);
}

void TreeNode::removeAllAttributes() {
    m_document->noteEdit();
    m_attributes.reset();
}

void TreeNode::copyAttributesFrom(const TreeNode& other) {
    if (&other == this)
        return;
    other.m_document->noteEdit(); // the copies share what is written
    // The list is complete before this element's old set is replaced. A name such as " id " is
    // stored as "id", and one that is blank throughout is left out.
    AttributeSet::List copies;
    for (const Attribute& attribute : other.attributes()) {
        const std::string_view name = ascii::trim(attribute.name);
        if (!name.empty())
            copies.push_back({treememory::String(name), attribute.value, attribute.written});
    }
    editAttributes() = AttributeSet(std::move(copies));
}

bool TreeNode::getAttributeName(int index, StringBuffer& out) const {
    return copyPart(attributes().at(index), &Attribute::name, out);
}

bool TreeNode::getAttributeValue(int index, StringBuffer& out) const {
    return copyPart(attributes().at(index), &Attribute::value, out);
}

bool TreeNode::getNameAndValue(int index, StringBuffer& name, StringBuffer& value) const {
    // This result can be ignored, because name and value come from the same attribute and are
    // missing together.
    getAttributeName(index, name);
    return getAttributeValue(index, value);
}

bool TreeNode::getValueByName(std::string_view name, StringBuffer& out) const {
    return copyPart(attributes().find(name), &Attribute::value, out);
}

std::string_view TreeNode::attributeValue(std::string_view name) const {
    const Attribute* attribute = attributes().find(name);
    return attribute ? attribute->value : std::string_view();
}

// Tries each attribute of that name, not just the first. With a="1" and a="2" this is true for
// "2", although `attributeValue` gives "1".
bool TreeNode::hasAttributeWithValue(std::string_view name, std::string_view value) const {
    return std::any_of(attributes().begin(), attributes().end(),
                       [&](const Attribute& each) { return each.name == name && each.value == value; });
}

bool TreeNode::hasAttributePair(const StringPair& pair) const {
    return hasAttributeWithValue(pair.getName(), pair.getValue());
}

bool TreeNode::attributeValueMatches(std::string_view name, std::string_view pattern) const {
    return std::any_of(attributes().begin(), attributes().end(), [&](const Attribute& each) {
        return each.name == name && matchesWildcard(each.value, pattern, true);
    });
}

TreeNode* TreeNode::getChild(int index) const {
    // The lower bound matters to `getLastChild`, which passes -1 when there are no children.
    return index >= 0 && index < getNumChildren() ? children()[static_cast<std::size_t>(index)].get() : nullptr;
}

TreeNode* TreeNode::getNextSibling() const {
    if (!m_parent)
        return nullptr;
    const std::size_t next = m_parent->m_children->positionOf(*this) + 1;
    return next < m_parent->children().size() ? m_parent->children()[next].get() : nullptr;
}

TreeNode* TreeNode::getPreviousSibling() const {
    // A root counts as position 0, like a first child, so the next line never touches a null
    // parent.
    const std::size_t position = m_parent ? m_parent->m_children->positionOf(*this) : 0;
    return position > 0 ? m_parent->children()[position - 1].get() : nullptr;
}

TreeNode* TreeNode::nextBelow(const TreeNode& top) const {
    if (!children().empty())
        return children().front().get();
    // From a leaf, climbs until some ancestor has a next sibling, and stops at `top` before asking
    // for its sibling. This element must lie within `top`, or the climb would run past the root.
    // For a top `a` holding `b` and `d`, with `c` inside `b`, the order is a, b, c, d, null.
    for (const TreeNode* node = this; node != &top; node = node->m_parent) {
        if (TreeNode* sibling = node->getNextSibling())
            return sibling;
    }
    return nullptr;
}

bool TreeNode::contains(const TreeNode& node) const {
    // Elements of different documents cannot be related, which saves the climb.
    if (node.m_document != m_document)
        return false;
    const TreeNode* above = &node;
    while (above && above != this)
        above = above->m_parent;
    return above != nullptr;
}

TreeNode* TreeNode::findChild(std::string_view tag, const StringPair* attribute) const {
    // The tag alone can be answered from the indexes; an attribute condition needs a scan.
    if (!attribute)
        return getNthChildWithTag(0, tag);
    return firstChild(*this,
                      [&](const TreeNode& child) { return child.tag() == tag && child.hasAttributePair(*attribute); });
}

TreeNode* TreeNode::findChildWithAttrMatch(std::string_view tag, std::string_view name,
                                           std::string_view pattern) const {
    return firstChild(
        *this, [&](const TreeNode& child) { return child.tag() == tag && child.attributeValueMatches(name, pattern); });
}

/// Tells the document when the list begins to keep indexes.
template <typename LookUp>
auto TreeNode::lookUpChildren(LookUp lookUp) const {
    // Read before the look-up, since the look-up itself may start the indexes. The document is
    // told just at that change, not on later calls. `m_children` must exist, which the callers
    // check.
    const bool hadIndexes = m_children->hasIndexes();
    auto found = lookUp(*m_children);
    if (!hadIndexes && m_children->hasIndexes())
        m_document->noteIndexes(*m_children);
    return found;
}

TreeNode* TreeNode::getNthChildWithTag(int n, std::string_view tag) const {
    return m_children && n >= 0
               ? lookUpChildren([&](ChildList& list) { return list.nthWithTag(static_cast<std::size_t>(n), tag); })
               : nullptr;
}

TreeNode* TreeNode::getNthChildWithContent(int n, std::string_view text) const {
    // `n` drops only for children whose content matches, as `&&` skips the rest. With n = 1 and
    // contents x, y, x, the first x lowers it to 0, y is passed over, and the last x is returned.
    return n < 0 ? nullptr
                 : firstChild(*this, [&](const TreeNode& child) { return child.content() == text && n-- == 0; });
}

int TreeNode::numChildrenWithTag(std::string_view tag) const {
    return m_children ? static_cast<int>(lookUpChildren([&](ChildList& list) { return list.countWithTag(tag); })) : 0;
}

bool TreeNode::hasChildWithTagAndContent(std::string_view tag, std::string_view text) const {
    return firstChild(*this, [&](const TreeNode& child) { return child.tag() == tag && child.content() == text; });
}

TreeNode* TreeNode::findSiblingWithChildContent(std::string_view childTag, std::string_view pattern) {
    const auto matches = [&](const TreeNode& child) {
        return child.tag() == childTag && child.contentMatches(pattern, true);
    };
    TreeNode* node = this;
    // Tests the children of each candidate, not the candidate itself. Running past the last
    // sibling leaves `node` null, which is the answer for no match.
    while (node && !firstChild(*node, matches))
        node = node->getNextSibling();
    return node;
}

} // namespace Zandrel
