// Making, reading, removing and moving an element's children.

#include "base/Ascii.h"
#include "base/Numbers.h"
#include "base/StringBuffer.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"

namespace Zandrel {
namespace {

std::string tagForNewChild(const char* tag) {
    std::string room;
    return std::string(tagForName(viewOf(tag), room));
}

const char* contentOf(const TreeNode* node) {
    return node ? node->getContent() : nullptr;
}

bool copyContent(const TreeNode* node, StringBuffer& out) {
    out.setString(node ? node->content() : std::string_view());
    return node != nullptr;
}

NodeRef extracted(TreeNode* node) {
    return node ? node->removeFromTree() : NodeRef();
}

} // namespace

std::unique_ptr<ClsXml> ClsXml::NewChild(const char* tag, const char* content) {
    const std::string name = tagForNewChild(tag);
    return isNameToSet(name) ? createChildHandle(name.c_str(), content) : nullptr;
}

void ClsXml::NewChild2(const char* tag, const char* content) {
    const std::string name = tagForNewChild(tag);
    if (isNameToSet(name))
        m_node->appendNewChild(name, viewOf(content));
}

void ClsXml::NewFirstChild2(const char* tag, const char* content) {
    const std::string name = tagForNewChild(tag);
    if (isNameToSet(name))
        m_node->insertNewChild(0, name, viewOf(content));
}

// These find the child by the tag that they would give a new one.

std::unique_ptr<ClsXml> ClsXml::GetOrCreateChild(const char* tag) {
    std::string room;
    TreeNode* child = m_node->findChild(tagForName(viewOf(tag), room));
    return child ? handleOn(child) : NewChild(tag, "");
}

void ClsXml::UpdateChildContent(const char* tag, const char* content) {
    std::string room;
    if (TreeNode* child = m_node->findChild(tagForName(viewOf(tag), room)))
        child->setContent(viewOf(content));
    else
        NewChild2(tag, content);
}

void ClsXml::UpdateChildContentInt(const char* tag, int number) {
    UpdateChildContent(tag, std::to_string(number).c_str());
}

void ClsXml::AddToChildContent(const char* tag, int delta) {
    std::string room;
    if (TreeNode* child = m_node->findChild(tagForName(viewOf(tag), room)))
        ClsXml(*child).AddToContent(delta);
    else
        NewChild2(tag, std::to_string(delta).c_str());
}

int ClsXml::get_NumChildren() const {
    return m_node->getNumChildren();
}

const char* ClsXml::GetChildTag(int index) const {
    const TreeNode* child = m_node->getChild(index);
    return child ? child->getTag() : nullptr;
}

const char* ClsXml::GetChildContentByIndex(int index) const {
    return contentOf(m_node->getChild(index));
}

const char* ClsXml::GetChildContent(const char* tag) const {
    return contentOf(m_node->findChild(viewOf(tag)));
}

int ClsXml::GetChildIntValue(const char* tag) const {
    return leadingInt(viewOf(GetChildContent(tag)));
}

double ClsXml::GetChildDoubleValue(const char* tag) const {
    return leadingDouble(viewOf(GetChildContent(tag)));
}

bool ClsXml::TryGetChildIntValue(const char* tag, int& out) const {
    const char* content = GetChildContent(tag);
    if (content)
        out = leadingInt(content);
    return content != nullptr;
}

bool ClsXml::GetChildContentSb(const char* tag, StringBuffer& out) const {
    return copyContent(m_node->findChild(viewOf(tag)), out);
}

bool ClsXml::GetGrandchildContent(const char* tag, const char* grandchildTag, int n, StringBuffer& out) const {
    const TreeNode* child = m_node->findChild(viewOf(tag));
    return copyContent(child ? child->getNthChildWithTag(n, viewOf(grandchildTag)) : nullptr, out);
}

bool ClsXml::GetChildAttributeValue(const char* tag, int index, StringBuffer& out) const {
    const TreeNode* child = m_node->findChild(viewOf(tag));
    out.clear();
    return child && child->getAttributeValue(index, out);
}

bool ClsXml::HasChildWithTag(const char* tag) const {
    return m_node->hasChildWithTag(viewOf(tag));
}

bool ClsXml::HasChildWithContent(const char* text) const {
    return m_node->hasChildWithContent(viewOf(text));
}

bool ClsXml::HasChildWithTagAndContent(const char* tag, const char* text) const {
    return m_node->hasChildWithTagAndContent(viewOf(tag), viewOf(text));
}

bool ClsXml::ChildContentMatches(const char* tag, const char* pattern, bool caseSensitive) const {
    const TreeNode* child = m_node->findChild(ascii::trimmed(tag));
    return child && child->contentMatches(viewOf(pattern), caseSensitive);
}

int ClsXml::NumChildrenHavingTag(const char* tag) const {
    return m_node->numChildrenWithTag(ascii::trimmed(tag));
}

int ClsXml::RemoveAllChildren() {
    const int count = get_NumChildren();
    m_node->removeAllChildren();
    return count;
}

void ClsXml::RemoveChildrenWithTag(const char* tag) {
    m_node->removeChildrenWithTag(viewOf(tag));
}

void ClsXml::RemoveChildrenWithContent(const char* text) {
    m_node->removeChildrenWithContent(viewOf(text));
}

void ClsXml::RemoveChildAt(int index) {
    m_node->removeChildAt(index);
}

void ClsXml::RemoveFromTree() {
    m_node->removeFromTree();
}

std::unique_ptr<ClsXml> ClsXml::ExtractChildByIndex(int index) {
    return handleOn(extracted(m_node->getChild(index)).get());
}

std::unique_ptr<ClsXml> ClsXml::ExtractChildByName(const char* tag, const char* name, const char* pattern) {
    const std::string_view attribute = ascii::trimmed(name);
    TreeNode* found = attribute.empty()
                          ? m_node->findChild(ascii::trimmed(tag))
                          : m_node->searchForAttrMatch(nullptr, ascii::trimmed(tag), attribute, viewOf(pattern));
    return handleOn(extracted(found).get());
}

bool ClsXml::AddChildTree(const ClsXml* other) {
    return other && !other->m_node->contains(*m_node) && m_node->appendChild(*other->m_node->removeFromTree());
}

bool ClsXml::SwapNode(const ClsXml* other) {
    if (other)
        m_node->swapNodeData(*other->m_node);
    return other != nullptr;
}

bool ClsXml::SwapTree(const ClsXml* other) {
    return other && m_node->swapNode(*other->m_node);
}

void ClsXml::RenameChildren(const char* tag, const char* newTag) {
    const std::string_view from = ascii::trimmed(tag);
    const std::string_view to = ascii::trimmed(newTag);
    if (!from.empty() && !to.empty() && isNameToSet(to))
        m_node->renameChildren(from, to);
}

void ClsXml::MoveChildEarlier(const char* content) {
    m_node->moveChildEarlier(viewOf(content));
}

void ClsXml::MoveChildLater(const char* content) {
    m_node->moveChildLater(viewOf(content));
}

} // namespace Zandrel
