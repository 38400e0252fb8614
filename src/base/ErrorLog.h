#pragma once

#include "base/LogEntry2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Zandrel {

/// The tree of a log, under its root "ZandrelLog", and the contexts of it that are open.
/// Most calls clear the log, enter one context and leave it without a word. That much is kept inside the object;
/// the tree is built only when there is more to tell.
class ErrorLog {
public:
    void clear() {
        m_tree.reset();
        m_outline = Outline::Empty;
    }

    void enterContext(std::string_view name);

    /// A context that recorded nothing vanishes, unless it hangs directly under the root. The root is never left.
    void leaveContext();

    /// Adds `entry` to the current context.
    void append(LogEntry2 entry);

    /// Calls `visitor` with the root.
    template <typename Visitor>
    void visitRoot(Visitor visitor) const {
        if (m_tree)
            visitor(m_tree->root);
        else
            visitor(treeFromOutline()->root);
    }

private:
    struct Tree {
        void enter(std::string_view name);

        LogEntry2 root;
        /// From the root to the current context. Only the last gains children, so none of them moves.
        std::vector<LogEntry2*> open;
    };

    /// What the log holds while there is no tree.
    enum class Outline : std::uint8_t { Empty, OneOpenContext, OneClosedContext };

    std::unique_ptr<Tree> treeFromOutline() const;
    Tree& tree();

    std::unique_ptr<Tree> m_tree;
    Outline m_outline = Outline::Empty;
    std::uint8_t m_nameLength = 0;
    std::array<char, 38> m_name{};
};

} // namespace Zandrel
