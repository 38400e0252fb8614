#pragma once

#include "foundation/ClsBase.h"
#include "platform/Bytes.h"
#include "xml/NodeRef.h"

#include <memory>

namespace Zandrel {

class ClsStringArray;
class DataBuffer;
class StringBuffer;
class StringConsumer;
class VertBarList;
class XString;

/// A handle on one element of an XML document. The document lives while any handle points into it.
///
/// An operation that finds another element gives a new handle on it, or null; its twin ending in "2" (or named
/// `MoveTo...`) moves this handle instead, and gives false when it stays. A twin ending in "X" speaks `XString`.
/// Text is UTF-8 and null reads as empty; a C string that is returned lasts until its element changes. Comparisons
/// are byte-wise, and a pattern may hold `*`. Only loading, saving, packing and the web write to the log.
///
/// One thread at a time uses a document and its handles, but any thread may destroy a handle at any moment.
class ClsXml : public ClsBase {
public:
    /// A new document, whose root has the tag "unnamed".
    ClsXml();

    /// Another handle on the same element, with a log of its own.
    ClsXml(const ClsXml& other) : ClsBase(), m_node(other.m_node) {}
    ClsXml& operator=(const ClsXml&) = delete;

    explicit ClsXml(TreeNode& node) : m_node(&node) {}

    /// For null, a handle on a new document.
    static std::unique_ptr<ClsXml> createHandle(TreeNode* node);
    static std::unique_ptr<ClsXml> createDocumentHandle(const char* tag);

    /// A new last or first child, with exactly this tag.
    std::unique_ptr<ClsXml> createChildHandle(const char* tag, const char* content);
    std::unique_ptr<ClsXml> createFirstChildHandle(const char* tag, const char* content);

    TreeNode& getNode() const { return *m_node; }

    /// Null changes nothing.
    void attachNode(TreeNode* node) { moveTo(node); }

    /// Moves the handle to a new document.
    bool Clear();

    /// Equal for handles into the same document.
    int get_DocumentSerial() const;

    // Loading and saving. A load moves the handle to the new root; one that finds no element changes nothing.

    /// Text is always trimmed, whatever the flag. It is taken as UTF-8 unless it starts with a byte-order mark or a
    /// wider form of "<", or is not valid UTF-8 and declares another encoding: then it is read as that says, as a
    /// file is. Text read as UTF-8 that is not valid is read as `TreeNode::convertXmlToUtf8` has it. The view may hold
    /// NUL bytes, as UTF-16 does, which are left out of UTF-8; a C string ends at its first.
    [[nodiscard]] bool LoadXml(const char* text, bool flag = true);
    [[nodiscard]] bool LoadXml(std::string_view text);
    [[nodiscard]] bool LoadXmlFile(const char* path, bool trim = true);

    /// The element and its subtree, after the prologue if it is the root. Replaces `out`.
    bool GetXml(StringBuffer& out) const;

    /// A root is written in its declared encoding. The document comes to declare UTF-8 if it declared nothing, or an
    /// encoding that cannot hold its text.
    [[nodiscard]] bool SaveXml(const char* path);

    // Navigation. The tags are trimmed.

    std::unique_ptr<ClsXml> GetChild(int index) const;
    std::unique_ptr<ClsXml> FirstChild() const;
    std::unique_ptr<ClsXml> LastChild() const;
    std::unique_ptr<ClsXml> GetParent() const;
    std::unique_ptr<ClsXml> GetRoot() const;
    std::unique_ptr<ClsXml> NextSibling() const;
    std::unique_ptr<ClsXml> PreviousSibling() const;
    std::unique_ptr<ClsXml> GetChildWithTag(const char* tag) const { return GetNthChildWithTag(tag, 0); }
    std::unique_ptr<ClsXml> FindChild(const char* tag) const { return GetChildWithTag(tag); }
    std::unique_ptr<ClsXml> GetNthChildWithTag(const char* tag, int n) const;
    std::unique_ptr<ClsXml> GetChildWithAttr(const char* tag, const char* name, const char* pattern) const;
    std::unique_ptr<ClsXml> GetChildWithContent(const char* text) const;

    bool GetChild2(int index);
    bool MoveToFirstChild();
    bool MoveToLastChild();
    bool MoveToParent();
    bool MoveToNextSibling();
    bool MoveToPreviousSibling();
    bool FindChild2(const char* tag) { return GetNthChildWithTag2(tag, 0); }
    bool GetNthChildWithTag2(const char* tag, int n);

