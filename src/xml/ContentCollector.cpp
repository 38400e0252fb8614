#include "xml/ContentCollector.h"

#include "base/Ascii.h"
#include "base/References.h"
#include "base/XmlEscaping.h"
#include "xml/TreeNode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Zandrel {
namespace {

bool isReference(std::string_view text) {
    return isKeptReference(text, KeptReferences::InContent);
}

} // namespace

/// Decodes in one pass into a scratch text with room for the whole piece (decoding only shrinks it), so that the
/// content grows by no more than it keeps. `raw` has its first reference at `firstReference`.
[[gnu::noinline]] std::string_view ContentCollector::decodedFrom(std::string_view raw, std::size_t firstReference,
                                                                 OpenElement& element) {
    if (m_decoded.size() < raw.size())
        m_decoded.resize(raw.size()); // its size is the room it offers, and only grows
    char* out = m_decoded.data();
    if (firstReference > 0)
        std::memcpy(out, raw.data(), firstReference);
    out += firstReference;
    for (std::string_view rest = raw.substr(firstReference); !rest.empty();) {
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
        const std::size_t plain = references::copyUntilReference(rest, out);
        out += plain;
        rest.remove_prefix(plain);
    }
    return {m_decoded.data(), static_cast<std::size_t>(out - m_decoded.data())};
}

/// The text is `raw` itself when there is nothing to decode: most pieces, which pass with no call.
inline std::string_view ContentCollector::decoded(std::string_view raw, OpenElement& element) {
    const std::size_t firstReference = raw.find('&');
    return firstReference == std::string_view::npos ? raw : decodedFrom(raw, firstReference, element);
}

inline void ContentCollector::appendTo(OpenElement& element, std::string_view raw) {
    element.node->m_content += decoded(raw, element);
}

inline void ContentCollector::appendPending(OpenElement& element) {
    if (!element.pending.empty())
        appendTo(element, std::exchange(element.pending, {}));
}

void ContentCollector::addText(std::string_view raw, Sections sections) {
    if (raw.empty())
        return;
    if (!m_closesQuickly) [[unlikely]] {
        if (m_mode == TextMode::Exact) {
            current()->m_content += resolvedXml(raw);
            return;
        }
        if (m_run.afterComment && !ascii::trimLeft(raw).empty()) {
            m_run = {}; // the white space before the comment stays
            noteHowToClose();
            sections.before = true;
        }
    }
    const std::string_view piece = ascii::trimLeft(raw);
    remember(raw, false, piece.empty());
    if (piece.empty())
        return;

    OpenElement& element = m_open.back();
    auto& content = element.node->m_content;
    const bool trim = m_mode == TextMode::Trimmed;
    if (m_writable && content.empty() && element.pending.empty()) {
        element.pending = trim ? piece : raw;
        if (trim && !sections.after)
            element.pending = ascii::trimRight(element.pending);
        return;
    }
    appendPending(element);
    const bool isFirst = content.empty();
    if (!trim || (sections.before && !isFirst))
        content += raw.substr(0, raw.size() - piece.size());
    if (!isFirst && !sections.before)
        content += ' ';
    appendTo(element, trim && !sections.after ? ascii::trimRight(piece) : piece);
}

/// Text on both sides of a comment is one: what comes after the comment is read as if it followed what came before.
/// White space before the comment is kept for the text that may follow, and goes again if a tag or a section comes
/// instead, as it would then have gone: after text at a tag when trimming, after a section at a tag or a section.
void ContentCollector::addDroppedMarkup() {
    if (m_mode == TextMode::Exact || m_run.afterComment)
        return;
    const Piece* last = pieceOfRun(1);
    if (!last)
        return;
    if (last->isSection) {
        m_run.afterSection = true;
    } else if (ascii::trimLeft(last->raw()).empty()) {
        const Piece* before = pieceOfRun(2);
        if (!before || !before->isSection)
            return; // white space after a tag, which no text before it in the run keeps
        m_run.afterSection = true;
        appendBlank(last->raw());
    } else if (m_mode == TextMode::Trimmed) {
        keepTrailingBlank(last->raw());
    }
    m_run.afterComment = true;
    noteHowToClose();
}

/// The last piece of the current element since its last child (`back` 1), or the one before it (2), if it has one.
const ContentCollector::Piece* ContentCollector::pieceOfRun(std::size_t back) const {
    const OpenElement& element = m_open.back();
    const Piece* piece = nullptr;
    if (element.held)
        piece = back == 1 ? &*element.held : nullptr;
    else if (m_pieces.size() >= element.firstPiece + back)
        piece = &m_pieces[m_pieces.size() - back];
    const bool isInRun = piece && piece->owner == element.node && piece->childrenBefore == element.children;
    return isInRun ? piece : nullptr;
}

