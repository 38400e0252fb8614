#pragma once

#include "xml/LevelWalk.h"
#include "xml/NodeRef.h"
#include "xml/TreeMemory.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class ChildList;

/// What belongs to a document as a whole. It owns the root element, and deletes itself with its last reference.
/// A parsed document also keeps the blocks that it was built in, so that it can leave them quickly: while no edit has
/// touched its tree, it gives them back whole without reading an element.
class TreeInfo {
public:
    TreeInfo(const TreeInfo&) = delete;
    TreeInfo& operator=(const TreeInfo&) = delete;
    ~TreeInfo();

    /// An element whose attributes are the declaration's, or null.
    TreeNode* getDeclarationNode() const { return m_declaration.get(); }
    /// One that is replaced may still be held, and may lie in the document's blocks, which must then wait for it.
    void setDeclarationNode(NodeRef node) {
        if (m_declaration)
            noteEdit();
        m_declaration = std::move(node);
    }

    /// One element for each `xml-stylesheet` instruction.
    const std::vector<NodeRef>& getStylesheetNodes() const { return m_stylesheets; }

    /// Does nothing for a node that is listed already.
    void addStylesheetNode(NodeRef node);

    /// The DOCTYPE and any other processing instructions, as they are written before the root.
    std::string_view getDoctypeText() const { return m_doctype; }
    void setDoctypeText(std::string_view text) { m_doctype = text; }

private:
    friend class TreeNode;
    friend class XmlParser;

    TreeInfo();

    void addReferences(std::size_t count) { m_references.fetch_add(count, std::memory_order_relaxed); }
    void releaseReferences(std::size_t count);

    /// Before any change to the memory of the tree, or a move of a part into or out of it.
    void noteEdit() {
        m_home.breakSeal();
        m_edited = true;
    }

    /// A list of children that has begun to keep indexes, which live outside the blocks.
    void noteIndexes(ChildList& list);

    /// Whether the tree can go with its blocks unread: nothing else lives in them, not even a prologue element
    /// that someone still holds, or one that an edit may have given parts of to another document.
    bool canDropTreeUnread() const;

    /// A walk below `top` that stands on `node`, or has ended if `node` is not there. A paused one is reused.
    LevelWalk resumeWalk(TreeNode& top, const TreeNode& node);
    void pauseWalk(LevelWalk walk);
    void forgetWalks() { m_pausedWalks.clear(); }

    treememory::Home m_home; ///< first, so that it goes last
    std::unique_ptr<TreeNode> m_root;
    NodeRef m_declaration;
    std::vector<NodeRef> m_stylesheets;
    std::string m_doctype;
    std::vector<LevelWalk> m_pausedWalks;
    std::vector<ChildList*> m_indexedLists; ///< while the home is sealed, and so no element has gone
    std::atomic<std::size_t> m_references = 0;
    int m_serial;
    bool m_edited = false; ///< by any edit; for the document of a prologue element, since the parser finished it
};

} // namespace Zandrel
