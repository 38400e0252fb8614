// How elements come and go.
//
// Each element counts the references to it, and its document counts the references to all its elements. Any thread
// may release a reference while the document's own thread is moving that element to another document. So an
// element's count doubles as a lock on its document pointer: a reference is either carried over by the move or
// released from the old document, never both.

#include "base/DataBuffer.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"

#include <limits>
#include <thread>

namespace Zandrel {
namespace {

constexpr std::uint32_t kLocked = std::numeric_limits<std::uint32_t>::max();

} // namespace

NodeRef TreeNode::createRootWithContent(std::string_view tag, std::string_view content) {
    std::unique_ptr<TreeNode> root(new TreeNode(tag, content));
    return makeDocument(root);
}

NodeRef TreeNode::createRootWithData(std::string_view tag, const DataBuffer& content) {
    return createRootWithContent(tag, content.text());
}

NodeRef TreeNode::createNode(TreeNode* parent, std::string_view tag, std::string_view content) {
    return parent ? NodeRef(&parent->appendNewChild(tag, content)) : createRootWithContent(tag, content);
}

NodeRef TreeNode::createNode(TreeNode* parent, std::string_view tag, const DataBuffer& content) {
    return createNode(parent, tag, content.text());
}

/// Deletes from the leaves up, so that every destructor that it calls finds no children.
TreeNode::~TreeNode() {
    TreeNode* node = this;
    while (node != this || !children().empty()) {
        if (node->children().empty()) {
            node = node->m_parent;
            node->m_children->dropLast();
        } else {
            node = node->children().back().get();
        }
    }
}

std::size_t TreeNode::getTreeRefCount() const {
    return m_document->m_references.load(std::memory_order_relaxed);
}

std::size_t TreeNode::countSubtreeHandles() {
    std::size_t total = 0;
    for (TreeNode* node = this; node; node = node->nextBelow(*this)) {
        const std::uint32_t count = node->lockReferences();
        node->unlockReferences(count);
        total += count;
    }
    return total;
}

/// The lock orders the reading of the document after a move by another thread.
bool TreeNode::isOnlyReferenceToDocument() {
    const std::uint32_t count = lockReferences();
    const bool only = m_document->m_references.load(std::memory_order_acquire) == 1;
    unlockReferences(count);
    return only;
}

std::uint32_t TreeNode::lockReferences() {
    for (;;) {
        const std::uint32_t count = m_references.exchange(kLocked, std::memory_order_acquire);
        if (count != kLocked)
            return count;
        std::this_thread::yield();
    }
}

void TreeNode::incTreeRefCount() {
    m_document->addReferences(1);
    unlockReferences(lockReferences() + 1);
}

void TreeNode::decTreeRefCount() {
    const std::uint32_t count = lockReferences();
    TreeInfo* document = m_document;
    unlockReferences(count - 1);
    document->releaseReferences(1);
}

void TreeNode::moveToDocument(TreeInfo& document) {
    TreeInfo* left = m_document;
    if (left == &document)
        return;
    if (left)
        left->noteEdit();
    document.noteEdit();
    std::size_t moved = 0;
    for (TreeNode* node = this; node; node = node->nextBelow(*this)) {
        const std::uint32_t count = node->lockReferences();
        node->m_document = &document;
        if (count > 0)
            document.addReferences(count);
        node->unlockReferences(count);
        moved += count;
    }
    if (left)
        left->releaseReferences(moved);
}

/// Takes the element from `root` only once nothing can fail any more.
NodeRef TreeNode::makeDocument(std::unique_ptr<TreeNode>& root) {
    auto* document = new TreeInfo;
    document->m_root = std::move(root);
    TreeNode& node = *document->m_root;
    node.m_parent = nullptr;

    document->addReferences(1);
    node.moveToDocument(*document);
    NodeRef reference(&node);
    document->releaseReferences(1);
    return reference;
}

} // namespace Zandrel