/// `raw` is the last piece added, which lost its trailing white space.
void ContentCollector::keepTrailingBlank(std::string_view raw) {
    const std::string_view blank = raw.substr(ascii::trimRight(raw).size());
    OpenElement& element = m_open.back();
    if (!element.pending.empty())
        element.pending = {element.pending.data(), element.pending.size() + blank.size()}; // the piece stands whole
    else
        element.node->m_content += blank;
    m_run.blank = blank.size();
}

/// White space between a comment and what follows is text when more text follows.
void ContentCollector::addBlankAfterComment(std::string_view raw) {
    remember(raw, false, true);
    appendBlank(raw);
}

/// Trimming drops white space at the start of the content in any case.
void ContentCollector::appendBlank(std::string_view raw) {
    OpenElement& element = m_open.back();
    if (m_mode == TextMode::Trimmed && element.node->m_content.empty() && element.pending.empty())
        return;
    appendPending(element);
    element.node->m_content += raw;
    m_run.blank += raw.size();
}

void ContentCollector::endRunAfterComment(OpenElement& element) {
    if (m_run.afterSection || m_mode == TextMode::Trimmed)
        dropBlank(element);
    m_run = {};
    noteHowToClose();
}

void ContentCollector::dropBlank(OpenElement& element) {
    if (!element.pending.empty())
        element.pending.remove_suffix(m_run.blank);
    else
        element.node->m_content.resize(element.node->m_content.size() - m_run.blank);
}

/// Whether the element that is closing keeps its layout; the outermost one that does ends that.
bool ContentCollector::keepsLayoutOfClosing() {
    const std::size_t depth = m_open.size() - 1;
    if (depth == m_keptFrom && !m_keepsAllLayout) {
        m_keptFrom = kNoDepth;
        noteHowToClose();
        return true;
    }
    return depth >= m_keptFrom;
}

void ContentCollector::addExactly(std::string_view raw) {
    current()->m_content += raw;
}

void ContentCollector::addSection(std::string_view text) {
    if (m_run.afterComment) { // never in exact mode
        if (m_run.afterSection)
            dropBlank(m_open.back());
        m_run = {};
        noteHowToClose();
    }
    appendPending(m_open.back());
    current()->m_content += text;
    if (m_mode == TextMode::Exact)
        return;
    remember(text, true, ascii::trimLeft(text).empty());
    current()->m_cdata = true;
}

void ContentCollector::finish(OpenElement& element, const char* position, bool isOutermost) {
    TreeNode& node = *element.node;
    const bool keepsLayout = m_keptFrom != kNoDepth && keepsLayoutOfClosing();
    const std::string_view pendingText =
        element.pending.empty() ? std::string_view() : decoded(element.pending, element);
    if (m_mode == TextMode::Exact) {
        node.setLayout(TreeNode::Layout::Literal);
        return;
    }

    // Written as usual, mixed content would lose the white space beside its children, a reference would become text
    // inside a section, escaped text a reference outside one, and text kept as it was read its layout.
    const bool isMixed = element.hasText && !node.children().empty();
    const bool isWhole = isWholeInContent(element);
    const bool changesMeaning =
        isMixed || (node.m_cdata ? element.hasReference : element.hasEscapedReference) || (keepsLayout && !isWhole);
    if (changesMeaning && isWhole && !element.hasReference) {
        node.setLayout(TreeNode::Layout::Literal);
    } else if (changesMeaning) {
        node.setLayout(TreeNode::Layout::InPlace);
        makeRuns(element);
    }
    const bool isForgotten = changesMeaning || isWhole || isOutermost;
    if (isForgotten)
        m_pieces.dropFrom(element.firstPiece);
    else
        flushHeld(element);
    if (element.pending.empty())
        return;
    // Without children, all from the opening tag to here has been read and copied, or is this piece.
    if (isForgotten && node.children().empty())
        keepInPlace(element, pendingText, position);
    else
        node.m_content.assign(pendingText);
}

/// A part's header goes before the text; where the opening tag is too short for it, the text moves back a little.
void ContentCollector::keepInPlace(OpenElement& element, std::string_view text, const char* end) {
    constexpr std::size_t kHeader = sizeof(void*);
    const char* raw = element.pending.data();
    char* room = const_cast<char*>(std::max(raw - kHeader, element.start)); // the input is the parser's own copy
    const bool overlaps = text.data() == raw && room + kHeader != raw;
    if (overlaps)
        text = m_decoded.assign(text);
    const treememory::TextInPlace inPlace(room, const_cast<char*>(end));
    element.node->m_content.assign(text);
}

/// The elements inside get their runs too: with no line break added, their white space is what keeps words apart.
void ContentCollector::makeRuns(OpenElement& element) {
    flushHeld(element);
    for (std::size_t at = element.firstPiece; at < m_pieces.size(); ++at) {
        const Piece& piece = m_pieces[at];
        // Escaping the undecoded text leaves its five entities as they are, so each "&amp;" stays one.
        piece.owner->editRuns().append(piece.childrenBefore,
                                       piece.isSection ? cdataSections(piece.raw())
                                                       : escapedXml(piece.raw(), {.kept = KeptReferences::InContent}));
    }
}

} // namespace Zandrel
