// Adding, removing, moving and sorting children.

#include "base/Numbers.h"
#include "base/StringPair.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"

#include <algorithm>

namespace Zandrel {
namespace {

// Changes a node's list of children: it creates, inserts, detaches, swaps and sorts them. Edits to
// a finished tree fetch the list through `editChildrenFrom`, which first tells the document and
// drops layout and walks that the change would make stale. A child that leaves becomes the root of
// a new document through `makeDocument`, so handles to it stay usable. Since moving a node also
// moves its references to the other document, several methods hold a handle while they work.
auto iteratorAt(ChildList::Nodes& nodes, std::size_t position) {
    return nodes.begin() + static_cast<std::ptrdiff_t>(position);
}

} // namespace

// `position` is the lowest index whose child may change; `moveChildEarlier`, for example, passes
// `at - 1`, and a sort passes 0. A node without children gets its list here, so the returned
// reference can be used at once.
ChildList::Nodes& TreeNode::editChildrenFrom(std::size_t position) {
    m_document->noteEdit();
    forgetLayout();
    m_document->forgetWalks();
    if (!m_children)
        m_children = std::make_unique<ChildList>();
    return m_children->editFrom(position);
}

TreeNode& TreeNode::appendNewChild(std::string_view tag, std::string_view content) {
    return insertNewChild(children().size(), tag, content);
}

TreeNode& TreeNode::appendParsedChild(std::string_view tag) {
    // Unlike `editChildrenFrom`, this path notes no edit and leaves layout and walks as they are.
    if (!m_children)
        m_children = std::make_unique<ChildList>();
    const std::size_t position = m_children->nodes().size();
    std::unique_ptr<TreeNode> child(new TreeNode(tag));
    child->m_document = m_document;
    child->m_parent = this;
    // The mask can cut a large position short, so the stored number is a hint and not a dependable
    // index.
    child->m_positionHint = position & ChildList::kMostHint;
    return *m_children->forAppending().emplace_back(std::move(child));
}

TreeNode& TreeNode::insertNewChild(std::size_t position, std::string_view tag, std::string_view content) {
    // The child is complete before the list is touched, so a failed allocation here leaves the
    // tree and its document unchanged.
    std::unique_ptr<TreeNode> child(new TreeNode(tag, content));
    child->m_document = m_document;
    child->m_parent = this;
    child->m_positionHint = position & ChildList::kMostHint;
    auto& nodes = editChildrenFrom(position);
    // `position` may be at most the size. With three children, 3 appends, while 1 moves the old
    // children 1 and 2 to 2 and 3.
    if (position == nodes.size())
        return *nodes.emplace_back(std::move(child));
    return **nodes.insert(iteratorAt(nodes, position), std::move(child));
}

bool TreeNode::insertChildAt(int index, TreeNode& node) {
    // Only the root of another document is accepted. A node of this document without a parent is
    // its root, and inserting that would place it below itself.
    if (node.m_parent || node.m_document == m_document)
        return false;
    // This reference is counted on the node, so `moveToDocument` carries it over to the new
    // document along with the callers' handles.
    const NodeRef held(&node);
    // Out-of-range indexes are pulled in: with three children, -5 inserts at 0 and 99 appends at
    // 3.
    const auto position = static_cast<std::size_t>(std::clamp(index, 0, getNumChildren()));
    auto& nodes = editChildrenFrom(position);
    // The empty slot comes first. If growing the list throws, the old document still owns the
    // node.
    const auto slot = nodes.emplace(iteratorAt(nodes, position));
    *slot = std::move(node.m_document->m_root);
    node.m_parent = this;
    node.m_positionHint = position & ChildList::kMostHint;
    // The old document's `m_root` is already empty, so releasing its references cannot take the
    // node along.
    node.moveToDocument(*m_document);
    return true;
}

NodeRef TreeNode::removeFromTree() {
    if (!m_parent)
        return NodeRef(this);
    // `makeDocument` takes the child's references away from the old document. If they were the
    // last ones, this handle keeps the siblings alive until the slot is erased.
    const NodeRef parent(m_parent);
    const std::size_t position = parent->m_children->positionOf(*this);
    auto& siblings = parent->editChildrenFrom(position);
    // Ownership moves out of the slot and leaves it null. Erasing first would delete the node.
    NodeRef self = makeDocument(siblings[position]);
    siblings.erase(iteratorAt(siblings, position));
    return self;
}

void TreeNode::removeChildAt(int index) {
    if (TreeNode* child = getChild(index))
        child->removeFromTree();
}

/// Gathers the children that go at the end, where removing one does not move the others.
template <typename Test>
void TreeNode::removeChildrenIf(Test test) {
    const auto stays = [&](const auto& child) { return !test(*child); };
    // Without a match nothing is edited. With one, the partition tests the children again, so
    // `test` must give the same answers both times.
    if (std::all_of(children().begin(), children().end(), stays))
        return;
    const NodeRef held(this);
    auto& nodes = editChildrenFrom(0);
    // The order of those that stay is kept. If b and d go from a, b, c, d, the list becomes a, c,
    // b, d, and two rounds take d and then b from the end.
    for (auto going = nodes.end() - std::stable_partition(nodes.begin(), nodes.end(), stays); going > 0; --going) {
        // The returned handle is dropped at once: a child that callers still refer to lives on as
        // a root, any other goes with its new document.
        makeDocument(nodes.back());
        nodes.pop_back();
    }
}

void TreeNode::removeChildrenWithTag(std::string_view tag) {
    removeChildrenIf([&](const TreeNode& child) { return child.tag() == tag; });
}

void TreeNode::removeChildrenWithContent(std::string_view text) {
    removeChildrenIf([&](const TreeNode& child) { return child.content() == text; });
}

void TreeNode::removeAllChildren() {
    removeChildrenIf([](const TreeNode&) { return true; });
}

TreeNode& TreeNode::insertNewChildSorted(std::string_view tag, const char* content) {
    const std::string_view text = viewOf(content);
    const auto nodes = children();
    // Expects children ordered by tag, then content. A new child goes behind its equals: content
    // "m" lands between "k" and "p" of the same tag. With null content it passes all children of
    // its tag that precede the first greater tag.
    const auto later = std::find_if(nodes.begin(), nodes.end(), [&](const auto& child) {
        return child->tag() == tag ? content && child->content() > text : child->tag() > tag;
    });
    return insertNewChild(static_cast<std::size_t>(later - nodes.begin()), tag, text);
}

TreeNode& TreeNode::findOrCreateChild(std::string_view tag, const StringPair* attribute) {
    if (TreeNode* found = findChild(tag, attribute))
        return *found;
    TreeNode& child = insertNewChildSorted(tag, nullptr);
    if (attribute)
        child.addAttribute(attribute->getName(), attribute->getValue());
    return child;
}

void TreeNode::renameChildren(std::string_view tag, std::string_view newTag) {
    // Either text may be the tag of a child that is renamed.
    const std::string from(tag);
    const std::string to(newTag);
    for (const auto& child : children()) {
        if (child->tag() == from)
            child->setTag(to);
    }
}

void TreeNode::moveChildLater(std::string_view text) {
    // The last child is not examined, as nothing follows it. Writing `at + 1` also avoids an
    // unsigned wrap when there are no children.
    for (std::size_t at = 0; at + 1 < children().size(); ++at) {
        if (children()[at]->content() == text) {
            auto& nodes = editChildrenFrom(at);
            std::swap(nodes[at], nodes[at + 1]);
            return;
        }
    }
}

void TreeNode::moveChildEarlier(std::string_view text) {
    // Starts at 1 because the first child cannot move up. If the text stands at 0 and 2, the child
    // at 2 moves.
    for (std::size_t at = 1; at < children().size(); ++at) {
        if (children()[at]->content() == text) {
            auto& nodes = editChildrenFrom(at - 1);
            std::swap(nodes[at - 1], nodes[at]);
            return;
        }
    }
}

void TreeNode::swapNodeData(TreeNode& other) {
    if (&other == this)
        return;
    // A copy is needed because `setTag` replaces the text that `tag()` refers to.
    const std::string ownTag(tag());
    setTag(other.tag());
    other.setTag(ownTag);
    getContentBuffer().swap(other.getContentBuffer());
    m_attributes.swap(other.m_attributes); // both documents heard of the edit from `setTag`
}

bool TreeNode::swapNode(TreeNode& other) {
    if (&other == this)
        return true;
    // If one node held the other, exchanging their children would put a node below itself.
    if (contains(other) || other.contains(*this))
        return false;
    const NodeRef both[] = {NodeRef(this), NodeRef(&other)};
    swapNodeData(other);
    // Both nodes keep their places under their parents and exchange what they hold, so a handle to
    // either now shows the other's data and children.
    editChildrenFrom(0).swap(other.editChildrenFrom(0));
    // The lists have changed owners, but the children still name their old parents. Only direct
    // children need a new parent; `moveToDocument` takes care of everything below them.
    for (const NodeRef& parent : both) {
        for (const auto& child : parent->children()) {
            child->m_parent = parent.get();
            child->moveToDocument(*parent->m_document);
        }
    }
    return true;
}

template <typename KeyOf>
void TreeNode::sortChildren(bool ascending, KeyOf keyOf) {
    if (children().size() < 2)
        return;
    // Each key is computed once, not at every comparison, which matters for keys that search a
    // child's own children.
    std::vector<std::pair<decltype(keyOf(*this)), std::size_t>> order;
    for (const auto& child : children())
        order.emplace_back(keyOf(*child), order.size());
    // Descending order swaps the operands, so equal keys keep their order both ways: keys 2, 1, 2
    // give positions 0, 2, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto& a, const auto& b) { return ascending ? a.first < b.first : b.first < a.first; });

    ChildList::Nodes sorted;
    // Reserving before any pointer is moved means that `push_back` cannot throw halfway and lose
    // children.
    sorted.reserve(order.size());
    auto& nodes = editChildrenFrom(0);
    for (const auto& [key, position] : order)
        sorted.push_back(std::move(nodes[position]));
    nodes = std::move(sorted);
}

void TreeNode::sortByTag(bool ascending) {
    sortChildren(ascending, [](const TreeNode& child) { return child.tag(); });
}

void TreeNode::sortByContent(bool ascending) {
    sortChildren(ascending, [](const TreeNode& child) { return child.content(); });
}

void TreeNode::sortByAttribute(std::string_view name, bool ascending) {
    sortChildren(ascending, [&](const TreeNode& child) { return child.attributeValue(name); });
}

void TreeNode::sortByAttributeInt(std::string_view name, bool largestFirst) {
    // The flag is the reverse of `ascending` in the other sorts. Keys compare as numbers, so 9
    // comes before 12, which text order would reverse.
    sortChildren(!largestFirst, [&](const TreeNode& child) { return leadingInt(child.attributeValue(name)); });
}

void TreeNode::sortByChildContent(std::string_view childTag, bool ascending) {
    sortChildren(ascending, [&](const TreeNode& record) {
        const TreeNode* field = record.findChild(childTag);
        // A record without the field gets an empty key: first when ascending, last when
        // descending.
        return field ? field->content() : std::string_view();
    });
}

void TreeNode::sortByChildAttribute(std::string_view childTag, std::string_view name, bool ascending) {
    sortChildren(ascending, [&](const TreeNode& record) {
        const TreeNode* field = record.findChild(childTag);
        return field ? field->attributeValue(name) : std::string_view();
    });
}

} // namespace Zandrel
