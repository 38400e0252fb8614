#include "xml/ContentCollector.h"

#include "base/Ascii.h"
#include "base/References.h"
#include "base/XmlEscaping.h"
#include "xml/TreeNode.h"

#include <algorithm>
#include <cstring>

namespace Zandrel {
namespace {

bool isReference(std::string_view text) {
    return isKeptReference(text, KeptReferences::InContent);
}

} // namespace

void ContentCollector::addText(std::string_view raw, Sections sections) {
    if (raw.empty())
        return;
    if (m_mode == TextMode::Exact) {
        current()->m_content += resolvedXml(raw);
        return;
    }
    const std::string_view piece = ascii::trimLeft(raw);
    remember(raw, false, piece.empty());
    if (piece.empty())
        return;

    auto& content = current()->m_content;
    const bool isFirst = content.empty();
    const bool trim = m_mode == TextMode::Trimmed;
    if (!trim || (sections.before && !isFirst))
        content += raw.substr(0, raw.size() - piece.size());
    if (!isFirst && !sections.before)
        content += ' ';
    appendDecoded(trim && !sections.after ? ascii::trimRight(piece) : piece);
}

void ContentCollector::addSection(std::string_view text) {
    current()->m_content += text;
    if (m_mode == TextMode::Exact)
        return;
    remember(text, true, ascii::trimLeft(text).empty());
    current()->m_cdata = true;
}

void ContentCollector::remember(std::string_view raw, bool isSection, bool isBlank) {
    OpenElement& element = m_open.back();
    const std::size_t childrenBefore = element.node->children().size();
    m_pieces.emplace_back(element.node, childrenBefore, raw, isSection);
    element.hasText = element.hasText || !isBlank;
}

/// Decodes in one pass into a scratch text with room for the whole piece (decoding only shrinks it), so that the
/// content grows by no more than it keeps.
void ContentCollector::appendDecoded(std::string_view raw) {
    OpenElement& element = m_open.back();
    auto& content = element.node->m_content;
    std::size_t firstReference = raw.find('&');
    if (firstReference == std::string_view::npos) {
        content += raw;
        return;
    }
    m_decoded.resize(raw.size());
    char* out = m_decoded.data();
    for (std::string_view rest = raw; !rest.empty();) {
        const std::size_t plain = std::min(firstReference, rest.size());
        std::memcpy(out, rest.data(), plain);
        out += plain;
        rest.remove_prefix(plain);
        if (rest.empty())
            break;
        const references::XmlEntity entity = references::xmlEntityAt(rest);
        if (entity.size == 0) {
            element.hasReference = element.hasReference || isReference(rest);
            *out++ = '&';
            rest.remove_prefix(1);
        } else {
            if (entity.character == '&' && !element.hasEscapedReference)
                element.hasEscapedReference = isReference(rest.substr(entity.size - 1));
            *out++ = entity.character;
            rest.remove_prefix(entity.size);
        }
        firstReference = rest.find('&');
    }
    content.append(m_decoded.data(), static_cast<std::size_t>(out - m_decoded.data()));
}

void ContentCollector::close() {
    const OpenElement element = m_open.back();
    m_open.pop_back();
    TreeNode& node = *element.node;
    if (m_mode == TextMode::Exact) {
        node.m_layout = TreeNode::Layout::Literal;
        return;
    }

    // Written as usual, mixed content would lose the white space beside its children, a reference would become text
    // inside a section, and escaped text a reference outside one.
    const bool isMixed = element.hasText && !node.children().empty();
    const bool changesMeaning = isMixed || (node.m_cdata ? element.hasReference : element.hasEscapedReference);
    const bool isWhole = isWholeInContent(element);
    if (changesMeaning && isWhole && !element.hasReference) {
        node.m_layout = TreeNode::Layout::Literal;
    } else if (changesMeaning) {
        node.m_layout = TreeNode::Layout::InPlace;
        makeRuns(element.firstPiece);
    }
    if (changesMeaning || isWhole || m_open.empty())
        m_pieces.erase(m_pieces.begin() + static_cast<std::ptrdiff_t>(element.firstPiece), m_pieces.end());
}

/// Whether the content is all that there was between the element's tags.
bool ContentCollector::isWholeInContent(const OpenElement& element) const {
    const std::size_t pieces = m_pieces.size() - element.firstPiece;
    if (pieces > 1 || !element.node->children().empty())
        return false;
    if (pieces == 0)
        return true;
    const Piece& piece = m_pieces.back();
    return piece.isSection || !(ascii::isWhitespace(piece.raw().front()) || ascii::isWhitespace(piece.raw().back()));
}

/// The elements inside get their runs too: with no line break added, their white space is what keeps words apart.
void ContentCollector::makeRuns(std::size_t firstPiece) {
    for (std::size_t at = firstPiece; at < m_pieces.size(); ++at) {
        const Piece& piece = m_pieces[at];
        std::unique_ptr<TextRuns>& runs = piece.owner->m_runs;
        if (!runs)
            runs = std::make_unique<TextRuns>();
        // Escaping the undecoded text leaves its five entities as they are, so each "&amp;" stays one.
        runs->append(piece.childrenBefore, piece.isSection
                                               ? "<![CDATA[" + std::string(piece.raw()) + "]]>"
                                               : escapedXml(piece.raw(), {.kept = KeptReferences::InContent}));
    }
}

} // namespace Zandrel
