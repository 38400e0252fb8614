#include "xml/XmlParser.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/ProgressMonitor.h"
#include "base/XmlEscaping.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"
#include "xml/XhtmlContent.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zandrel {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kSectionStart = "<![CDATA[";
constexpr std::string_view kSectionEnd = "]]>";
constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentOpening = kCommentStart.substr(1); ///< what follows the `<` of a comment
constexpr std::string_view kCommentEnd = "-->";

/// The bytes that end the words of markup, each with a bit of its own, so that a scan for any of several looks each
/// byte up once.
constexpr std::string_view kMarkupBytes = " \t\r\n/><=?\"'";
using ByteClasses = std::uint16_t;
static_assert(kMarkupBytes.size() <= 16);

constexpr auto kClassOfByte = [] {
    std::array<ByteClasses, 256> classes{};
    for (std::size_t bit = 0; bit < kMarkupBytes.size(); ++bit)
        classes[static_cast<unsigned char>(kMarkupBytes[bit])] = static_cast<ByteClasses>(1U << bit);
    return classes;
}();

constexpr ByteClasses classOf(char c) {
    return kClassOfByte[static_cast<unsigned char>(c)];
}

template <char... Bytes>
constexpr ByteClasses classesOf() {
    static_assert(((classOf(Bytes) != 0) && ...), "a byte that the table does not know");
    return (classOf(Bytes) | ...);
}

/// What the byte after a "<" makes of it.
enum class AfterAngle : std::uint8_t {
    Text,
    Markup,
    NameOrText, ///< above ASCII, where the character decides
    WholeTag,   ///< markup only where a plain `<word>` stands
};

/// Bytes that cannot be in a tag's name. Any other that cannot start an XML name is taken as a tag only in a plain
/// `<word>`, and only where the reader of our cookie files asks it: they keep the names that servers use, such as
/// ".ASPXAUTH", as tags.
constexpr std::string_view kNeverInNames = " \t\r\n<>&=\"'";

constexpr auto kAfterAngle = [] {
    std::array<AfterAngle, 256> meanings{};
    for (std::size_t c = 0; c < meanings.size(); ++c) {
        const auto byte = static_cast<char>(c);
        if (ascii::isLetter(byte) || std::string_view("/!?_:").find(byte) != npos)
            meanings[c] = AfterAngle::Markup;
        else if (c >= 0x80)
            meanings[c] = AfterAngle::NameOrText;
        else if (c > ' ' && kNeverInNames.find(byte) == npos)
            meanings[c] = AfterAngle::WholeTag;
    }
    return meanings;
}();

/// Whether the "<" at `at` in `text` starts markup by the byte after it alone, as it does almost always: asked of every
/// piece of text.
bool plainlyStartsMarkup(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && kAfterAngle[static_cast<unsigned char>(text[at + 1])] == AfterAngle::Markup;
}

/// Whether `text`, which follows a "<", is a word up to a ">", as a tag of our cookie files is.
bool isWholeTag(std::string_view text) {
    const std::size_t end = text.find_first_of(kNeverInNames);
    return end != npos && text[end] == '>' && text.substr(0, end).find('/') == npos;
}

/// Whether an end tag's `name` names `tag` but for the case of its letters or a prefix, as `</pubdate>` names `pubDate`
/// and `</creator>` names `dc:creator`.
bool namesLoosely(std::string_view name, std::string_view tag) {
    const auto local = [](std::string_view qualified) { return qualified.substr(qualified.find(':') + 1); };
    return ascii::equalsNoCase(local(name), local(tag));
}

/// Whether a root is a document of its own rather than a line of a server's message.
bool holdsElements(const TreeNode& root) {
    return root.getNumChildren() > 0;
}

/// The name that stands between "</" and ">", past white space before it, up to white space or a "/" after it, as
/// in `</ title>` and `</title/>`.
std::string_view nameIn(std::string_view closingTag) {
    const std::string_view rest = ascii::trimLeft(closingTag);
    return rest.substr(0, rest.find_first_of(" \t\r\n/"));
}

/// Kept out of line, so that the comparison of short tags needs no room for a call.
[[gnu::noinline]] bool sameLongBytes(const char* a, const char* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
}

