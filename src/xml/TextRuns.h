#pragma once

#include "xml/TreeMemory.h"

#include <string_view>

namespace Zandrel {

/// The text of a parsed element as it stood around the children: untrimmed, and escaped ready for writing.
/// An element has this only where its one folded content would be written with another meaning.
class TextRuns : public treememory::Part {
public:
    /// Adds text that follows the first `childCount` children, and all text added so far.
    void append(std::size_t childCount, std::string_view written) {
        m_starts.resize(childCount + 1, m_text.size());
        m_text += written;
    }

    /// The text between the first `childCount` children and the rest.
    std::string_view after(std::size_t childCount) const {
        if (childCount >= m_starts.size())
            return {};
        const std::size_t end = childCount + 1 < m_starts.size() ? m_starts[childCount + 1] : m_text.size();
        return std::string_view(m_text).substr(m_starts[childCount], end - m_starts[childCount]);
    }

private:
    treememory::String m_text;
    treememory::Vector<std::size_t> m_starts;
};

} // namespace Zandrel
