#pragma once

#include "base/Ascii.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
///
/// Given the text to write into, it keeps the content of an element whose one piece of text no one else needs any more
/// in place, where the piece and the tags round it stood.
///
/// A comment or processing instruction does not divide text: the pieces on both sides of it join with nothing added
/// between them, and white space beside it is trimmed only where the text ends at a tag.
class ContentCollector {
public:
    /// Whether a piece of text touches a CDATA section, and so keeps its white space on that side.
    struct Sections {
        bool before;
        bool after;
    };

    explicit ContentCollector(TextMode mode) : m_mode(mode) { noteHowToClose(); }

    /// The innermost open element, or null.
    TreeNode* current() const { return m_open.empty() ? nullptr : m_open.back().node; }

    /// How many elements are open, and the one of them at `depth`, the outermost being at 0.
    std::size_t depth() const { return m_open.size(); }
    TreeNode* openAt(std::size_t depth) const { return m_open[depth].node; }

    /// `start` is where the element's opening tag begins. `node` has just been added to the current element.
    void open(TreeNode& node, const char* start);

    /// `position` is where reading goes on: all before it has been read.
    void close(const char* position);

    /// The text being read, which contents may then take the place of. It stays so until the parse ends.
    void writeInto(std::span<char> text) { m_writable = !text.empty(); }

    /// Every element keeps its text and the white space between its children as they were read, and is written so.
    void keepAllLayout() {
        m_keepsAllLayout = true;
        m_keptFrom = 0;
        noteHowToClose();
    }
    /// The same for the current element and those inside it: for content such as XHTML, where white space between
    /// elements is text.
    void keepLayoutInside() {
        m_keptFrom = std::min(m_keptFrom, m_open.size() - 1);
        noteHowToClose();
    }

    /// These add to the current element.
    void addText(std::string_view raw, Sections sections);
    /// The same for text that is all white space, which only the runs of elements with another meaning keep.
    void addBlank(std::string_view raw);
    void addSection(std::string_view text);
    /// A comment or processing instruction in the current element, which is dropped: the text after it continues the
    /// text before it.
    void addDroppedMarkup();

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

    /// The pieces in order, with their number at hand: it is asked for at every piece and element, and a deque works
    /// it out each time.
    class PieceStack {
    public:
        std::size_t size() const { return m_size; }
        const Piece& operator[](std::size_t at) const { return m_items[at]; }
        const Piece& back() const { return m_items.back(); }

        template <typename... Arguments>
        void emplace(Arguments&&... arguments) {
            m_items.emplace_back(std::forward<Arguments>(arguments)...);
            ++m_size;
        }

        /// Drops those from `first` on, piece by piece from the back: erasing them at once frees the deque's blocks
        /// front to back, which costs a large document many more page faults.
        void dropFrom(std::size_t first) {
            if (first >= m_size)
                return;
            for (; m_size > first; --m_size)
                m_items.pop_back();
        }

    private:
        std::deque<Piece> m_items;
        std::size_t m_size = 0;
    };

    /// The pieces of an open element and of those inside it are those from `firstPiece` on, and `held`: most
    /// elements have one piece of text and nothing inside, so that one is held aside until another piece or a child
    /// comes, and is then dropped with the element.
    struct OpenElement {
        OpenElement(TreeNode* element, const char* tagStart, std::size_t first)
            : node(element), start(tagStart), firstPiece(first) {}

        TreeNode* node;
        const char* start;
        std::size_t firstPiece;
        std::size_t children = 0; ///< opened so far
        std::optional<Piece> held;
        std::string_view pending;         ///< the one piece so far, still to be decoded, while the input is writable
        bool hasText = false;             ///< a piece that is not all white space
        bool hasReference = false;        ///< one that stays undecoded, such as "&#233;"
        bool hasEscapedReference = false; ///< text that looks like one once decoded, such as "&amp;#233;"
    };

    /// The text of the current element since its last tag, where a comment or instruction has come after some: the
    /// next piece continues it.
    struct TextRun {
        bool afterComment = false;
        bool afterSection = false; ///< the last of the text that is not white space is a section
        std::size_t blank = 0;     ///< the white space at the end of the content since then, which may yet go
    };

    static constexpr std::size_t kNoDepth = ~std::size_t();