/// Whether the `size` bytes at `a` and at `b` are the same. Most tags are short: up to sixteen bytes are compared as
/// two words, which overlap where the size is not twice theirs, rather than by a call.
bool sameBytes(const char* a, const char* b, std::size_t size) {
    const auto differ = [a, b]<typename Word>(std::size_t at, Word word) {
        Word other = 0;
        std::memcpy(&word, a + at, sizeof word);
        std::memcpy(&other, b + at, sizeof other);
        return word ^ other;
    };
    if (size >= sizeof(std::uint64_t) && size <= 2 * sizeof(std::uint64_t))
        return (differ(0, std::uint64_t()) | differ(size - sizeof(std::uint64_t), std::uint64_t())) == 0;
    if (size >= sizeof(std::uint32_t) && size < sizeof(std::uint64_t))
        return (differ(0, std::uint32_t()) | differ(size - sizeof(std::uint32_t), std::uint32_t())) == 0;
    if (size < sizeof(std::uint32_t)) // the first, middle and last bytes are all of them
        return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
    return sameLongBytes(a, b, size);
}

/// All of them come before the letters, so that most bytes of a word can be passed over without a look-up.
constexpr char kAboveMarkupBytes = '@';
static_assert(std::ranges::all_of(kMarkupBytes, [](char c) { return c < kAboveMarkupBytes; }));

/// The length of the start of `text` that holds none of `Stops`. Where the processor compares sixteen bytes at once,
/// a byte or two are compared directly; of more, only the bytes below the letters (and those above ASCII) are looked
/// up.
template <char... Stops>
std::size_t spanWithout(std::string_view text) {
    constexpr ByteClasses kStops = classesOf<Stops...>();
    std::size_t end = 0;
#if defined(__SSE2__)
    constexpr std::size_t kMostCompared = 2;
    const __m128i above = _mm_set1_epi8(kAboveMarkupBytes);
    for (; text.size() - end >= sizeof(__m128i); end += sizeof(__m128i)) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end));
        if constexpr (sizeof...(Stops) <= kMostCompared) {
            const auto found =
                (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops)))) | ...);
            if (found != 0)
                return end + static_cast<std::size_t>(std::countr_zero(found));
        } else {
            // A signed comparison: bytes above ASCII are candidates too.
            for (auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, above)));
                 candidates != 0; candidates &= candidates - 1) {
                const std::size_t at = end + static_cast<std::size_t>(std::countr_zero(candidates));
                if ((classOf(text[at]) & kStops) != 0)
                    return at;
            }
        }
    }
#endif
    while (end < text.size() && (classOf(text[end]) & kStops) == 0)
        ++end;
    return end;
}

/// The length of the white space at the start of `text`. Most text between tags is indentation, shorter than the
/// sixteen bytes that the processor may compare at once.
std::size_t blankPrefix(std::string_view text) {
#if defined(__SSE2__)
    if (text.size() >= sizeof(__m128i)) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
        const auto equal = [bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const __m128i blanks =
            _mm_or_si128(_mm_or_si128(equal(' '), equal('\n')), _mm_or_si128(equal('\t'), equal('\r')));
        const auto others = static_cast<unsigned>(~_mm_movemask_epi8(blanks) & 0xFFFF);
        if (others != 0)
            return static_cast<std::size_t>(std::countr_zero(others));
    }
#endif
    return text.size() - ascii::trimLeft(text).size();
}

/// `text` less any `Unwanted`, which are rare: only then is it copied, into `kept`.
template <char... Unwanted>
std::string_view without(std::string_view text, std::string& kept) {
    if (spanWithout<Unwanted...>(text) == text.size())
        return text;
    kept = text;
    std::erase_if(kept, [](char c) { return ((c == Unwanted) || ...); });
    return kept;
}

} // namespace

XmlParser::XmlParser(std::string_view text, LogBase& log, ProgressMonitor* progress, TextMode mode)
    : m_rest(text), m_size(m_rest.size()), m_log(log), m_progress(progress), m_content(mode) {}

XmlParser::XmlParser(DataBuffer& utf8, LogBase& log, ProgressMonitor* progress, TextMode mode)
    : XmlParser(viewOf(utf8), log, progress, mode) {
    m_handedOver = &utf8;
}