    // Tag and content. A text that is no number reads as 0.

    const char* get_Tag() const;
    bool GetTagSb(StringBuffer& out) const;
    /// False, with nothing changed and the reason in the log, for a tag that is not an XML name.
    bool put_Tag(const char* tag);
    bool TagEquals(const char* tag) const;

    const char* get_Content() const;

    /// Replaces `out`, unless the content is empty.
    bool GetContentSb(StringBuffer& out) const;
    int GetContentInt() const;
    double GetContentDouble() const;
    bool ContentEquals(const char* text) const;

    /// False without content.
    bool ContentMatches(const char* pattern, bool caseSensitive) const;

    bool put_Content(const char* text);
    bool put_ContentInt(int number);
    bool AppendToContent(const char* text);
    bool AppendToContentInt(int number);
    bool AppendToContentChar(char c);
    bool AppendToContentBytes(ByteView bytes);
    void AddToContent(int delta);

    bool get_Cdata() const;
    void put_Cdata(bool cdata);

    /// The content becomes one RFC 2047 word. False for no bytes.
    bool SetContentQ(const char* charset, const DataBuffer& bytes);
    bool SetContentB(const char* charset, const DataBuffer& bytes);

    /// Appends the content, with any RFC 2047 words decoded to their bytes.
    bool GetContentDecoded(DataBuffer& out) const;

    /// Decodes the entities and numeric references of a UTF-8 text in place.
    static void DecodeEntities(StringBuffer& text);

    // The declaration. A value that is put loses its white space, `<`, `>` and `/`.

    bool get_Encoding(StringBuffer& out) const;
    bool put_Encoding(const char* encoding);
    bool get_Standalone(StringBuffer& out) const;
    bool put_Standalone(const char* standalone);
    bool IsStandalone() const;

    /// The version of this component, not of the document. `get_Version` appends.
    static const char* version() { return "5.1.0"; }
    static void get_Version(StringBuffer& out);

    // Attributes. Names are trimmed, except by `UpdateAttribute`; the readers replace `out`. The setters refuse a name
    // that is not an XML name: they change nothing, give false, and the log says why.

    /// Appends, even when the name exists.
    bool AddAttribute(const char* name, const char* value);
    bool AddAttributeInt(const char* name, int value);

    /// These leave one attribute of the name, at the end.
    bool UpdateAttribute(const char* name, const char* value);
    bool UpdateAttributeInt(const char* name, int value);
    bool SetAttribute(const char* name, const char* value);
    bool SetAttributeInt(const char* name, int value);
    void AddToAttribute(const char* name, int delta);

    bool RemoveAttribute(const char* name);
    bool RemoveAllAttributes();

    int get_NumAttributes() const;

    /// Always true; `out` is empty when there is no such attribute.
    bool GetAttributeName(int index, StringBuffer& out) const;
    bool GetAttributeValue(int index, StringBuffer& out) const;
    int GetAttributeValueInt(int index) const;
    double GetAttributeValueDouble(int index) const;
    bool GetAttrValueSb(const char* name, StringBuffer& out) const;
    int GetAttrValueInt(const char* name) const;
    double GetAttrValueDouble(const char* name) const;
    bool HasAttribute(const char* name) const;
    bool HasAttrWithValue(const char* name, const char* value) const;

    /// Copies the tag, the content and the attributes, but not the children.
    void CopyFrom(const ClsXml& other);

    // Making children. The tag is trimmed, and in a new child its blanks become underscores. A tag that is then not an
    // XML name makes no child: `NewChild` and `GetOrCreateChild` give null, and the log says why.

    std::unique_ptr<ClsXml> NewChild(const char* tag, const char* content);
    void NewChild2(const char* tag, const char* content);
    void NewFirstChild2(const char* tag, const char* content);

    /// These use the first child with the tag, or else make one: they look for the tag that they would give it.
    std::unique_ptr<ClsXml> GetOrCreateChild(const char* tag);
    void UpdateChildContent(const char* tag, const char* content);
    void UpdateChildContentInt(const char* tag, int number);
    void AddToChildContent(const char* tag, int delta);

    // Reading children. A tag means the first child that has exactly it; a missing child gives null, false or 0.

    int get_NumChildren() const;
    const char* GetChildTag(int index) const;
    const char* GetChildContentByIndex(int index) const;
    const char* GetChildContent(const char* tag) const;
    int GetChildIntValue(const char* tag) const;
    double GetChildDoubleValue(const char* tag) const;
    bool TryGetChildIntValue(const char* tag, int& out) const;

