#include "xml/ChildList.h"

#include "xml/TreeNode.h"

#include <algorithm>

namespace Zandrel {
namespace {

/// Up to this many children, a plain scan is cheaper than an index.
constexpr std::size_t kMostScanned = 24;

constexpr std::size_t kMostIndexes = 8;

/// Enough for most items of a feed.
constexpr std::size_t kFirstCapacity = 8;

} // namespace

ChildList::ChildList() {
    m_nodes.reserve(kFirstCapacity);
}

/// What the look-ups found from `position` on.
void ChildList::forgetFrom(std::size_t position) {
    m_numbered = std::min(m_numbered, position);
    for (TagIndex& index : m_indexes) {
        index.scanned = std::min(index.scanned, position);
        while (!index.positions.empty() && index.positions.back() >= position)
            index.positions.pop_back();
    }
}

void ChildList::dropLast() {
    m_nodes.pop_back();
}

std::size_t ChildList::positionOf(const TreeNode& child) {
    const auto holdsAtHint = [&] {
        return child.m_positionHint < m_nodes.size() && m_nodes[child.m_positionHint].get() == &child;
    };
    while (!holdsAtHint() && m_numbered < m_nodes.size()) {
        m_nodes[m_numbered]->m_positionHint = m_numbered & kMostHint;
        ++m_numbered;
    }
    if (holdsAtHint())
        return child.m_positionHint;
    const auto isChild = [&](const std::unique_ptr<TreeNode>& node) { return node.get() == &child; };
    return static_cast<std::size_t>(std::find_if(m_nodes.begin(), m_nodes.end(), isChild) - m_nodes.begin());
}

TreeNode* ChildList::nthWithTag(std::size_t n, std::string_view tag) {
    if (m_nodes.size() > kMostScanned) {
        const auto positions = positionsOf(tag, n);
        return n < positions.size() ? m_nodes[positions[n]].get() : nullptr;
    }
    for (const auto& node : m_nodes) {
        if (node->tag() == tag && n-- == 0)
            return node.get();
    }
    return nullptr;
}

std::size_t ChildList::countWithTag(std::string_view tag) {
    if (m_nodes.size() > kMostScanned)
        return positionsOf(tag, m_nodes.size()).size();
    return static_cast<std::size_t>(
        std::count_if(m_nodes.begin(), m_nodes.end(), [&](const auto& node) { return node->tag() == tag; }));
}

std::span<const std::size_t> ChildList::positionsOf(std::string_view tag, std::size_t n) {
    TagIndex& index = indexFor(tag);
    for (; index.positions.size() <= n && index.scanned < m_nodes.size(); ++index.scanned) {
        if (m_nodes[index.scanned]->tag() == tag)
            index.positions.push_back(index.scanned);
    }
    return index.positions;
}

/// The indexes are kept in order of use, the latest last.
ChildList::TagIndex& ChildList::indexFor(std::string_view tag) {
    const auto found =
        std::find_if(m_indexes.begin(), m_indexes.end(), [&](const TagIndex& each) { return each.tag == tag; });
    if (found != m_indexes.end()) {
        std::rotate(found, found + 1, m_indexes.end());
        return m_indexes.back();
    }
    if (m_indexes.size() == kMostIndexes)
        m_indexes.erase(m_indexes.begin());
    return m_indexes.emplace_back(TagIndex{std::string(tag), {}, 0});
}

} // namespace Zandrel
