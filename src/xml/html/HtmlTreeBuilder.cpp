#include "xml/html/HtmlTreeBuilder.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "xml/TreeMemory.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"
#include "xml/html/HtmlParse.h"
#include "xml/html/HtmlScanning.h"
#include "xml/html/TagCleaner.h"

#include <string>
#include <vector>

namespace Zandrel {
namespace {

using namespace html;

constexpr std::string_view kTextTag = "text";
constexpr std::string_view kDoctypeStart = "<!DOCTYPE";
constexpr std::string_view kEndTagStart = "</";
constexpr std::string_view kEmptyEndTag = "</>";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

/// While one of these lives, a repeated attribute keeps its last value. The tag cleaner leaves out the repeats that
/// browsers leave out; this keeps any other from making XML that no reader takes.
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

/// A NUL in a tag stands for U+FFFD, as browsers read it, where the tree can hold that; else it is left out.
void replaceNuls(StringBuffer& tag, int codePage) {
    if (tag.view().find('\0') == npos)
        return;
    if (codePage != codepage::kUtf8) {
        tag.removeChar('\0');
        return;
    }
    std::string replaced;
    for (const char c : tag.view())
        replaced += c == '\0' ? kReplacementCharacter : std::string_view(&c, 1);
    tag.setString(std::move(replaced));
}

} // namespace

HtmlTreeBuilder::HtmlTreeBuilder(std::string_view page, int codePage, const HtmlParse& settings)
    : m_page(page), m_rest(page), m_codePage(codePage), m_settings(settings), m_root(TreeNode::createRoot("root")),
      m_nesting(*m_root), m_commentEnds(page, kCommentEnd), m_commentBangEnds(page, kCommentBangEnd) {}

/// Text before the first `<` is left out, unless the page holds no markup at all.
NodeRef HtmlTreeBuilder::build() {
    if (findMarkup(m_rest) == npos) {
        addText(m_rest);
        return m_root;
    }
    skipTo(m_rest, "<");
    const treememory::BulkScope bulk(m_rest.size());
    const LastAttributeWins lastAttributeWins;
    for (readText(); !m_rest.empty(); readText()) {
        if (m_inScript)
            readScript();
        if (!readMarkup())
            break;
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
    if (m_rest.starts_with("<!"))
        return ascii::startsWithNoCase(m_rest, kDoctypeStart) ? readDoctype() : readComment();
    const bool isEndTag = m_rest.size() > kEndTagStart.size() && ascii::isLetter(m_rest[kEndTagStart.size()]);
    if (m_rest.starts_with(kEndTagStart) && !isEndTag)
        return readBogusEndTag();
    return readTag();
}

bool HtmlTreeBuilder::readDoctype() {
    const std::string_view doctype = takeThrough(m_rest.find('>'));
    if (doctype.empty())
        return false;
    addRemark("doctype", before(doctype.substr(kDoctypeStart.size()), ">"));
    return true;
}

/// A comment ends as browsers end it. What is not a proper comment, such as `<![endif]>`, ends like a tag, and so does
/// a comment without an end, so that neither swallows the page.
bool HtmlTreeBuilder::readComment() {
    std::size_t last = npos;
    std::string_view endMark = kCommentEnd;
    if (m_rest.starts_with(kCommentStart)) {
        // The searches go on from one comment to the next, so that comments without an end cost one pass.
        const CommentEnd end =
            findCommentEnd(offset(), [this](std::string_view mark, std::size_t from, std::size_t before) {
                const std::size_t at = (mark == kCommentEnd ? m_commentEnds : m_commentBangEnds).next(from);
                return at != npos && at + mark.size() <= before ? at : npos;
            });
        endMark = end.mark;
        if (end.at != npos)
            last = end.at - offset() + end.mark.size() - 1;
    }
    std::string_view comment = takeThrough(last == npos ? m_rest.find('>') : last);
    if (comment.empty())
        return false;
    const std::size_t openingSize = comment.starts_with(kCommentStart) ? kCommentStart.size() : 2;
    if (comment.ends_with(endMark))
        comment.remove_suffix(endMark.size());
    take(comment, openingSize);
    addRemark("comment", comment);
    return true;
}

/// A `</` that no letter follows opens no end tag: browsers read it through its `>` as a comment, and `</>` as
/// nothing at all.
bool HtmlTreeBuilder::readBogusEndTag() {
    if (m_rest.starts_with(kEmptyEndTag)) {
        m_rest.remove_prefix(kEmptyEndTag.size());
        return true;
    }
    const std::string_view comment = takeThrough(m_rest.find('>'));
    if (comment.empty())
        return false;
    addRemark("comment", comment.substr(kEndTagStart.size(), comment.size() - kEndTagStart.size() - 1));
    return true;
}

bool HtmlTreeBuilder::readTag() {
    const std::string_view source = takeThrough(findTagEnd(m_rest));
    if (source.empty())
        return false;
    TagCleaner(source, m_tag, TagCleaner::Repeats::LeftOut).clean();
    replaceNuls(m_tag, m_codePage);
    const Tag tag = identifyTag({m_tag.pCharAt(0), m_tag.getSize()});
    if (tag.type.id != tagid::kError && m_nesting.prepareFor(tag))
        addTag(tag);
    return true;
}

/// A `<` that opens no markup is text.
void HtmlTreeBuilder::readText() {
    skipWhitespace(m_rest);
    if (!m_rest.empty() && !opensMarkup(m_rest))
        addText(m_inScript ? takeScript() : take(m_rest, findMarkup(m_rest)));
}

std::string_view HtmlTreeBuilder::takeScript() {
    return take(m_rest, findScriptEnd(m_rest));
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

/// Text joins the text before it when only dropped tags lie between them. A text element holds characters, which
/// are written escaped, so that texts of every kind can join: the entities are decoded, but for numeric references,
/// which stay as written and mark the element CDATA. The code of a script is taken as it stands. A NUL is left out
/// of text, as browsers leave it out.
void HtmlTreeBuilder::addText(std::string_view text) {
    TreeNode* node = m_nesting.current().getLastChild();
    if (node && node->tag() == kTextTag) {
        node->appendContentChar(' ');
    } else {
        node = &m_nesting.current().appendParsedChild(kTextTag);
        node->setCdata(m_inPre || m_inScript);
    }
    if (m_inScript) {
        node->appendContent(text);
    } else {
        bool referencesRemain = false;
        m_text.setString(text);
        m_settings.decodeText(m_text, m_codePage, referencesRemain);
        // Only now, since a NUL within an entity's name leaves it undecoded.
        if (text.find('\0') != npos)
            m_text.removeChar('\0');
        node->appendContent(m_text.view());
        if (referencesRemain)
            node->setCdata(true);
    }
    // Last, since a change of content or of the flag forgets it.
    node->setLayout(TreeNode::Layout::Literal);
}

} // namespace Zandrel
