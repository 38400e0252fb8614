#pragma once

#include <utility>

namespace Zandrel {

class TreeNode;

/// A counted reference to one element, or to none. It keeps the element's whole document alive, and follows the
/// element when that moves to another document. A document is freed when the last reference into it goes.
///
/// A document and the references into it are used by one thread at a time, with one exception: any thread may
/// destroy a reference at any moment.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(TreeNode* node);
    NodeRef(const NodeRef& other) : NodeRef(other.m_node) {}
    NodeRef(NodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    ~NodeRef();

    /// The new reference is taken before the old one is released.
    NodeRef& operator=(NodeRef other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }

    TreeNode* get() const { return m_node; }
    TreeNode& operator*() const { return *m_node; }
    TreeNode* operator->() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }

private:
    TreeNode* m_node = nullptr;
};

} // namespace Zandrel
