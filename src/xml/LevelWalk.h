#pragma once

#include <cstddef>
#include <vector>

namespace Zandrel {

class TreeNode;

/// Visits a subtree level by level, left to right, beginning with its top.
/// It must not be used again once children have been added, removed or reordered in the subtree.
class LevelWalk {
public:
    explicit LevelWalk(TreeNode& top) : m_top(&top), m_current(&top) {}

    const TreeNode* top() const { return m_top; }

    /// Null once every element has been visited.
    TreeNode* current() const { return m_current; }

    void advance();

    /// Moves on, and leaves out everything below the current element.
    void skipDescendants();

private:
    TreeNode* m_top;
    TreeNode* m_current;
    std::vector<const TreeNode*> m_parents; ///< the visited elements that have children
    std::size_t m_parent = 0;               ///< which of them is having its children visited
    std::size_t m_nextChild = 0;
};

} // namespace Zandrel
