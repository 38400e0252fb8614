/*
 * Adds one tree reference per non-null handle and gives it back on destruction.
 */
#include "xml/NodeRef.h"

#include "xml/TreeNode.h"

namespace Zandrel {

NodeRef::NodeRef(TreeNode* node) : m_node(node) {
    if (m_node)
        m_node->incTreeRefCount();
}

NodeRef::~NodeRef() {
    if (m_node)
        m_node->decTreeRefCount();
}

} // namespace Zandrel