    /// These replace `out`.
    bool GetChildContentSb(const char* tag, StringBuffer& out) const;
    bool GetGrandchildContent(const char* tag, const char* grandchildTag, int n, StringBuffer& out) const;
    bool GetChildAttributeValue(const char* tag, int index, StringBuffer& out) const;

    bool HasChildWithTag(const char* tag) const;
    bool HasChildWithContent(const char* text) const;
    bool HasChildWithTagAndContent(const char* tag, const char* text) const;

    /// These two trim the tag.
    bool ChildContentMatches(const char* tag, const char* pattern, bool caseSensitive) const;
    int NumChildrenHavingTag(const char* tag) const;

    // Removing and moving. What is removed lives on, as a document of its own, while a handle points into it.

    /// Gives the number of children that there were.
    int RemoveAllChildren();
    void DeleteAllChildren() { RemoveAllChildren(); }
    void RemoveChildrenWithTag(const char* tag);
    void RemoveChildrenWithContent(const char* text);
    void RemoveChildAt(int index);
    void RemoveFromTree();
    std::unique_ptr<ClsXml> ExtractChildByIndex(int index);

    /// Without an attribute name, extracts the first child with the tag; with one, what `SearchForAttribute` finds.
    std::unique_ptr<ClsXml> ExtractChildByName(const char* tag, const char* name, const char* pattern);

    /// Moves the other element here, as the last child. False for null, this element and its ancestors.
    bool AddChildTree(const ClsXml* other);

    /// Exchanges tags, contents and attributes. False for null.
    bool SwapNode(const ClsXml* other);

    /// Exchanges the children too. False for null, an ancestor and a descendant.
    bool SwapTree(const ClsXml* other);

    /// Both tags are trimmed, and neither may be empty; the new one must be an XML name.
    void RenameChildren(const char* tag, const char* newTag);
    void MoveChildEarlier(const char* content);
    void MoveChildLater(const char* content);

    // Searching the subtree, this element included, level by level. Tags and attribute names are trimmed.
    // With `after` the search goes on behind that element, so passing each result back visits every match.

    std::unique_ptr<ClsXml> SearchForTag(const ClsXml* after, const char* tag) const;
    std::unique_ptr<ClsXml> SearchForContent(const ClsXml* after, const char* tag, const char* pattern) const;
    std::unique_ptr<ClsXml> SearchAllForContent(const ClsXml* after, const char* pattern) const;
    std::unique_ptr<ClsXml> SearchForAttribute(const ClsXml* after, const char* tag, const char* name,
                                               const char* pattern) const;
    bool SearchForTag2(const ClsXml* after, const char* tag);
    bool SearchForContent2(const ClsXml* after, const char* tag, const char* pattern);
    bool SearchAllForContent2(const ClsXml* after, const char* pattern);
    bool SearchForAttribute2(const ClsXml* after, const char* tag, const char* name, const char* pattern);

    // Other searches, collections and sorts: `TreeNode` describes each.

    std::unique_ptr<ClsXml> SearchTagAttrContent(const char* tag, const char* name, const char* value,
                                                 const char* content) const;
    std::unique_ptr<ClsXml> FindNextRecord(const char* childTag, const char* pattern) const;
    std::unique_ptr<ClsXml> FindLongestContent(int minLength, int maxLength, const char* excludedTag) const;
    std::unique_ptr<ClsXml> FindTextBlock(int minLetters, const ClsStringArray& avoidTags,
                                          const ClsStringArray& avoidTexts) const;
    std::unique_ptr<ClsXml> FindSecondTextBlock(int minLetters, const ClsStringArray& avoidTags,
                                                const ClsStringArray& avoidTexts) const;

    /// These append to `out`.
    void AccumulateContent(StringBuffer& out, char separator) const;
    void AccumulateTagContent(const char* tag, StringBuffer& out, const char* avoidTags) const;
    void CollectContents(const char* tag, StringConsumer& consumer) const;

    void SortByTag(bool ascending);
    void SortByContent(bool ascending);
    void SortByAttribute(const char* name, bool ascending);
    void SortByAttributeInt(const char* name, bool largestFirst);
    void SortRecordsByContent(const char* childTag, bool ascending);
    void SortRecordsByAttribute(const char* childTag, const char* name, bool ascending);

