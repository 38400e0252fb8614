// The handle itself: its lifetime, loading, saving and navigation.

#include "xml/ClsXml.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "foundation/FileSys.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"

namespace Zandrel {
namespace {

constexpr std::string_view kDefaultTag = "unnamed";

} // namespace

ClsXml::ClsXml() : m_node(TreeNode::createRoot(kDefaultTag)) {}

std::unique_ptr<ClsXml> ClsXml::createHandle(TreeNode* node) {
    return node ? handleOn(node) : std::make_unique<ClsXml>();
}

std::unique_ptr<ClsXml> ClsXml::createDocumentHandle(const char* tag) {
    return handleOn(TreeNode::createRoot(viewOf(tag)).get());
}

std::unique_ptr<ClsXml> ClsXml::createChildHandle(const char* tag, const char* content) {
    return handleOn(&m_node->appendNewChild(viewOf(tag), viewOf(content)));
}

std::unique_ptr<ClsXml> ClsXml::createFirstChildHandle(const char* tag, const char* content) {
    return handleOn(&m_node->insertNewChild(0, viewOf(tag), viewOf(content)));
}

std::unique_ptr<ClsXml> ClsXml::handleOn(TreeNode* node) {
    return node ? std::make_unique<ClsXml>(*node) : nullptr;
}

bool ClsXml::isNameToSet(std::string_view name) const {
    if (isXmlName(name))
        return true;
    m_log.logError("Not an XML name");
    m_log.logData("name", std::string(name).c_str());
    return false;
}

bool ClsXml::moveTo(TreeNode* node) {
    if (node)
        m_node = NodeRef(node);
    return node != nullptr;
}

bool ClsXml::Clear() {
    m_node = TreeNode::createRoot(kDefaultTag);
    return true;
}

int ClsXml::get_DocumentSerial() const {
    return m_node->getDocumentSerial();
}

bool ClsXml::LoadXml(const char* text, bool /*flag*/) {
    const auto context = LogContext::forOperation(m_log, "LoadXml");
    return moveTo(TreeNode::parseXmlText(text, m_log, nullptr, true).get());
}

bool ClsXml::LoadXml(std::string_view text) {
    const auto context = LogContext::forOperation(m_log, "LoadXml");
    return moveTo(TreeNode::parseXmlText(text, m_log, nullptr, true).get());
}

bool ClsXml::LoadXmlFile(const char* path, bool trim) {
    const auto context = LogContext::forOperation(m_log, "LoadXmlFile");
    const std::string file(ascii::trimmed(path));
    return moveTo(TreeNode::parseXmlFile(file.c_str(), m_log, nullptr, trim).get());
}

bool ClsXml::GetXml(StringBuffer& out) const {
    out.clear();
    m_node->toXml(out);
    return true;
}

bool ClsXml::SaveXml(const char* path) {
    const auto context = LogContext::forOperation(m_log, "SaveXml");
    const std::string file(ascii::trimmed(path));
    DataBuffer bytes;
    m_node->toXmlFileData(bytes);
    return FileSys::writeFileUtf8(file.c_str(), bytes.view(), m_log);
}

std::unique_ptr<ClsXml> ClsXml::GetChild(int index) const {
    return handleOn(m_node->getChild(index));
}

std::unique_ptr<ClsXml> ClsXml::FirstChild() const {
    return handleOn(m_node->getFirstChild());
}

std::unique_ptr<ClsXml> ClsXml::LastChild() const {
    return handleOn(m_node->getLastChild());
}

std::unique_ptr<ClsXml> ClsXml::GetParent() const {
    return handleOn(m_node->getParent());
}

std::unique_ptr<ClsXml> ClsXml::GetRoot() const {
    return handleOn(m_node->getRoot());
}

std::unique_ptr<ClsXml> ClsXml::NextSibling() const {
    return handleOn(m_node->getNextSibling());
}

std::unique_ptr<ClsXml> ClsXml::PreviousSibling() const {
    return handleOn(m_node->getPreviousSibling());
}

std::unique_ptr<ClsXml> ClsXml::GetNthChildWithTag(const char* tag, int n) const {
    return handleOn(m_node->getNthChildWithTag(n, ascii::trimmed(tag)));
}

std::unique_ptr<ClsXml> ClsXml::GetChildWithAttr(const char* tag, const char* name, const char* pattern) const {
    return handleOn(m_node->findChildWithAttrMatch(ascii::trimmed(tag), viewOf(name), viewOf(pattern)));
}

std::unique_ptr<ClsXml> ClsXml::GetChildWithContent(const char* text) const {
    return handleOn(m_node->getNthChildWithContent(0, viewOf(text)));
}

bool ClsXml::GetChild2(int index) {
    return moveTo(m_node->getChild(index));
}

bool ClsXml::MoveToFirstChild() {
    return moveTo(m_node->getFirstChild());
}

bool ClsXml::MoveToLastChild() {
    return moveTo(m_node->getLastChild());
}

bool ClsXml::MoveToParent() {
    return moveTo(m_node->getParent());
}

bool ClsXml::MoveToNextSibling() {
    return moveTo(m_node->getNextSibling());
}

bool ClsXml::MoveToPreviousSibling() {
    return moveTo(m_node->getPreviousSibling());
}

bool ClsXml::GetNthChildWithTag2(const char* tag, int n) {
    return moveTo(m_node->getNthChildWithTag(n, ascii::trimmed(tag)));
}

} // namespace Zandrel
