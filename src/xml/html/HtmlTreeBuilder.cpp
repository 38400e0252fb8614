#include "xml/html/HtmlTreeBuilder.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "xml/TreeMemory.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"
#include "xml/html/HtmlHelp.h"
#include "xml/html/HtmlParse.h"
#include "xml/html/HtmlScanning.h"

#include <string>
#include <vector>

namespace Zandrel {
namespace {

using namespace html;

constexpr std::string_view kTextTag = "text";
constexpr std::string_view kDoctypeStart = "<!DOCTYPE";
constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";

/// While one of these lives, a repeated attribute keeps its last value.
class LastAttributeWins {
public:
    LastAttributeWins() { AttributeSet::setReplaceExisting(true); }
    LastAttributeWins(const LastAttributeWins&) = delete;
    LastAttributeWins& operator=(const LastAttributeWins&) = delete;
    ~LastAttributeWins() { AttributeSet::setReplaceExisting(false); }
};

void follow(const Tag& tag, int id, bool& isInside) {
    if (tag.type.id == id && tag.kind != TagKind::Empty)
        isInside = tag.kind == TagKind::Start;
}

/// Whether `name`, in the code page of the tree, reads as an XML name once the XML is read in that code page.
bool isXmlNameIn(std::string_view name, int codePage) {
    if (codePage == codepage::kUtf8 || ascii::is7bit(name))
        return isXmlName(name);
    DataBuffer utf8;
    return EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(name), utf8) && isXmlName(utf8.text());
}

/// Leaves out the attributes whose names XML refuses, which a strict reader would not load.
void keepXmlAttributes(TreeNode& element, int codePage) {
    std::vector<std::string> refused;
    for (const Attribute& attribute : element.attributes())
        if (!isXmlNameIn(attribute.name, codePage))
            refused.emplace_back(attribute.name);
    for (const std::string& name : refused)
        element.removeAttribute(name);
}

/// Whether every element that one tag parsed into has an XML name; their other attributes are left out. A tag that
/// holds a `<` may parse into several nested elements.
bool keepsOnlyXmlNames(TreeNode& parsed, int codePage) {
    std::vector<TreeNode*> pending{&parsed};
    while (!pending.empty()) {
        TreeNode& element = *pending.back();
        pending.pop_back();
        if (!isXmlNameIn(element.tag(), codePage))
            return false;
        keepXmlAttributes(element, codePage);
        for (int i = 0; i < element.getNumChildren(); ++i)
            pending.push_back(element.getChild(i));
    }
    return true;
}

} // namespace

HtmlTreeBuilder::HtmlTreeBuilder(std::string_view page, int codePage, const HtmlParse& settings)
    : m_rest(page), m_codePage(codePage), m_settings(settings), m_root(TreeNode::createRoot("root")),
      m_nesting(*m_root) {}

NodeRef HtmlTreeBuilder::build() {
    if (!skipTo(m_rest, "<")) {
        addText(m_rest);
        return m_root;
    }
    const treememory::BulkScope bulk(m_rest.size());
    const LastAttributeWins lastAttributeWins;
    while (!m_rest.empty()) {
        if (m_inScript)
            readScript();
        if (!readMarkup())
            break;
        readText();
    }
    return m_root;
}

/// Code that begins with a `<`, as when it hides in a comment, is the content of the element itself.
void HtmlTreeBuilder::readScript() {
    const std::string_view code = takeScript();
    if (code.empty())
        return;
    TreeNode& element = m_nesting.current();
    if (element.hasContent())
        element.appendContentChar(' ');
    element.appendContent(code);
    element.setCdata(true);
}

/// False when the page ends before the markup does.
bool HtmlTreeBuilder::readMarkup() {
    if (!m_rest.starts_with("<!"))
        return readTag();
    return ascii::startsWithNoCase(m_rest, kDoctypeStart) ? readDoctype() : readComment();
}

