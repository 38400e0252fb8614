#pragma once

#include "base/ShortCopy.h"
#include "base/XmlEscaping.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace Zandrel {

class StringBuffer;
class TreeInfo;
class TreeNode;

/// Appends elements to a buffer as XML: no indentation, no empty-element tags, and a CR LF before each first child
/// and after each closing tag, except inside mixed content: an element whose text is not all white space and that has
/// children is written with no line break added anywhere inside it, and one read with text between its children is
/// written as it was read. What XML cannot carry is left out, as `TextBytes` says; the text of a tree is UTF-8, but
/// where the HTML converter builds one in the encoding that it declares.
class XmlWriter {
public:
    /// What the declaration says of the encoding.
    enum class Declared {
        Utf8,    ///< the text as written, when the declaration names an encoding at all
        AsStored ///< the document's own name, for text that is converted to that encoding afterwards
    };

    /// The line breaks round the top element of a subtree.
    enum class Framing {
        LineBreaks,     ///< one before it and one after it
        LineBreakAfter, ///< as it follows a sibling
        None            ///< as it was put: for an element handed on alone
    };

    explicit XmlWriter(StringBuffer& out, TextBytes bytes = TextBytes::Utf8) : m_out(out), m_bytes(bytes) {}

    /// The declaration, the stylesheet instructions and the DOCTYPE text.
    void appendPrologue(const TreeInfo& document, Declared declared);

    void appendSubtree(const TreeNode& top, Framing framing);

private:
    struct OpenElement {
        const TreeNode* node;
        std::size_t childrenWritten;
        bool inPlace; ///< it, or an element above it, is written from its runs
    };

    void appendDeclaration(const TreeNode& declaration, Declared declared);
    void appendStylesheetPIs(const TreeInfo& document);
    void appendOpenTag(const TreeNode& node);
    void appendCloseTag();
    void appendText(const OpenElement& element);
    void appendContentEscaped(const TreeNode& node);
    void appendSections(std::string_view text);
    void breakLine();

    // The elements are staged and go to the buffer a block at a time, which spares each small piece a call into it.
    // The stage is empty between public calls, and before anything is written to the buffer directly.
    // The short writes are defined here, in line, since every piece of markup comes through them.
    void put(std::string_view bytes) {
        if (bytes.size() > kStageSize - m_staged) [[unlikely]] {
            putLong(bytes);
            return;
        }
        copyShort(m_stage.data() + m_staged, bytes.data(), bytes.size());
        m_staged += bytes.size();
    }

    void put(char c) {
        if (m_staged == kStageSize) [[unlikely]]
            flush();
        m_stage[m_staged++] = c;
    }

    void putLong(std::string_view bytes);
    void putEscaped(std::string_view text, XmlEscaping rules);
    void flush();

    /// Small, so that the stage stays in the nearest cache and each flush is a short copy, which some processors
    /// make faster than a long one.
    static constexpr std::size_t kStageSize = 2 * 1024;

    StringBuffer& m_out;
    TextBytes m_bytes;
    std::vector<OpenElement> m_open;
    std::size_t m_staged = 0;
    std::array<char, kStageSize> m_stage;
};

} // namespace Zandrel
