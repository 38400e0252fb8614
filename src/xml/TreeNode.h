#pragma once

#include "base/XmlEscaping.h"
#include "platform/Bytes.h"
#include "xml/AttributeSet.h"
#include "xml/ChildList.h"
#include "xml/NodeRef.h"
#include "xml/TagText.h"
#include "xml/TextRuns.h"
#include "xml/TreeMemory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Zandrel {

class BSTR;
class ClsStringArray;
class DataBuffer;
class LogBase;
class ProgressMonitor;
class StringBuffer;
class StringConsumer;
class StringPair;
class TreeInfo;

/// One element of an XML or HTML document: a tag, attributes, one content text and child elements, all in UTF-8.
///
/// An element always belongs to a document, which lives while a `NodeRef` points into it. Plain pointers and views
/// borrow; a text stays valid until it is changed. Look-ups give null when they find nothing, comparisons are
/// byte-wise, and a pattern may hold `*` for any run of characters. Nothing recurses on the depth of a tree.
class TreeNode : public treememory::Part {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    ~TreeNode();

    // Creating

    static NodeRef createRoot(std::string_view tag) { return createRootWithContent(tag, {}); }
    static NodeRef createRootWithContent(std::string_view tag, std::string_view content);
    static NodeRef createRootWithData(std::string_view tag, const DataBuffer& content);

    /// A new last child of `parent`, or without a parent the root of a new document.
    static NodeRef createNode(TreeNode* parent, std::string_view tag, std::string_view content = {});
    static NodeRef createNode(TreeNode* parent, std::string_view tag, const DataBuffer& content);

    /// A new last child: `createNode` without the cost of a reference.
    TreeNode& appendNewChild(std::string_view tag, std::string_view content = {});
    TreeNode& insertNewChild(std::size_t position, std::string_view tag, std::string_view content);

    // Parsing. Each gives the root, or null when there is no element or the file cannot be read. Malformed text is
    // repaired, never refused. `trim` drops the white space around each piece of text.

    /// UTF-8. A NUL in the text is left out; a C string ends at its first.
    static NodeRef parseXmlString(const char* text, LogBase& log, ProgressMonitor* progress, bool trim);
    static NodeRef parseXmlString(std::string_view text, LogBase& log, ProgressMonitor* progress, bool trim);
    static NodeRef parseXmlBytes(ByteView utf8, ProgressMonitor* progress, bool trim);
    static NodeRef parseUtf8Data(const DataBuffer& data, ProgressMonitor* progress, LogBase& log, bool trim);

    /// For data rather than documents: each content keeps its white space, and has its numeric references decoded along
    /// with the five entities, once. Attributes are read as always.
    static NodeRef parseExactly(const char* text);

    /// A file of the library's own that keeps names XML does not take as tags, as the cookie files do: read as
    /// `parseXmlData` reads it, except that a plain `<word>` such as `<.ASPXAUTH>` or `<~>` opens an element, and that
    /// text read as UTF-8 keeps its bytes as they are, valid or not, as they were stored.
    static NodeRef parseWithWordTags(DataBuffer& data);

    /// For a fragment such as XHTML, where white space between elements is text: each element keeps its white space,
    /// and is written back as it was read, until it is edited. UTF-8, less any NUL.
    static NodeRef parseKeepingLayout(std::string_view utf8);

    /// Text from a caller: UTF-8, unless it starts with a byte-order mark or a wider form of "<", or is not valid UTF-8
    /// and declares another encoding. Then it is converted as `convertXmlToUtf8` does.
    static NodeRef parseXmlText(std::string_view text, LogBase& log, ProgressMonitor* progress, bool trim);
    /// The same, up to the first NUL.
    static NodeRef parseXmlText(const char* text, LogBase& log, ProgressMonitor* progress, bool trim);

    /// Any encoding; `data` is left converted to UTF-8.
    static NodeRef parseXmlData(DataBuffer& data, ProgressMonitor* progress, LogBase& log, bool trim);
    static NodeRef parseXmlFile(const char* path, LogBase& log, ProgressMonitor* progress, bool trim);
    static NodeRef parseXmlFileW(const char16_t* path, LogBase& log, ProgressMonitor* progress, bool trim);

    /// Converts by what the first bytes show (a byte-order mark, or "<" in UTF-16 or UTF-32), else by the declared
    /// encoding. What is then read as UTF-8 and is not valid is read as `utf8OfMislabelledText` has it. False only for
    /// empty data.
    [[nodiscard]] static bool convertXmlToUtf8(DataBuffer& data);
    [[nodiscard]] static bool loadXmlFileUtf8(const char* path, DataBuffer& data, LogBase& log);
    [[nodiscard]] static bool loadXmlFileW(const char16_t* path, DataBuffer& data, LogBase& log);