bool HtmlTreeBuilder::readDoctype() {
    const std::string_view doctype = takeThrough(m_rest.find('>'));
    if (doctype.empty())
        return false;
    addRemark("doctype", before(doctype.substr(kDoctypeStart.size()), ">"));
    return true;
}

/// What is not a proper comment, such as `<![endif]>`, ends like a tag, so that it does not swallow the page.
bool HtmlTreeBuilder::readComment() {
    std::size_t end = npos;
    if (m_commentsCanEnd && m_rest.starts_with(kCommentStart)) {
        end = m_rest.find(kCommentEnd);
        m_commentsCanEnd = end != npos;
    }
    std::string_view comment = takeThrough(m_rest.find('>', end == npos ? 0 : end));
    if (comment.empty())
        return false;
    const std::size_t openingSize = comment.starts_with(kCommentStart) ? kCommentStart.size() : 2;
    if (comment.ends_with(kCommentEnd))
        comment.remove_suffix(kCommentEnd.size());
    take(comment, openingSize);
    addRemark("comment", comment);
    return true;
}

bool HtmlTreeBuilder::readTag() {
    const std::string_view source = takeThrough(findTagEnd(m_rest));
    if (source.empty())
        return false;
    HtmlHelp::cleanTag(source, m_tag);
    const Tag tag = identifyTag({m_tag.pCharAt(0), m_tag.getSize()});
    if (tag.type.id != tagid::kError && m_nesting.prepareFor(tag))
        addTag(tag);
    return true;
}

void HtmlTreeBuilder::readText() {
    skipWhitespace(m_rest);
    if (!m_rest.empty() && m_rest.front() != '<')
        addText(m_inScript ? takeScript() : take(m_rest, m_rest.find('<')));
}

std::string_view HtmlTreeBuilder::takeScript() {
    return take(m_rest, ascii::findNoCase(m_rest, "</script>"));
}

/// Nothing for `npos`.
std::string_view HtmlTreeBuilder::takeThrough(std::size_t last) {
    return take(m_rest, last == npos ? 0 : last + 1);
}

/// A tag whose name XML refuses is dropped like those that the settings drop, so that what it holds stays in place.
void HtmlTreeBuilder::addTag(const Tag& tag) {
    follow(tag, tagid::kPre, m_inPre);
    follow(tag, tagid::kScript, m_inScript);
    if (m_settings.isDropped(tag.type.id) || !isXmlNameIn(tag.name, m_codePage))
        return;
    if (tag.kind != TagKind::End)
        addElement(tag);
    else if (tag.type.is(kContainer))
        m_nesting.leave(tag.type);
}

/// The XML parser needs no closing tag: the end of the text does as well.
void HtmlTreeBuilder::addElement(const Tag& tag) {
    LogNull log;
    const NodeRef element = TreeNode::parseXmlString(m_tag.view(), log, nullptr, true);
    if (!element || !keepsOnlyXmlNames(*element, m_codePage))
        return;
    m_nesting.current().appendChild(*element);
    if (tag.kind == TagKind::Start && tag.type.is(kContainer))
        m_nesting.enter(*element);
}

void HtmlTreeBuilder::addRemark(std::string_view tag, std::string_view content) {
    content = ascii::trim(content);
    const bool isVerbatim = content.find('\n') != npos || content.find('&') != npos;
    m_nesting.current().appendNewChild(tag, content).setCdata(isVerbatim);
}

/// Text joins the text before it when only dropped tags lie between them.
void HtmlTreeBuilder::addText(std::string_view text) {
    TreeNode* node = m_nesting.current().getLastChild();
    if (node && node->tag() == kTextTag) {
        node->appendContentChar(' ');
    } else {
        node = &m_nesting.current().appendParsedChild(kTextTag);
        node->setCdata(m_inPre || m_inScript);
    }
    if (node->getCdata()) {
        node->appendContent(text);
        return;
    }
    bool referencesRemain = false;
    m_text.setString(text);
    m_settings.decodeText(m_text, m_codePage, referencesRemain);
    node->appendContent(m_text.view());
    node->setCdata(referencesRemain);
}

} // namespace Zandrel
