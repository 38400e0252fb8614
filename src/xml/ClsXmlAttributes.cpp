// An element's attributes.

#include "base/Ascii.h"
#include "base/Numbers.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

std::string_view valueAt(const TreeNode& node, int index) {
    const Attribute* attribute = node.attributes().at(index);
    return attribute ? attribute->value : std::string_view();
}

} // namespace

bool ClsXml::AddAttribute(const char* name, const char* value) {
    if (!isNameToSet(ascii::trimmed(name)))
        return false;
    m_node->addAttribute(ascii::trimmed(name), viewOf(value));
    return true;
}

bool ClsXml::AddAttributeInt(const char* name, int value) {
    return AddAttribute(name, std::to_string(value).c_str());
}

bool ClsXml::UpdateAttribute(const char* name, const char* value) {
    if (!isNameToSet(viewOf(name)))
        return false;
    m_node->updateAttribute(viewOf(name), viewOf(value));
    return true;
}

bool ClsXml::UpdateAttributeInt(const char* name, int value) {
    return UpdateAttribute(name, std::to_string(value).c_str());
}

bool ClsXml::SetAttribute(const char* name, const char* value) {
    if (!isNameToSet(ascii::trimmed(name)))
        return false;
    m_node->updateAttribute(ascii::trimmed(name), viewOf(value));
    return true;
}

bool ClsXml::SetAttributeInt(const char* name, int value) {
    return SetAttribute(name, std::to_string(value).c_str());
}

void ClsXml::AddToAttribute(const char* name, int delta) {
    SetAttribute(name, std::to_string(std::int64_t{GetAttrValueInt(name)} + delta).c_str());
}

bool ClsXml::RemoveAttribute(const char* name) {
    m_node->removeAttribute(ascii::trimmed(name));
    return true;
}

bool ClsXml::RemoveAllAttributes() {
    m_node->removeAllAttributes();
    return true;
}

int ClsXml::get_NumAttributes() const {
    return m_node->getNumAttributes();
}

bool ClsXml::GetAttributeName(int index, StringBuffer& out) const {
    m_node->getAttributeName(index, out);
    return true;
}

bool ClsXml::GetAttributeValue(int index, StringBuffer& out) const {
    return m_node->getAttributeValue(index, out);
}

int ClsXml::GetAttributeValueInt(int index) const {
    return leadingInt(valueAt(*m_node, index));
}

double ClsXml::GetAttributeValueDouble(int index) const {
    return leadingDouble(valueAt(*m_node, index));
}

bool ClsXml::GetAttrValueSb(const char* name, StringBuffer& out) const {
    return m_node->getValueByName(ascii::trimmed(name), out);
}

int ClsXml::GetAttrValueInt(const char* name) const {
    return leadingInt(m_node->attributeValue(ascii::trimmed(name)));
}

double ClsXml::GetAttrValueDouble(const char* name) const {
    return leadingDouble(m_node->attributeValue(ascii::trimmed(name)));
}

bool ClsXml::HasAttribute(const char* name) const {
    return m_node->hasAttribute(ascii::trimmed(name));
}

bool ClsXml::HasAttrWithValue(const char* name, const char* value) const {
    return m_node->hasAttributeWithValue(ascii::trimmed(name), viewOf(value));
}

void ClsXml::CopyFrom(const ClsXml& other) {
    const TreeNode& source = *other.m_node;
    if (&source == m_node.get())
        return;
    m_node->setTag(source.tag());
    m_node->setContent(source.content());
    m_node->copyAttributesFrom(source);
}

} // namespace Zandrel