    // Writing

    /// Writes the children, and everything inside them, with no line break added, until the content or the children are
    /// edited: for an element that holds XHTML, where added white space would become text.
    void keepLayout() { setLayout(Layout::InPlace); }

    /// Appends the subtree, after the document's prologue if this is the root, and then a line break. Index 0 puts
    /// one first, too. The text is UTF-8, and so a declaration that names an encoding names UTF-8; the document keeps
    /// its own.
    void toXml(StringBuffer& out, int index = 0) const;

    /// Appends the element and its subtree as they stand in the document: no prologue, and no line break before or
    /// after it.
    void toXmlAlone(StringBuffer& out) const;

    /// As `toXml` with index 0, but the declaration keeps the document's name of its encoding, and the text is taken
    /// to be in that encoding (UTF-8 where it names none): for a tree that was built in the encoding that it declares.
    void toXmlKeepingDeclaration(StringBuffer& out) const;

    /// Replaces `out` with the bytes of a file: a root in its declared encoding, any other element in UTF-8.
    /// The document comes to declare UTF-8 if it declared nothing, or an encoding that cannot hold its text.
    void toXmlFileData(DataBuffer& out);

    // The document

    TreeInfo& getTreeInfo() const { return *m_document; }
    TreeNode* getRoot() const;
    int getDocumentSerial() const;

    /// The number of references into the document, and into this subtree.
    std::size_t getTreeRefCount() const;
    std::size_t countSubtreeHandles();

    /// Whether the caller's reference to this element is the only one into its document. Any thread that holds that
    /// reference may ask, even while another moves the element to a document of its own.
    bool isOnlyReferenceToDocument();

    /// These create the declaration when there is none.
    void setEncoding(std::string_view value);
    void setStandalone(std::string_view value);

    /// False, with `out` empty, when the value is not declared.
    bool getEncoding(StringBuffer& out) const;
    bool getStandalone(StringBuffer& out) const;

    // Tag and content

    std::string_view tag() const { return m_tag.view(); }
    const char* getTag() const { return m_tag.c_str(); }
    void setTag(std::string_view tag);

    std::string_view content() const { return m_content; }
    const char* getContent() const { return m_content.c_str(); }
    std::size_t getContentLength() const { return m_content.size(); }
    bool hasContent() const { return !m_content.empty(); }
    int getContentInt() const;
    double getContentDouble() const;

    /// The content, for an edit that is made at once.
    treememory::String& getContentBuffer();

    void setContent(std::string_view text) { getContentBuffer() = text; }
    void setContentBytes(ByteView bytes) { setContent(asText(bytes)); }
    void setContentFromData(const DataBuffer& data);
    void setContentBstr(const BSTR& text);

    void appendContent(std::string_view text);
    void appendContentBytes(ByteView bytes) { appendContent(asText(bytes)); }
    void appendContentData(const DataBuffer& data);
    void appendContentInt(int number) { appendContent(std::to_string(number)); }
    void appendContentChar(char c) { appendContent({&c, 1}); }

    /// Both are false without content.
    bool contentEquals(std::string_view text, bool caseSensitive) const;
    bool contentMatches(std::string_view pattern, bool caseSensitive) const;

    /// Whether the content is written as a CDATA section.
    bool getCdata() const { return m_cdata; }
    void setCdata(bool cdata);

    /// Sets the flag when the content holds `&`, `<`, `>` or a double quote.
    void updateCdataFlag();

    /// Null when the text is empty.
    BSTR getTagBstr() const;
    BSTR getContentBstr() const;

    // Attributes. The readers replace `out`, and give false and an empty text for a missing attribute.

    const AttributeSet& attributes() const;