/// The text of `utf8`, less its NULs, which are taken out in place: XML cannot carry a NUL even as a reference, and
/// other readers take the text on both sides of one.
std::string_view XmlParser::viewOf(DataBuffer& utf8) {
    if (utf8.containsByte(0)) [[unlikely]] {
        const ByteSpan bytes = utf8.span();
        utf8.setSize(static_cast<std::size_t>(std::remove(bytes.begin(), bytes.end(), 0) - bytes.begin()));
    }
    return utf8.text();
}

NodeRef XmlParser::parse() {
    treememory::BulkScope bulk(m_size);
    if (m_handedOver)
        holdInput(bulk);
    if (m_progress && m_size > 0)
        m_progress->reset(m_size);
    while (!m_rest.empty()) {
        if (m_content.current())
            readText();
        else
            take(nextMarkup(0));
        if (skip('<'))
            readMarkup();
    }
    if (m_progress)
        m_progress->finish();
    NodeRef root = finishDocument();
    if (root)
        root->getTreeInfo().m_home = bulk.takeHome();
    return root;
}

/// Reads a copy, so that texts can stay where they stand, and frees the original before the tree grows.
void XmlParser::holdInput(treememory::BulkScope& bulk) {
    const std::span<char> input = bulk.holdInput(m_rest);
    if (input.empty())
        return;
    m_rest = {input.data(), input.size()};
    m_handedOver->clearAndFree();
    m_content.writeInto(input);
}

bool XmlParser::isDeclaration(std::string_view markup) {
    constexpr std::string_view kStart = "?xml";
    return ascii::startsWithNoCase(markup, kStart) && markup.size() > kStart.size() &&
           ascii::isWhitespace(markup[kStart.size()]);
}

/// Reads text and CDATA sections, up to any other markup.
void XmlParser::readText() {
    for (bool sectionBefore = false;; sectionBefore = true) {
        const std::size_t blank = blankPrefix(m_rest);
        const bool isBlank = blank == m_rest.size() || (m_rest[blank] == '<' && plainlyStartsMarkup(m_rest, blank));
        const std::string_view text = take(isBlank ? blank : textEnd(blank));
        const bool sectionAfter = m_rest.size() > 1 && m_rest[1] == '!' && m_rest.starts_with(kSectionStart);
        if (isBlank)
            m_content.addBlank(text);
        else
            m_content.addText(text, {sectionBefore, sectionAfter});
        if (!sectionAfter)
            return;
        take(kSectionStart.size());
        m_content.addSection(take(m_rest.find(kSectionEnd)));
        take(kSectionEnd.size());
    }
}

/// Where the text that goes on at `from` ends: at the markup that follows, or npos at the end.
std::size_t XmlParser::textEnd(std::size_t from) const {
    const std::size_t end = m_rest.find('<', from);
    if (end != npos && !plainlyStartsMarkup(m_rest, end)) [[unlikely]]
        return markupFromAngle(end);
    return end;
}

/// Where the markup from the "<" at `at` on starts, or the end of the text: kept out of the loop of every text, as
/// such a "<" is rare.
[[gnu::noinline]] std::size_t XmlParser::markupFromAngle(std::size_t at) const {
    return startsMarkupAt(at) ? at : nextMarkup(at + 1);
}

/// Where the markup from `from` on starts, or the end of the text. A "<" that no name, "/", "!" or "?" follows is
/// text.
std::size_t XmlParser::nextMarkup(std::size_t from) const {
    std::size_t at = m_rest.find('<', from);
    while (at != npos && !startsMarkupAt(at))
        at = m_rest.find('<', at + 1);
    return at == npos ? m_rest.size() : at;
}

/// Whether the "<" at `at` starts an element, a closing tag, an instruction, a comment or another declaration.
bool XmlParser::startsMarkupAt(std::size_t at) const {
    const std::size_t next = at + 1;
    if (next >= m_rest.size())
        return false;
    switch (kAfterAngle[static_cast<unsigned char>(m_rest[next])]) {
    case AfterAngle::Markup: return true;
    case AfterAngle::Text: return false;
    case AfterAngle::NameOrText:
        if (startsWithNameStart(m_rest.substr(next)))
            return true;
        break;
    case AfterAngle::WholeTag: break;
    }
    return m_takesWordsAsTags && isWholeTag(m_rest.substr(next));
}

