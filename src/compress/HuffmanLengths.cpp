#include "compress/HuffmanLengths.h"

#include "compress/DeflateFormat.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr std::size_t kMaxLeaves = deflate::kLiteralSymbols;

struct Leaf {
    std::uint32_t weight;
    std::uint16_t symbol;
    std::uint8_t depth;
};

/// The symbols that get a code, lightest first.
std::span<Leaf> collectLeaves(std::span<const std::uint32_t> counts, std::span<Leaf> storage) {
    std::size_t size = 0;
    for (std::size_t symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] > 0)
            storage[size++] = {counts[symbol], static_cast<std::uint16_t>(symbol)};
    }
    for (std::uint16_t symbol = 0; size < 2; ++symbol) {
        if (counts[symbol] == 0)
            storage[size++] = {0, symbol};
    }
    const std::span leaves = storage.first(size);
    std::sort(leaves.begin(), leaves.end(),
              [](Leaf a, Leaf b) { return a.weight != b.weight ? a.weight < b.weight : a.symbol < b.symbol; });
    return leaves;
}

/// Joins the two lightest nodes until one is left, and gives the greatest depth.
/// Joined nodes arise in order of weight, so the lightest node is always the first unused leaf or joined node.
unsigned growTree(std::span<Leaf> leaves) {
    struct Node {
        std::uint32_t weight;
        std::uint16_t parent;
        std::uint8_t depth;
    };
    std::array<Node, 2 * kMaxLeaves> nodes{};
    for (std::size_t i = 0; i < leaves.size(); ++i)
        nodes[i].weight = leaves[i].weight;

    const std::size_t root = 2 * leaves.size() - 2;
    std::size_t nextLeaf = 0;
    std::size_t nextJoined = leaves.size();
    for (std::size_t parent = leaves.size(); parent <= root; ++parent) {
        for (int children = 0; children < 2; ++children) {
            const bool takesLeaf = nextLeaf < leaves.size() &&
                                   (nextJoined == parent || nodes[nextLeaf].weight <= nodes[nextJoined].weight);
            Node& child = nodes[takesLeaf ? nextLeaf++ : nextJoined++];
            child.parent = static_cast<std::uint16_t>(parent);
            nodes[parent].weight += child.weight;
        }
    }

    for (std::size_t i = root; i-- > 0;)
        nodes[i].depth = static_cast<std::uint8_t>(nodes[nodes[i].parent].depth + 1);
    for (std::size_t i = 0; i < leaves.size(); ++i)
        leaves[i].depth = nodes[i].depth;
    return leaves.front().depth;
}

} // namespace

void chooseCodeLengths(std::span<const std::uint32_t> counts, unsigned maxBits, std::span<std::uint8_t> lengths) {
    std::array<Leaf, kMaxLeaves> storage{};
    const std::span leaves = collectLeaves(counts, storage);

    // Only the rarest symbols make a tree too deep, and taking them for less rare costs next to nothing.
    for (std::uint32_t floor = 2; growTree(leaves) > maxBits; floor *= 2) {
        for (Leaf& leaf : leaves)
            leaf.weight = std::max(leaf.weight, floor);
    }

    std::fill(lengths.begin(), lengths.end(), 0);
    for (const Leaf& leaf : leaves)
        lengths[leaf.symbol] = leaf.depth;
}

} // namespace Zandrel