    void addAttribute(std::string_view name, std::string_view value);
    void updateAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);
    void removeAllAttributes();

    /// Replaces the attributes with those of `other`, their names trimmed.
    void copyAttributesFrom(const TreeNode& other);

    int getNumAttributes() const { return static_cast<int>(attributes().size()); }
    bool getAttributeName(int index, StringBuffer& out) const;
    bool getAttributeValue(int index, StringBuffer& out) const;
    bool getNameAndValue(int index, StringBuffer& name, StringBuffer& value) const;
    bool getValueByName(std::string_view name, StringBuffer& out) const;

    /// The value of the first attribute of the name; empty when there is none.
    std::string_view attributeValue(std::string_view name) const;

    bool hasAttribute(std::string_view name) const { return attributes().find(name) != nullptr; }
    bool hasAttributeWithValue(std::string_view name, std::string_view value) const;
    bool hasAttributePair(const StringPair& pair) const;
    bool attributeValueMatches(std::string_view name, std::string_view pattern) const;

    // Navigation

    std::span<const std::unique_ptr<TreeNode>> children() const {
        return m_children ? m_children->nodes() : std::span<const std::unique_ptr<TreeNode>>();
    }

    int getNumChildren() const { return static_cast<int>(children().size()); }
    TreeNode* getChild(int index) const;
    TreeNode* getFirstChild() const { return getChild(0); }
    TreeNode* getLastChild() const { return getChild(getNumChildren() - 1); }
    TreeNode* getParent() const { return m_parent; }
    TreeNode* getNextSibling() const;
    TreeNode* getPreviousSibling() const;

    /// True for this element and every element below it.
    bool contains(const TreeNode& node) const;

    /// The first child with the tag and, if one is given, with that attribute and value.
    TreeNode* findChild(std::string_view tag, const StringPair* attribute = nullptr) const;
    TreeNode* findChildWithAttrMatch(std::string_view tag, std::string_view name, std::string_view pattern) const;
    TreeNode* getNthChildWithTag(int n, std::string_view tag) const;
    TreeNode* getNthChildWithContent(int n, std::string_view text) const;
    int numChildrenWithTag(std::string_view tag) const;
    bool hasChildWithTag(std::string_view tag) const { return findChild(tag) != nullptr; }
    bool hasChildWithContent(std::string_view text) const { return getNthChildWithContent(0, text) != nullptr; }
    bool hasChildWithTagAndContent(std::string_view tag, std::string_view text) const;

    /// This element, or the first sibling after it, that has a child with the tag and matching content.
    TreeNode* findSiblingWithChildContent(std::string_view childTag, std::string_view pattern);

    // Editing the structure

    /// Moves the root of another document, with its subtree, into this one; the other prologue is dropped.
    /// False, with nothing changed, for any other element. The index is clamped.
    bool appendChild(TreeNode& node) { return insertChildAt(getNumChildren(), node); }
    bool insertChildAt(int index, TreeNode& node);

    /// Makes the element the root of a document of its own, and gives a reference to it.
    /// The document that it leaves is freed if no reference into that remains.
    NodeRef removeFromTree();

    /// A removed child lives on, as a document of its own, only while a reference points into it.
    void removeChildAt(int index);
    void removeChildrenWithTag(std::string_view tag);
    void removeChildrenWithContent(std::string_view text);
    void removeAllChildren();

    /// Inserts before the first child that sorts after it: by tag, then by content unless that is null.
    TreeNode& insertNewChildSorted(std::string_view tag, const char* content);

    /// What `findChild` finds, or else a new such child in sorted position.
    TreeNode& findOrCreateChild(std::string_view tag, const StringPair* attribute);

    void renameChildren(std::string_view tag, std::string_view newTag);

    /// The first child with this content that has room to move changes places with its neighbour.
    void moveChildLater(std::string_view text);
    void moveChildEarlier(std::string_view text);

    /// Exchanges tags, contents and attributes.
    void swapNodeData(TreeNode& other);

    /// Exchanges the children too. False, with nothing changed, when one element lies below the other.
    bool swapNode(TreeNode& other);

    // Searching the subtree, this element included, level by level. With `after` the search goes on behind that
    // element, so passing each result back visits every match, in linear time.

    TreeNode* searchForTag(const TreeNode* after, std::string_view tag);
    TreeNode* searchForContent(const TreeNode* after, std::string_view tag, std::string_view pattern);
    TreeNode* searchAnyForContent(const TreeNode* after, std::string_view pattern);
    TreeNode* searchForAttrMatch(const TreeNode* after, std::string_view tag, std::string_view name,
                                 std::string_view pattern);
    TreeNode* searchForTagAttrContent(const TreeNode* after, std::string_view tag, std::string_view name,
                                      std::string_view value, std::string_view text);

    void collectContents(std::string_view tag, StringConsumer& consumer);

    /// Appends the contents, joined by blanks. Nothing is taken from below a tag of the `|`-separated `avoidTags`.
    void appendContentsOfTag(std::string_view tag, StringBuffer& out, std::string_view avoidTags);

    /// Appends every content, empty ones included, joined by `separator`.
    void appendContentsBfs(StringBuffer& out, char separator);

    /// The first of the longest contents within the bounds. `excludedTag` may be null; its case is ignored.
    TreeNode* findLongestContent(int minLength, int maxLength, const char* excludedTag);

    /// The n-th element, from 0 and in document order, whose content is longer than `minLetters` and holds that many
    /// ASCII letters, apart from "&nbsp;", and none of `avoidTexts`. The case of `avoidTags` is ignored.
    TreeNode* findTextBlock(int n, int minLetters, const ClsStringArray& avoidTags, const ClsStringArray& avoidTexts);

    // Sorting the children. Equal keys keep their order, and a missing key counts as empty or 0.

    void sortByTag(bool ascending);
    void sortByContent(bool ascending);
    void sortByAttribute(std::string_view name, bool ascending);
    void sortByAttributeInt(std::string_view name, bool largestFirst);
    void sortByChildContent(std::string_view childTag, bool ascending);
    void sortByChildAttribute(std::string_view childTag, std::string_view name, bool ascending);