    // The web, defined in "net/http/XmlOverHttp.cpp". Each gives the document that the server sent; null when the
    // transfer fails or brings no element.

    /// Null too for a status of 400 or more, and for a redirect that is not followed.
    std::unique_ptr<ClsXml> HttpGet(const char* url) const;
    std::unique_ptr<ClsXml> HttpGetX(const XString& url) const;

    /// Sends the element as text/xml in UTF-8, which is also the encoding that the sent text declares, if any.
    std::unique_ptr<ClsXml> HttpPost(const char* url) const;
    std::unique_ptr<ClsXml> HttpPostX(const XString& url) const;

    // Content that is encrypted, zipped or binary, and kept as base64; defined in "zip/XmlPackedContent.cpp".
    // A failure leaves the element as it was. Whatever unpacks succeeds at once when there is no content.

    /// AES-128 without authentication: a wrong password shows only in the padding, which one in 256 gets past.
    bool EncryptContent(const char* password);
    [[nodiscard]] bool DecryptContent(const char* password);

    /// Signing is not supported, so these always fail.
    [[nodiscard]] bool SignContent(const char* signer);
    [[nodiscard]] bool VerifyContent(const char* signer);

    /// The bytes are deflated first, and encrypted second.
    [[nodiscard]] bool SetBinaryContent(const DataBuffer& bytes, bool zip, bool encrypt, const char* password);
    [[nodiscard]] bool SetBinaryContentFile(const char* path, bool zip, bool encrypt, const char* password);

    /// Replaces `out`, unless there is no content.
    [[nodiscard]] bool GetBinaryContent(DataBuffer& out, bool unzip, bool decrypt, const char* password) const;
    [[nodiscard]] bool SaveBinaryContent(const char* path, bool unzip, bool decrypt, const char* password) const;

    /// Zipping makes the content a CDATA section, and unzipping leaves it one. The tree takes the children along.
    [[nodiscard]] bool ZipContent();
    [[nodiscard]] bool ZipTree();
    [[nodiscard]] bool UnzipContent();
    [[nodiscard]] bool UnzipTree();

    bool EncryptContentX(const XString& password);
    [[nodiscard]] bool DecryptContentX(const XString& password);
    [[nodiscard]] bool SetBinaryContentX(const DataBuffer& bytes, bool zip, bool encrypt, const XString& password);
    [[nodiscard]] bool SetBinaryContentFileX(const XString& path, bool zip, bool encrypt, const XString& password);
    [[nodiscard]] bool GetBinaryContentX(DataBuffer& out, bool unzip, bool decrypt, const XString& password) const;
    [[nodiscard]] bool SaveBinaryContentX(const XString& path, bool unzip, bool decrypt, const XString& password) const;

    // Counted lists, kept as "count|text|" for each item in the content of this element or of a child

    void GetVertBarList(VertBarList& list) const;
    void GetChildVertBarList(const char* tag, VertBarList& list) const;
    void SetVertBarList(const VertBarList& list);
    void SetChildVertBarList(const char* tag, const VertBarList& list);
    bool ChildVertBarContains(const char* tag, const char* text) const;

    // The `XString` twins. Each replaces its `out`, with the empty text when it finds nothing; only
    // `AppendChildContentX` and `AccumulateTagContentX` append.

    [[nodiscard]] bool LoadXmlX(const XString& text, bool flag = true);
    [[nodiscard]] bool LoadXmlFileX(const XString& path, bool trim = true);
    [[nodiscard]] bool SaveXmlX(const XString& path);
    bool GetXmlX(XString& out) const;

    std::unique_ptr<ClsXml> GetChildWithTagX(const XString& tag) const;
    std::unique_ptr<ClsXml> FindChildX(const XString& tag) const;
    std::unique_ptr<ClsXml> GetNthChildWithTagX(const XString& tag, int n) const;
    std::unique_ptr<ClsXml> GetChildWithAttrX(const XString& tag, const XString& name, const XString& pattern) const;
    bool FindChild2X(const XString& tag);
    bool GetNthChildWithTag2X(const XString& tag, int n);

