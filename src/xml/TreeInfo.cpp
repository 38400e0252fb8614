#include "xml/TreeInfo.h"

#include "xml/ChildList.h"
#include "xml/TreeNode.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr int kFirstSerial = 100;

/// Enough for a few loops of searches inside one another.
constexpr std::size_t kMostPausedWalks = 8;

std::atomic<int> nextSerial = kFirstSerial;

} // namespace

TreeInfo::TreeInfo() : m_serial(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

TreeInfo::~TreeInfo() {
    if (canDropTreeUnread()) {
        for (ChildList* list : m_indexedLists)
            list->dropIndexes();
        m_home.abandonParts();
        // The tree's memory goes with the blocks.
        static_cast<void>(m_root.release());
        return;
    }
    const treememory::Home::Leaving leaving(m_home);
    m_root.reset();
}

void TreeInfo::noteIndexes(ChildList& list) {
    if (m_home.isSealed())
        m_indexedLists.push_back(&list);
}

/// A prologue element was built in the same blocks, as a document of its own; it must go before them, and with all
/// of its parts. Once it is ours alone, no other thread can be reading or editing its document.
bool TreeInfo::canDropTreeUnread() const {
    const auto isOurs = [](const NodeRef& node) {
        return !node || (node->isOnlyReferenceToDocument() && !node->getTreeInfo().m_edited);
    };
    return m_home.isSealed() && isOurs(m_declaration) &&
           std::all_of(m_stylesheets.begin(), m_stylesheets.end(), isOurs);
}

void TreeInfo::addStylesheetNode(NodeRef node) {
    const auto isSame = [&](const NodeRef& listed) { return listed.get() == node.get(); };
    if (node && std::none_of(m_stylesheets.begin(), m_stylesheets.end(), isSame))
        m_stylesheets.push_back(std::move(node));
}

void TreeInfo::releaseReferences(std::size_t count) {
    if (count > 0 && m_references.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

LevelWalk TreeInfo::resumeWalk(TreeNode& top, const TreeNode& node) {
    const auto paused = std::find_if(m_pausedWalks.begin(), m_pausedWalks.end(), [&](const LevelWalk& walk) {
        return walk.top() == &top && walk.current() == &node;
    });
    if (paused != m_pausedWalks.end()) {
        LevelWalk walk = std::move(*paused);
        m_pausedWalks.erase(paused);
        return walk;
    }
    LevelWalk walk(top);
    while (walk.current() && walk.current() != &node)
        walk.advance();
    return walk;
}

void TreeInfo::pauseWalk(LevelWalk walk) {
    if (m_pausedWalks.size() == kMostPausedWalks)
        m_pausedWalks.erase(m_pausedWalks.begin());
    m_pausedWalks.push_back(std::move(walk));
}

} // namespace Zandrel
