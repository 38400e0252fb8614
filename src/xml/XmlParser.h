#pragma once

#include "xml/AttributeSet.h"
#include "xml/ContentCollector.h"
#include "xml/NodeRef.h"
#include "xml/TreeMemory.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zandrel {

class DataBuffer;
class LogBase;
class ProgressMonitor;

/// Builds an element tree from UTF-8 text in one forgiving pass, in time linear in the text.
///
/// The document is its first top-level element that holds an element, or else its first: what follows it is passed
/// over. An end tag closes the nearest open element of its name and those opened inside it; one that matches no open
/// element closes the innermost if it names that but for case or prefix, and is otherwise passed over; the end of the
/// text closes all that are open. A `<` that stands before no name, `/`, `!` or `?` is text, as a bare `&` is.
/// Of the named entities only the five of XML are decoded.
class XmlParser {
public:
    /// `text` holds no NUL. `progress` may be null.
    XmlParser(std::string_view text, LogBase& log, ProgressMonitor* progress, TextMode mode);

    /// Reads all of `utf8`, whose NULs are taken out first. A large text is copied to be kept with the tree, and
    /// `utf8` is then emptied.
    XmlParser(DataBuffer& utf8, LogBase& log, ProgressMonitor* progress, TextMode mode);

    /// Every element is to keep its text, and the white space between its children, as they were read.
    void keepAllLayout() { m_content.keepAllLayout(); }

    /// A plain `<word>` whose name XML does not take, as in `<.ASPXAUTH>` or `<1P_JAR>`, is to open an element, as the
    /// cookie files that the library writes keep such names. Elsewhere it is text, as feed readers read it.
    void takeWordsAsTags() { m_takesWordsAsTags = true; }

    /// The root, or null when the text holds no element. A parser is used once.
    NodeRef parse();

    /// Whether `markup`, which begins behind a "<", is an XML declaration.
    static bool isDeclaration(std::string_view markup);

private:
    /// What stands before a root element.
    struct Prologue {
        NodeRef declaration;
        std::vector<NodeRef> stylesheets;
        std::size_t doctypeSize = 0;
    };

    /// An element noted as open at a depth, the outermost being at 0.
    struct OpenAt {
        std::size_t depth;
        TreeNode* element;
    };

    static std::string_view viewOf(DataBuffer& utf8);
    void holdInput(treememory::BulkScope& bulk);
    void readText();
    std::size_t textEnd(std::size_t from) const;
    std::size_t markupFromAngle(std::size_t at) const;
    std::size_t nextMarkup(std::size_t from) const;
    bool startsMarkupAt(std::size_t at) const;
    void readMarkup();
    void readCommentOrDoctype();
    void readDoctype();
    void readInstruction();
    NodeRef readInstructionAsNode();
    void parseDeclarationAttributes(TreeNode& node);
    void readOtherInstruction();
    void readClosingTag();
    bool takeEndOf(std::string_view tag);
    void readUnusualClosingTag(std::string_view inside);
    TreeNode* openElementNamed(std::string_view tag);
    void noteOpenElements();
    bool isOpen(const OpenAt& noted) const;
    void readOpeningTag();
    void readAttribute();
    void readPseudoAttribute();
    std::string_view takeAttributeValue();
    void addAttribute(std::string_view name, std::string_view rawValue);
    /// Most tags have none, and cost no call here.
    void giveAttributesTo(TreeNode& node) {
        if (!m_attributes.empty())
            moveAttributesTo(node);
    }
    void moveAttributesTo(TreeNode& node);
    void closeElement();
    NodeRef finishDocument();

    std::string_view take(std::size_t size);
    template <char... Stops>
    std::string_view takeUntil();
    template <char... Stops>
    std::string_view takeWord();
    std::string_view takeThrough(std::string_view mark);
    bool skipComment(std::string_view opening);
    bool skip(char c);
    void skipWhitespace();

    std::string_view m_rest;
    std::size_t m_size;
    LogBase& m_log;
    ProgressMonitor* m_progress;
    DataBuffer* m_handedOver = nullptr;

    ContentCollector m_content;
    std::vector<Attribute> m_attributes; ///< of the tag being read
    std::string m_cleanedName;           ///< a name less the bytes dropped from it, used before the next is read
    std::string m_doctype;
    bool m_instructionsCanEnd = true; ///< false once it is known that no "?>" follows
    /// Open elements by their tags (the elements' own), and the element noted at each depth, noted only when an end
    /// tag names another than the innermost, so that the opening and closing of elements do no more: most documents
    /// never need them. An element noted may since have closed.
    std::unordered_map<std::string_view, std::vector<OpenAt>> m_openByTag;
    std::vector<TreeNode*> m_notedAt;
    bool m_takesWordsAsTags = false;

    NodeRef m_openRoot;
    Prologue m_pendingPrologue;
    NodeRef m_finishedRoot;
    Prologue m_finishedPrologue;
};

} // namespace Zandrel