/// `m_rest` follows a "<" that starts markup.
void XmlParser::readMarkup() {
    if (m_rest.empty())
        return;
    switch (m_rest.front()) {
    case '!': return readCommentOrDoctype();
    case '?': return readInstruction();
    case '/': return readClosingTag();
    default: return readOpeningTag();
    }
}

/// A comment inside an element leaves its text whole, as an instruction does.
void XmlParser::readCommentOrDoctype() {
    if (ascii::startsWithNoCase(m_rest, "!DOCTYPE"))
        readDoctype();
    else if (!m_rest.starts_with(kCommentOpening))
        takeThrough(">");
    else if (!skipComment(kCommentOpening))
        m_log.logError("Unclosed comment");
    else if (m_content.current())
        m_content.addDroppedMarkup();
}

/// Ends where the angle brackets balance. In the internal subset, those in comments, instructions and quotes are text.
void XmlParser::readDoctype() {
    const std::string_view start = m_rest;
    std::size_t depth = 1;
    while (depth > 0 && !m_rest.empty()) {
        if (m_rest.starts_with(kCommentStart))
            skipComment(kCommentStart);
        else if (m_rest.starts_with("<?"))
            takeThrough("?>");
        else if (const std::string_view next = take(1); next == "<")
            ++depth;
        else if (next == ">")
            --depth;
        else if (depth > 1 && (next == "\"" || next == "'"))
            takeThrough(next);
    }
    if (depth > 0)
        m_log.logError("Failed to parse DTD");
    m_doctype.append("<").append(start.substr(0, start.size() - m_rest.size())).append("\n");
}

void XmlParser::readInstruction() {
    if (isDeclaration(m_rest))
        m_pendingPrologue.declaration = readInstructionAsNode();
    else if (ascii::startsWithNoCase(m_rest, "?xml-stylesheet"))
        m_pendingPrologue.stylesheets.push_back(readInstructionAsNode());
    else
        readOtherInstruction();
    if (m_content.current())
        m_content.addDroppedMarkup();
}

NodeRef XmlParser::readInstructionAsNode() {
    skip('?');
    NodeRef node = TreeNode::createRoot(takeWord<'/', '>'>());
    skipWhitespace();
    skip('/');
    parseDeclarationAttributes(*node);
    node->getTreeInfo().m_edited = false; // what an edit does to it from now on, a large document must know of
    return node;
}

void XmlParser::parseDeclarationAttributes(TreeNode& node) {
    skipWhitespace();
    while (!m_rest.empty() && !skip('>'))
        readPseudoAttribute();
    giveAttributesTo(node);
}

/// An instruction that never ends is passed over like a tag, so that it does not swallow the document.
void XmlParser::readOtherInstruction() {
    const std::size_t end = m_instructionsCanEnd ? m_rest.find("?>", 1) : npos;
    m_instructionsCanEnd = end != npos;
    if (m_instructionsCanEnd)
        m_doctype.append("<").append(take(end + 2)).append("\n");
    else
        takeThrough(">");
}

/// Raw HTML in a description leaves `<br>` and `<p>` open: the description's end tag closes them with it.
void XmlParser::readClosingTag() {
    if (m_progress)
        m_progress->setAmountDone(m_size - m_rest.size());
    m_rest.remove_prefix(1); // the '/'
    if (const TreeNode* current = m_content.current(); current && takeEndOf(current->tag())) [[likely]]
        return closeElement();
    readUnusualClosingTag(takeUntil<'>', '<'>());
}

/// Takes `tag` and the ">" after it if the rest starts with them: the end tag of the innermost element, as nearly every
/// one is. No tag holds a ">" or a "<", so the rest then reads as that name alone up to its ">".
inline bool XmlParser::takeEndOf(std::string_view tag) {
    const std::size_t size = tag.size();
    if (m_rest.size() <= size || m_rest[size] != '>' || !sameBytes(m_rest.data(), tag.data(), size))
        return false;
    m_rest.remove_prefix(size + 1);
    return true;
}

/// A closing tag with more than a name, one that ends at a "<", or one that names another than the innermost element.
[[gnu::noinline]] void XmlParser::readUnusualClosingTag(std::string_view inside) {
    const TreeNode* element = openElementNamed(nameIn(inside));
    if (!skip('>') && !m_rest.empty()) {
        m_log.logError("Error in closing tag");
        if (element)
            m_log.logData("error_tag", element->getTag());
    }
    if (!element) {
        // Passed over as a comment is: the text on both sides of it stays one text.
        if (m_content.current())
            m_content.addDroppedMarkup();
        return;
    }
    while (m_content.current() != element)
        closeElement();
    closeElement();
}

