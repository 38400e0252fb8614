/*
 * Walks breadth first by queueing only the parents, whose child lists are read later in the same
 * order.
 */
#include "xml/LevelWalk.h"

#include "xml/TreeNode.h"

namespace Zandrel {

void LevelWalk::advance() {
    if (!m_current->children().empty())
        m_parents.push_back(m_current);
    skipDescendants();
}

void LevelWalk::skipDescendants() {
    if (m_parent == m_parents.size()) {
        m_current = nullptr;
        return;
    }
    const auto siblings = m_parents[m_parent]->children();
    m_current = siblings[m_nextChild].get();
    // Queued parents have children, so index 0 is valid in the next.
    if (++m_nextChild == siblings.size()) {
        ++m_parent;
        m_nextChild = 0;
    }
}

} // namespace Zandrel