private:
    friend class ChildList;
    friend class ContentCollector;
    friend class HtmlTreeBuilder;
    friend class NodeRef;
    friend class XmlParser;
    friend class XmlWriter;

    /// How the content of a parsed element is written, until the content or the children are edited.
    enum class Layout : std::uint8_t {
        Usual,   ///< the content, then the children on lines of their own; the runs serve only inside `InPlace`
        Literal, ///< as usual, but every `&` is text; this spares most escaped HTML a second copy as runs
        InPlace, ///< the runs between the children, and no line break anywhere inside
    };

    TreeNode(std::string_view tag, std::string_view content) : m_tag(tag), m_content(content) {}
    explicit TreeNode(std::string_view tag) : m_tag(tag) {}

    /// `toXmlKeepingDeclaration`, with the text taken to be `bytes`.
    void writeKeepingDeclaration(StringBuffer& out, TextBytes bytes) const;

    /// A new last child, without content, for a parser that is building a document of its own. Nobody else can see
    /// that document yet: it has no layout to forget, no paused walks, and a home that the parser seals only when it
    /// has finished, so the append is not noted as an edit. The child knows its parent, document and position, as
    /// from `appendNewChild`.
    TreeNode& appendParsedChild(std::string_view tag);

    void incTreeRefCount();
    void decTreeRefCount();
    std::uint32_t lockReferences();
    void unlockReferences(std::uint32_t count) { m_references.store(count, std::memory_order_release); }

    /// Moves the subtree, and the references into it, to another document, which the caller keeps alive.
    void moveToDocument(TreeInfo& document);
    static NodeRef makeDocument(std::unique_ptr<TreeNode>& root);

    /// The element that follows this one in document order, without leaving the subtree of `top`.
    TreeNode* nextBelow(const TreeNode& top) const;

    void forgetLayout() {
        setLayout(Layout::Usual);
        if (m_children)
            m_children->runs().reset();
    }
    ChildList::Nodes& editChildrenFrom(std::size_t position);
    AttributeSet& editAttributes();
    void setDeclared(std::string_view name, std::string_view value);
    bool getDeclared(std::string_view name, StringBuffer& out) const;

    template <typename Test>
    void removeChildrenIf(Test test);
    template <typename Test>
    TreeNode* searchAfter(const TreeNode* after, Test test);
    template <typename KeyOf>
    void sortChildren(bool ascending, KeyOf keyOf);
    template <typename LookUp>
    auto lookUpChildren(LookUp lookUp) const;

    Layout layout() const { return m_layout; }
    void setLayout(Layout layout) { m_layout = layout; }

    /// The runs live with the children, as few elements have either.
    const TextRuns* runs() const { return m_children ? m_children->runs().get() : nullptr; }
    TextRuns& editRuns();

    // A large document has many elements, so they are packed.
    TagText m_tag;
    treememory::String m_content;
    TreeInfo* m_document = nullptr;
    TreeNode* m_parent = nullptr;
    std::unique_ptr<AttributeSet> m_attributes;
    std::unique_ptr<ChildList> m_children;
    std::atomic<std::uint32_t> m_references = 0;
    std::uint32_t m_positionHint : ChildList::kHintBits = 0; ///< checked and kept by the parent's `ChildList`
    Layout m_layout : 2 = Layout::Usual;
    bool m_cdata : 1 = false;
};

} // namespace Zandrel
