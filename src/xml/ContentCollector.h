#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class TreeNode;

/// How the text of an element becomes its content.
enum class TextMode {
    Trimmed,   ///< each piece loses the white space round it
    Untrimmed, ///< only the pieces that are all white space are dropped
    Exact,     ///< every character is kept, and numeric references are decoded along with the five entities
};

/// The parser's care for text. It folds the pieces of each element's text into the element's one content, and gives
/// the element its `TextRuns` as well where that content would be written back with another meaning.
/// The pieces are borrowed until the outermost element is closed.
class ContentCollector {
public:
    /// Whether a piece of text touches a CDATA section, and so keeps its white space on that side.
    struct Sections {
        bool before;
        bool after;
    };

    explicit ContentCollector(TextMode mode) : m_mode(mode) {}

    /// The innermost open element, or null.
    TreeNode* current() const { return m_open.empty() ? nullptr : m_open.back().node; }

    void open(TreeNode& node) { m_open.push_back({&node, m_pieces.size()}); }
    void close();

    /// These add to the current element.
    void addText(std::string_view raw, Sections sections);
    void addSection(std::string_view text);

private:
    /// Text as it stands in the input, remembered until it is known that no element round it needs its runs.
    /// A large feed keeps several for each item until its end, so they are packed.
    struct Piece {
        Piece(TreeNode* node, std::size_t children, std::string_view text, bool section)
            : owner(node), childrenBefore(children), start(text.data()), size(text.size() & kMostSize),
              isSection(section) {}

        std::string_view raw() const { return {start, size}; }

        static constexpr std::size_t kMostSize = ~std::size_t() >> 1; ///< more than any text in memory

        TreeNode* owner;
        std::size_t childrenBefore;
        const char* start;
        std::size_t size : 63;
        std::size_t isSection : 1;
    };

    struct OpenElement {
        TreeNode* node;
        std::size_t firstPiece;
        bool hasText = false;             ///< a piece that is not all white space
        bool hasReference = false;        ///< one that stays undecoded, such as "&#233;"
        bool hasEscapedReference = false; ///< text that looks like one once decoded, such as "&amp;#233;"
    };

    void remember(std::string_view raw, bool isSection, bool isBlank);
    void appendDecoded(std::string_view raw);
    bool isWholeInContent(const OpenElement& element) const;
    void makeRuns(std::size_t firstPiece);

    TextMode m_mode;
    std::vector<OpenElement> m_open;
    std::deque<Piece> m_pieces;
    std::string m_decoded; ///< kept for its capacity
};

} // namespace Zandrel