    bool get_TagX(XString& out) const;
    bool put_TagX(const XString& tag);
    bool get_ContentX(XString& out) const;
    bool put_ContentX(const XString& text);
    bool AppendToContentX(const XString& text);
    bool ContentMatchesX(const XString& pattern, bool caseSensitive) const;
    bool SetContentQX(const XString& charset, const DataBuffer& bytes);
    bool SetContentBX(const XString& charset, const DataBuffer& bytes);
    bool get_EncodingX(XString& out) const;
    bool put_EncodingX(const XString& encoding);
    bool get_StandaloneX(XString& out) const;
    bool put_StandaloneX(const XString& standalone);
    static void DecodeEntitiesX(XString& text);
    static void get_VersionX(XString& out);

    bool AddAttributeX(const XString& name, const XString& value);
    bool AddAttributeIntX(const XString& name, int value);
    bool UpdateAttributeX(const XString& name, const XString& value);
    bool UpdateAttributeIntX(const XString& name, int value);
    bool SetAttributeX(const XString& name, const XString& value);
    bool SetAttributeIntX(const XString& name, int value);
    void AddToAttributeX(const XString& name, int delta);
    bool RemoveAttributeX(const XString& name);
    bool HasAttributeX(const XString& name) const;
    bool HasAttrWithValueX(const XString& name, const XString& value) const;
    bool GetAttrValueX(const XString& name, XString& out) const;
    int GetAttrValueIntX(const XString& name) const;
    double GetAttrValueDoubleX(const XString& name) const;
    bool GetAttributeNameX(int index, XString& out) const;
    bool GetAttributeValueX(int index, XString& out) const;

    std::unique_ptr<ClsXml> NewChildX(const XString& tag, const XString& content);
    void NewChild2X(const XString& tag, const XString& content);
    std::unique_ptr<ClsXml> GetOrCreateChildX(const XString& tag);
    void UpdateChildContentX(const XString& tag, const XString& content);
    void UpdateChildContentIntX(const XString& tag, int number);
    void AddToChildContentX(const XString& tag, int delta);
    bool GetChildTagX(int index, XString& out) const;
    bool GetChildContentByIndexX(int index, XString& out) const;
    bool GetChildContentX(const XString& tag, XString& out) const;
    bool AppendChildContentX(const XString& tag, XString& out) const;
    int GetChildIntValueX(const XString& tag) const;
    double GetChildDoubleValueX(const XString& tag) const;
    bool TryGetChildIntValueX(const XString& tag, int& out) const;
    bool ChildContentMatchesX(const XString& tag, const XString& pattern, bool caseSensitive) const;
    bool HasChildWithTagX(const XString& tag) const;
    bool HasChildWithContentX(const XString& text) const;
    bool HasChildWithTagAndContentX(const XString& tag, const XString& text) const;
    int NumChildrenHavingTagX(const XString& tag) const;
    void RemoveChildrenWithTagX(const XString& tag);
    void RemoveChildrenWithContentX(const XString& text);
    std::unique_ptr<ClsXml> ExtractChildByNameX(const XString& tag, const XString& name, const XString& pattern);

    std::unique_ptr<ClsXml> SearchForTagX(const ClsXml* after, const XString& tag) const;
    std::unique_ptr<ClsXml> SearchForContentX(const ClsXml* after, const XString& tag, const XString& pattern) const;
    std::unique_ptr<ClsXml> SearchAllForContentX(const ClsXml* after, const XString& pattern) const;
    std::unique_ptr<ClsXml> SearchForAttributeX(const ClsXml* after, const XString& tag, const XString& name,
                                                const XString& pattern) const;
    bool SearchForTag2X(const ClsXml* after, const XString& tag);
    bool SearchForContent2X(const ClsXml* after, const XString& tag, const XString& pattern);
    bool SearchAllForContent2X(const ClsXml* after, const XString& pattern);
    bool SearchForAttribute2X(const ClsXml* after, const XString& tag, const XString& name, const XString& pattern);
    std::unique_ptr<ClsXml> FindNextRecordX(const XString& childTag, const XString& pattern) const;
    void AccumulateTagContentX(const XString& tag, XString& out, const XString& avoidTags) const;
    void SortByAttributeX(const XString& name, bool ascending);
    void SortRecordsByContentX(const XString& childTag, bool ascending);
    void SortRecordsByAttributeX(const XString& childTag, const XString& name, bool ascending);

private:
    static std::unique_ptr<ClsXml> handleOn(TreeNode* node);

    /// False for null.
    bool moveTo(TreeNode* node);

    /// Whether `name` may be given to an element or an attribute. The log says why not: markup written with another
    /// name would not read back as the same elements.
    bool isNameToSet(std::string_view name) const;

    NodeRef m_node;
};

} // namespace Zandrel
