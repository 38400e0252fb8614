#pragma once

#include "xml/TextRuns.h"
#include "xml/TreeMemory.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class TreeNode;

/// The children that an element owns, in document order. It remembers what its look-ups have found, so that a loop
/// over siblings, or over the children with one tag, takes linear time. An edit forgets only what lies behind it.
class ChildList : public treememory::Part {
public:
    using Nodes = treememory::Vector<std::unique_ptr<TreeNode>>;

    /// The bits of a child's hint at its position. A child further on is found by a scan.
    static constexpr unsigned kHintBits = 29;
    static constexpr std::size_t kMostHint = (std::size_t(1) << kHintBits) - 1; ///< a larger one is cut short

    ChildList();

    const Nodes& nodes() const { return m_nodes; }

    /// The children, for an edit that changes nothing before `position`.
    Nodes& editFrom(std::size_t position) {
        if (position < m_numbered || !m_indexes.empty())
            forgetFrom(position);
        return m_nodes;
    }

    /// The children, for an edit that only adds children at the end: that leaves true all that the look-ups found.
    Nodes& forAppending() { return m_nodes; }

    /// Deletes the last child of a list that is itself about to go.
    void dropLast();

    std::size_t positionOf(const TreeNode& child);

    /// The parent's text between the children, where it has any (`TreeNode::Layout::InPlace`).
    std::unique_ptr<TextRuns>& runs() { return m_runs; }
    const std::unique_ptr<TextRuns>& runs() const { return m_runs; }

    /// The n-th child with the tag, counted from 0, or null.
    TreeNode* nthWithTag(std::size_t n, std::string_view tag);
    std::size_t countWithTag(std::string_view tag);

    /// Whether the look-ups keep indexes, whose memory is not the tree's.
    bool hasIndexes() const { return !m_indexes.empty(); }
    void dropIndexes() { std::vector<TagIndex>().swap(m_indexes); }

private:
    /// Where one tag occurs among the first `scanned` children.
    struct TagIndex {
        std::string tag;
        std::vector<std::size_t> positions;
        std::size_t scanned = 0;
    };

    void forgetFrom(std::size_t position);

    /// The positions of the children with the tag: all of them, or at least those up to the n-th.
    std::span<const std::size_t> positionsOf(std::string_view tag, std::size_t n);
    TagIndex& indexFor(std::string_view tag);

    Nodes m_nodes;
    std::size_t m_numbered = 0; ///< this many children, from the first on, are sure to know their position
    std::vector<TagIndex> m_indexes;
    std::unique_ptr<TextRuns> m_runs;
};

} // namespace Zandrel