/// The innermost open element with the tag, or null, in time independent of the depth. Where none has it, the
/// innermost element is closed by a tag that names it but for case or prefix, as the end tag of the innermost element
/// that is mistyped most often is.
TreeNode* XmlParser::openElementNamed(std::string_view tag) {
    TreeNode* element = m_content.current();
    if (!element || element->tag() == tag)
        return element;
    noteOpenElements();
    if (const auto found = m_openByTag.find(tag); found != m_openByTag.end()) {
        std::vector<OpenAt>& elements = found->second;
        while (!elements.empty() && !isOpen(elements.back()))
            elements.pop_back();
        if (!elements.empty())
            return elements.back().element;
    }
    return namesLoosely(tag, element->tag()) ? element : nullptr;
}

/// Notes the open elements that are not yet noted under their tags, outermost first. Those that were noted and are
/// still open are all outside them, so each element is noted once, and the innermost noted of a tag that is open is
/// the last noted of it.
void XmlParser::noteOpenElements() {
    const std::size_t depth = m_content.depth();
    std::size_t noted = std::min(depth, m_notedAt.size());
    while (noted > 0 && m_notedAt[noted - 1] != m_content.openAt(noted - 1))
        --noted;
    m_notedAt.resize(depth);
    for (std::size_t at = noted; at < depth; ++at) {
        TreeNode* element = m_content.openAt(at);
        m_notedAt[at] = element;
        m_openByTag[element->tag()].push_back({at, element});
    }
}

/// An element is open while it stands at its depth: none that closes is opened again.
bool XmlParser::isOpen(const OpenAt& noted) const {
    return noted.depth < m_content.depth() && m_content.openAt(noted.depth) == noted.element;
}

void XmlParser::readOpeningTag() {
    const char* start = m_rest.data() - 1; // the '<'
    std::string_view name = takeWord<'/', '>', '<'>();
    if (m_rest.starts_with('<')) // a "<" in a name is dropped: rare enough to take the long way
        name = without<'<'>({name.data(), name.size() + takeWord<'/', '>'>().size()}, m_cleanedName);
    if (m_rest.empty())
        return;
    TreeNode* parent = m_content.current();
    if (!parent)
        m_openRoot = TreeNode::createRoot(name);
    TreeNode& element = parent ? parent->appendParsedChild(name) : *m_openRoot;
    m_content.open(element, start);

    bool closesItself = false;
    for (skipWhitespace(); !m_rest.empty() && !skip('>'); skipWhitespace()) {
        if (skip('/'))
            closesItself = true;
        else
            readAttribute();
    }
    giveAttributesTo(element);
    if (closesItself)
        closeElement();
}

void XmlParser::readAttribute() {
    const std::string_view name = without<'"', '\'', '<'>(takeWord<'=', '/', '>'>(), m_cleanedName);
    skipWhitespace();
    addAttribute(name, skip('=') ? takeAttributeValue() : std::string_view());
}

std::string_view XmlParser::takeAttributeValue() {
    skipWhitespace();
    for (const char quote : {'"', '\''}) {
        if (skip(quote)) {
            const std::string_view value = take(m_rest.find(quote));
            skip(quote);
            return value;
        }
    }
    const std::string_view start = m_rest;
    const std::string_view value = takeWord<'>'>();
    if (!value.ends_with('/') || !m_rest.starts_with('>'))
        return value;
    m_rest = start;
    return take(value.size() - 1);
}

void XmlParser::readPseudoAttribute() {
    const std::string_view name = without<'"'>(takeWord<'=', '?', '>'>(), m_cleanedName);
    skipWhitespace();
    std::string_view value;
    if (skip('=')) {
        skipWhitespace();
        const bool doubleQuoted = skip('"');
        const bool singleQuoted = skip('\'');
        value = doubleQuoted || singleQuoted ? takeUntil<'"', '\'', '\r', '\n'>() : takeWord<'"', '\'', '?', '>'>();
        skip('"');
        skip('\'');
    }
    addAttribute(name, value);
    skipWhitespace();
    skip('?');
    skipWhitespace();
}

