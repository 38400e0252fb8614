#pragma once

#include "xml/AttributeSet.h"
#include "xml/ContentCollector.h"
#include "xml/NodeRef.h"
#include "xml/TreeMemory.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zandrel {

class DataBuffer;
class LogBase;
class ProgressMonitor;

/// Builds an element tree from UTF-8 text in one forgiving pass, in time linear in the text.
///
/// A closing tag closes the current element whatever it names, the end of the text closes them all, and of several
/// top-level elements the last complete one is kept. Of the named entities only the five of XML are decoded.
class XmlParser {
public:
    /// `text` holds no NUL. `progress` may be null.
    XmlParser(std::string_view text, LogBase& log, ProgressMonitor* progress, TextMode mode);

    /// Reads `utf8` up to its first NUL. A large text is copied to be kept with the tree, and `utf8` is then emptied.
    XmlParser(DataBuffer& utf8, LogBase& log, ProgressMonitor* progress, TextMode mode);

    /// Every element is to keep its text, and the white space between its children, as they were read.
    void keepAllLayout() { m_content.keepAllLayout(); }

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

    static std::string_view viewOf(const DataBuffer& utf8);
    void holdInput(treememory::BulkScope& bulk);
    void readText();
    void readMarkup();
    void readCommentOrDoctype();
    void readDoctype();
    void readInstruction();
    NodeRef readInstructionAsNode();
    void parseDeclarationAttributes(TreeNode& node);
    void readOtherInstruction();
    void readClosingTag();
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

    NodeRef m_openRoot;
    Prologue m_pendingPrologue;
    NodeRef m_finishedRoot;
    Prologue m_finishedPrologue;
};

} // namespace Zandrel