    void addExactly(std::string_view raw);
    const Piece* pieceOfRun(std::size_t back) const;
    void keepTrailingBlank(std::string_view raw);
    void addBlankAfterComment(std::string_view raw);
    void appendBlank(std::string_view raw);
    void dropBlank(OpenElement& element);
    /// A tag ends the text. A run after a comment is tentative only in its white space, and is rare.
    void endRun(OpenElement& element) {
        if (m_run.afterComment) [[unlikely]]
            endRunAfterComment(element);
    }
    void endRunAfterComment(OpenElement& element);
    bool keepsLayoutOfClosing();
    void noteHowToClose() {
        m_closesQuickly = m_mode != TextMode::Exact && m_keptFrom == kNoDepth && !m_run.afterComment;
    }
    void finish(OpenElement& element, const char* position, bool isOutermost);
    void remember(std::string_view raw, bool isSection, bool isBlank);
    void flushHeld(OpenElement& element);
    std::string_view decoded(std::string_view raw, OpenElement& element);
    std::string_view decodedFrom(std::string_view raw, std::size_t firstReference, OpenElement& element);
    void appendTo(OpenElement& element, std::string_view raw);
    void appendPending(OpenElement& element);
    void keepInPlace(OpenElement& element, std::string_view text, const char* end);
    bool isWholeInContent(const OpenElement& element) const;
    void makeRuns(OpenElement& element);

    TextMode m_mode;
    std::vector<OpenElement> m_open;
    PieceStack m_pieces;
    std::string m_decoded; ///< kept for its capacity
    TextRun m_run;
    std::size_t m_keptFrom = kNoDepth; ///< the depth of the outermost open element that keeps its layout
    bool m_writable = false;
    bool m_keepsAllLayout = false;
    /// Whether an element that keeps nothing may be closed at once: text is folded, none round it keeps its layout,
    /// and no comment has left its text open. Text is added quickly then too.
    bool m_closesQuickly = true;
};

/// These are called for every element and piece of text, from the parser too.
inline void ContentCollector::addBlank(std::string_view raw) {
    if (raw.empty())
        return;
    if (m_closesQuickly) [[likely]]
        remember(raw, false, true);
    else if (m_mode == TextMode::Exact)
        addExactly(raw);
    else if (m_run.afterComment)
        addBlankAfterComment(raw);
    else
        remember(raw, false, true);
}

inline void ContentCollector::open(TreeNode& node, const char* start) {
    if (!m_open.empty()) {
        OpenElement& parent = m_open.back();
        endRun(parent);
        ++parent.children;
        flushHeld(parent);
    }
    m_open.emplace_back(&node, start, m_pieces.size());
}

inline void ContentCollector::remember(std::string_view raw, bool isSection, bool isBlank) {
    OpenElement& element = m_open.back();
    element.hasText = element.hasText || !isBlank;
    if (!element.held && m_pieces.size() == element.firstPiece) {
        element.held.emplace(element.node, element.children, raw, isSection);
        return;
    }
    flushHeld(element);
    m_pieces.emplace(element.node, element.children, raw, isSection);
}

/// Pieces of one element keep their order; those of different elements need not.
inline void ContentCollector::flushHeld(OpenElement& element) {
    if (element.held)
        m_pieces.emplace(*std::exchange(element.held, std::nullopt));
}

/// Most elements hold at most one piece of text, and nothing in them would be written back with another meaning: they
/// keep nothing, and are closed without the rest of the work.
inline void ContentCollector::close(const char* position) {
    OpenElement& element = m_open.back();
    const bool keepsNothing = m_closesQuickly && element.pending.empty() && !element.hasReference &&
                              !element.hasEscapedReference && m_pieces.size() == element.firstPiece &&
                              isWholeInContent(element);
    if (!keepsNothing) {
        endRun(element);
        finish(element, position, m_open.size() == 1);
    }
    m_open.pop_back();
}

/// Whether the content is all that there was between the element's tags.
inline bool ContentCollector::isWholeInContent(const OpenElement& element) const {
    const std::size_t pieces = m_pieces.size() - element.firstPiece + (element.held ? 1 : 0);
    if (pieces > 1 || element.children > 0)
        return false;
    if (pieces == 0)
        return true;
    const Piece& piece = element.held ? *element.held : m_pieces.back();
    return piece.isSection || !(ascii::isWhitespace(piece.raw().front()) || ascii::isWhitespace(piece.raw().back()));
}

} // namespace Zandrel