void XmlParser::addAttribute(std::string_view name, std::string_view rawValue) {
    if (name.empty())
        return;
    const bool hasReference = rawValue.find('&') != npos;
    Attribute attribute{treememory::String(name),
                        hasReference ? treememory::String(unescapedXml(rawValue)) : treememory::String(rawValue),
                        nullptr};
    if (hasReference && rawValue.find("&amp;#") != npos)
        attribute.written = Attribute::keepWritten(escapedXml(rawValue, {.kept = KeptReferences::Xml}));
    m_attributes.push_back(std::move(attribute));
}

void XmlParser::moveAttributesTo(TreeNode& node) {
    // The declaration's attributes come here too, while an element may be open.
    const auto type = std::ranges::find_if(m_attributes, [](const Attribute& each) { return each.name == "type"; });
    if (type != m_attributes.end() && m_content.current() == &node && holdsXhtml(node.tag(), type->value))
        m_content.keepLayoutInside();
    AttributeSet::List exact(std::move_iterator(m_attributes.begin()), std::move_iterator(m_attributes.end()));
    node.editAttributes() = AttributeSet(std::move(exact));
    m_attributes.clear();
}

void XmlParser::closeElement() {
    m_content.close(m_rest.data());
    if (m_content.current())
        return;
    // A root that holds no element, such as the <br /> and <b>Warning</b> of a server's warning before a feed, gives
    // way to the first later one that does.
    if (!m_finishedRoot || (!holdsElements(*m_finishedRoot) && holdsElements(*m_openRoot))) {
        m_finishedRoot = std::exchange(m_openRoot, {});
        m_finishedPrologue = std::exchange(m_pendingPrologue, {});
        m_finishedPrologue.doctypeSize = m_doctype.size();
    }
    m_openRoot = {};
    m_pendingPrologue = {};
    if (holdsElements(*m_finishedRoot))
        m_rest = {}; // what follows the document, such as a server's warning or a second document, is passed over
}

NodeRef XmlParser::finishDocument() {
    while (m_content.current() && !(m_finishedRoot && holdsElements(*m_finishedRoot)))
        closeElement();
    if (!m_finishedRoot)
        return {};
    TreeInfo& document = m_finishedRoot->getTreeInfo();
    document.setDeclarationNode(std::move(m_finishedPrologue.declaration));
    document.m_stylesheets = std::move(m_finishedPrologue.stylesheets);
    document.setDoctypeText(std::string_view(m_doctype).substr(0, m_finishedPrologue.doctypeSize));
    return std::move(m_finishedRoot);
}

/// The next `size` bytes, or all that are left.
std::string_view XmlParser::take(std::size_t size) {
    const std::string_view taken = m_rest.substr(0, size);
    m_rest.remove_prefix(taken.size());
    return taken;
}

template <char... Stops>
std::string_view XmlParser::takeUntil() {
    return take(spanWithout<Stops...>(m_rest));
}

/// As `takeUntil`, and white space stops it too.
template <char... Stops>
std::string_view XmlParser::takeWord() {
    return takeUntil<' ', '\t', '\r', '\n', Stops...>();
}

/// Passes over the comment whose `opening` (`<!--`, or what follows its `<`) starts the rest. It ends at the first
/// `-->` after the whole opening, so that `<!-->` and `<!--->` open a comment rather than close one. False when it
/// never ends.
bool XmlParser::skipComment(std::string_view opening) {
    take(opening.size());
    return takeThrough(kCommentEnd).ends_with(kCommentEnd);
}

/// Up to and including `mark`, or all that is left.
std::string_view XmlParser::takeThrough(std::string_view mark) {
    const std::size_t at = m_rest.find(mark);
    return take(at == npos ? npos : at + mark.size());
}

bool XmlParser::skip(char c) {
    const bool found = m_rest.starts_with(c);
    if (found)
        m_rest.remove_prefix(1);
    return found;
}

/// By the table of markup bytes: most tags have no white space to skip where this is asked.
void XmlParser::skipWhitespace() {
    constexpr ByteClasses kWhitespace = classesOf<' ', '\t', '\r', '\n'>();
    while (!m_rest.empty() && (classOf(m_rest.front()) & kWhitespace) != 0)
        m_rest.remove_prefix(1);
}

} // namespace Zandrel
