#include "xml/XmlWriter.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kInstructionEnd = " ?>\r\n";
// Constants, as rules chosen at run time are assembled in memory and read back whole, which stalls the read. Each
// has a row for each of `TextBytes`, in its order.
constexpr XmlEscaping kContentEscaping[] = {
    {.kept = KeptReferences::InContent, .bytes = TextBytes::Utf8},
    {.kept = KeptReferences::InContent, .bytes = TextBytes::OtherEncoding},
};
constexpr XmlEscaping kLiteralContentEscaping[] = {
    // every `&` is text
    {.kept = KeptReferences::None, .bytes = TextBytes::Utf8},
    {.kept = KeptReferences::None, .bytes = TextBytes::OtherEncoding},
};
static_assert(kContentEscaping[1].bytes == kLiteralContentEscaping[1].bytes &&
              static_cast<std::size_t>(kContentEscaping[1].bytes) == 1);

std::string_view writtenTag(const TreeNode& node) {
    return node.tag().empty() ? "nothing"sv : node.tag();
}

bool namesUtf8(std::string_view encoding) {
    return CharsetNaming::charsetNameToCodePage(std::string(encoding).c_str()) == codepage::kUtf8;
}

/// Line breaks added beside the children of such an element would become part of its text.
bool hasMixedContent(const TreeNode& node) {
    return !node.children().empty() && !ascii::trim(node.content()).empty();
}

} // namespace

void XmlWriter::appendPrologue(const TreeInfo& document, Declared declared) {
    if (const TreeNode* declaration = document.getDeclarationNode())
        appendDeclaration(*declaration, declared);
    appendStylesheetPIs(document);
    if (!document.getDoctypeText().empty()) {
        std::string store; // the text is kept as it was read, instructions before the root included
        m_out.append(carriedXml(document.getDoctypeText(), store, m_bytes));
        m_out.append(kLineBreak);
    }
}

/// XML wants `standalone` last, whenever it was set.
void XmlWriter::appendDeclaration(const TreeNode& declaration, Declared declared) {
    m_out.append("<?xml");
    for (const Attribute& attribute : declaration.attributes()) {
        if (attribute.name == "encoding" && declared == Declared::Utf8 && !namesUtf8(attribute.value))
            m_out.append(" encoding=\"utf-8\""sv);
        else if (attribute.name != "standalone")
            attribute.toXml(m_out, m_bytes);
    }
    if (const Attribute* standalone = declaration.attributes().find("standalone"))
        standalone->toXml(m_out, m_bytes);
    m_out.append(kInstructionEnd);
}

void XmlWriter::appendStylesheetPIs(const TreeInfo& document) {
    for (const NodeRef& stylesheet : document.getStylesheetNodes()) {
        if (stylesheet->attributes().empty())
            continue;
        m_out.append("<?xml-stylesheet");
        stylesheet->attributes().toXml(m_out, m_bytes);
        m_out.append(kInstructionEnd);
    }
}

void XmlWriter::appendSubtree(const TreeNode& top, Framing framing) {
    if (framing == Framing::LineBreaks)
        put(kLineBreak);
    appendOpenTag(top);
    while (!m_open.empty()) {
        OpenElement& element = m_open.back();
        appendText(element);
        const auto children = element.node->children();
        if (element.childrenWritten == children.size()) {
            appendCloseTag();
            continue;
        }
        if (element.childrenWritten == 0)
            breakLine();
        appendOpenTag(*children[element.childrenWritten++]);
    }
    if (framing != Framing::None)
        put(kLineBreak);
    flush();
}

void XmlWriter::appendOpenTag(const TreeNode& node) {
    put('<');
    put(writtenTag(node));
    if (node.m_attributes) {
        flush();
        node.m_attributes->toXml(m_out, m_bytes);
    }
    put('>');
    const bool inPlace = node.layout() == TreeNode::Layout::InPlace || (!m_open.empty() && m_open.back().inPlace) ||
                         hasMixedContent(node);
    m_open.push_back({&node, 0, inPlace});
}

void XmlWriter::appendCloseTag() {
    put("</"sv);
    put(writtenTag(*m_open.back().node));
    put('>');
    m_open.pop_back();
    if (!m_open.empty()) // the top element's line break is its framing
        breakLine();
}

/// Writes the text that comes before the next child, or before the closing tag.
void XmlWriter::appendText(const OpenElement& element) {
    const TreeNode& node = *element.node;
    if (const TextRuns* runs = node.runs(); element.inPlace && runs)
        put(runs->after(element.childrenWritten));
    else if (element.childrenWritten == 0 && node.hasContent())
        appendContentEscaped(node);
}

void XmlWriter::appendContentEscaped(const TreeNode& node) {
    if (node.getCdata()) {
        appendSections(node.content());
        return;
    }
    const auto bytes = static_cast<std::size_t>(m_bytes);
    if (node.layout() == TreeNode::Layout::Literal)
        putEscaped(node.content(), kLiteralContentEscaping[bytes]);
    else
        putEscaped(node.content(), kContentEscaping[bytes]);
}

void XmlWriter::appendSections(std::string_view text) {
    putCdataSections(
        text, [this](std::string_view piece) { put(piece); }, m_bytes);
}

void XmlWriter::breakLine() {
    if (!m_open.back().inPlace)
        put(kLineBreak);
}

void XmlWriter::putLong(std::string_view bytes) {
    flush();
    if (bytes.size() > kStageSize)
        m_out.append(bytes);
    else
        put(bytes);
}

void XmlWriter::putEscaped(std::string_view text, XmlEscaping rules) {
    for (;;) {
        const EscapedPart part = escapeXmlInto(std::span(m_stage).subspan(m_staged), text, rules);
        m_staged += part.written;
        text.remove_prefix(part.read);
        if (text.empty())
            return;
        flush();
    }
}

void XmlWriter::flush() {
    m_out.append(std::string_view(m_stage.data(), m_staged));
    m_staged = 0;
}

} // namespace Zandrel
