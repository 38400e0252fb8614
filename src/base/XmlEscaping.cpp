#include "base/XmlEscaping.h"

#include "base/References.h"
#include "base/WordBytes.h"
#include "platform/Endian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zandrel {
namespace {

/// Below it, only TAB, LF and CR are characters of XML; a byte of 0x80 or above is part of one.
constexpr char kFirstXmlCharacter = ' ';

constexpr bool isXmlByte(char c) {
    return references::isXmlCharacter(static_cast<unsigned char>(c));
}

/// U+FFFE and U+FFFF are the lead byte, 0xBF, and then 0xBE or 0xBF. A lead byte never continues another character,
/// so wherever a text is read as UTF-8, these three bytes are one of the two, well-formed or not around them.
constexpr char kNoncharacterLead = '\xEF';
constexpr std::size_t kNoncharacterSize = 3;

constexpr bool isNoncharacterAt(std::string_view text, std::size_t at) {
    return text.size() - at >= kNoncharacterSize && text[at] == kNoncharacterLead && text[at + 1] == '\xBF' &&
           (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

/// How many bytes from `at` are a character that XML cannot carry; 0 where one that it carries begins.
constexpr std::size_t uncarriedSize(std::string_view text, std::size_t at, TextBytes bytes) {
    if (!isXmlByte(text[at]))
        return 1;
    return bytes == TextBytes::Utf8 && isNoncharacterAt(text, at) ? kNoncharacterSize : 0;
}

/// Where the first character that XML cannot carry begins, from `from` on; the size of `text` when there is none.
std::size_t nextUncarried(std::string_view text, std::size_t from, TextBytes bytes) {
    while (from < text.size() && uncarriedSize(text, from, bytes) == 0)
        ++from;
    return from;
}

/// Where the first byte that XML carries is, from `from` on, past the characters that it cannot.
std::size_t nextCarried(std::string_view text, std::size_t from, TextBytes bytes) {
    for (std::size_t left; from < text.size() && (left = uncarriedSize(text, from, bytes)) != 0;)
        from += left;
    return from;
}

struct Escape {
    char character;
    std::string_view reference;
};

/// The entities of XML come first, in the order in which `XmlQuotes` adds them. The last row stands for every
/// character that XML cannot carry, which is left out.
constexpr Escape kEscapes[] = {
    {'&', "&amp;"}, {'<', "&lt;"},   {'>', "&gt;"},   {'"', "&quot;"}, {'\'', "&apos;"},
    {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}, {'\0', ""},
};
constexpr std::size_t kLineEndRows = 5;
constexpr std::size_t kDroppedRow = std::size(kEscapes) - 1;
constexpr unsigned kDroppedBit = 1U << kDroppedRow;
/// Of no row: the byte may begin U+FFFE or U+FFFF, which are left out too.
constexpr unsigned kNoncharacterLeadBit = 1U << std::size(kEscapes);

/// The references of `kEscapes` in rows of a fixed size, which are copied whole where there is room.
struct PaddedReference {
    std::array<char, 8> bytes;
    std::size_t size;
};

constexpr auto kPaddedReferences = [] {
    std::array<PaddedReference, std::size(kEscapes)> padded{};
    for (std::size_t row = 0; row < std::size(kEscapes); ++row) {
        std::ranges::copy(kEscapes[row].reference, padded[row].bytes.begin());
        padded[row].size = kEscapes[row].reference.size();
    }
    return padded;
}();
static_assert(std::ranges::all_of(kPaddedReferences, [](const auto& row) { return row.size <= kLongestXmlEscape; }));

constexpr std::size_t entityCount(XmlQuotes quotes) {
    return 3 + static_cast<std::size_t>(quotes);
}

/// For each byte, the bit whose number is its row in `kEscapes`.
constexpr auto kEscapeBits = [] {
    std::array<std::uint16_t, 256> bits{};
    for (unsigned char c = 0; c < kFirstXmlCharacter; ++c)
        bits[c] = static_cast<std::uint16_t>(isXmlByte(static_cast<char>(c)) ? 0 : kDroppedBit);
    for (std::size_t row = 0; row < kDroppedRow; ++row)
        bits[static_cast<unsigned char>(kEscapes[row].character)] = static_cast<std::uint16_t>(1U << row);
    bits[static_cast<unsigned char>(kNoncharacterLead)] = kNoncharacterLeadBit;
    return bits;
}();

constexpr unsigned kLineEndBits = ((1U << kDroppedRow) - 1) & ~((1U << kLineEndRows) - 1);

/// The characters that are written as references.
constexpr unsigned activeBits(XmlEscaping rules) {
    return ((1U << entityCount(rules.quotes)) - 1) | (rules.tabsAndLineEnds ? kLineEndBits : 0);
}

/// The bytes that may begin a character that is left out.
constexpr unsigned droppedBits(TextBytes bytes) {
    return kDroppedBit | (bytes == TextBytes::Utf8 ? kNoncharacterLeadBit : 0);
}

/// Not quite HTML's Latin-1 set: stored documents depend on its additions and its gaps.
constexpr std::string_view kKeptHtmlNames[] = {
    "AElig",  "Aacute", "Acirc",  "Aelig",  "Agrave", "Aring",  "Atilde", "Auml",   "Ccedil", "Cedil",  "Cent",
    "Copy",   "Curren", "ETH",    "Eacute", "Ecirc",  "Egrave", "Eth",    "Euml",   "Iacute", "Icirc",  "Iexcl",
    "Igrave", "Iquest", "Iuml",   "OElig",  "Oacute", "Ocirc",  "Oelig",  "Ograve", "Ordf",   "Ordm",   "Oslash",
    "Otilde", "Ouml",   "THORN",  "Thorn",  "Uacute", "Ucirc",  "Ugrave", "Uml",    "Utilde", "Uuml",   "Yacute",
    "Yen",    "Yuml",   "aElig",  "aacute", "acirc",  "acute",  "aelig",  "agrave", "aring",  "atilde", "auml",
    "brkbar", "bull",   "ccedil", "cedil",  "cent",   "copy",   "curren", "deg",    "divide", "eTH",    "eacute",
    "ecirc",  "egrave", "eth",    "euml",   "frac12", "frac14", "frac34", "hibar",  "iacute", "icirc",  "iexcl",
    "igrave", "iquest", "iuml",   "laquo",  "micro",  "middot", "nbsp",   "not",    "ntilde", "oElig",  "oacute",
    "ocirc",  "oelig",  "ograve", "ordf",   "ordm",   "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",
    "raquo",  "reg",    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "tHORN",  "thorn",  "times",
    "uacute", "ucirc",  "ugrave", "uml",    "utilde", "uuml",   "yacute", "yen",    "yuml",
};
static_assert(std::is_sorted(std::begin(kKeptHtmlNames), std::end(kKeptHtmlNames)));

constexpr unsigned escapeBit(char c) {
    return kEscapeBits[static_cast<unsigned char>(c)];
}

constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kAppendStageSize = 1024;

#if defined(__SSE2__) // part of every x86-64 processor
__m128i loadBlock(const char* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

/// The lanes that hold a control, TAB, LF and CR among them, or the lead byte of U+FFFE and U+FFFF.
__m128i uncarriedLanes(__m128i block) {
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(kFirstXmlCharacter - 1)), block);
    return _mm_or_si128(controls, _mm_cmpeq_epi8(block, _mm_set1_epi8(kNoncharacterLead)));
}

std::uint32_t laneBits(__m128i lanes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
}
#else
/// The bytes that may be a control, TAB, LF and CR among them, or the lead byte of U+FFFE and U+FFFF.
std::uint64_t uncarriedHits(std::uint64_t word) {
    using namespace wordbytes;
    return zeroBytes(word & spread(static_cast<char>(~(kFirstXmlCharacter - 1)))) |
           zeroBytes(word ^ spread(kNoncharacterLead));
}

/// The block's bits of candidates, from the hits that `hits` finds in each of its two words.
template <typename Hits>
std::uint32_t blockBits(const char* bytes, Hits hits) {
    constexpr std::uint64_t kGather = 0x0102040810204080; // moves the high bit of each byte into the top byte
    const auto bits = [&](std::uint64_t word) {
        return static_cast<std::uint32_t>(((hits(word) >> 7) * kGather) >> 56);
    };
    return bits(loadLittle<std::uint64_t>(bytes)) | bits(loadLittle<std::uint64_t>(bytes + 8)) << 8;
}
#endif

/// Bit i is set where byte i of the block at `bytes` may be a character of an entity or one that is left out. The
/// masks fold "<>" into one value, '"', '#', '&' and '\'' into another, and take every control with TAB, LF and CR
/// and every lead byte of U+FFFE, so a few bits are false and the caller looks at each byte it finds.
std::uint32_t entityCandidates(const char* bytes) {
#if defined(__SSE2__)
    const __m128i block = loadBlock(bytes);
    const __m128i angles = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>'));
    const __m128i quotes = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(5)), _mm_set1_epi8('\''));
    return laneBits(_mm_or_si128(_mm_or_si128(angles, quotes), uncarriedLanes(block)));
#else
    using namespace wordbytes;
    return blockBits(bytes, [](std::uint64_t word) {
        return zeroBytes((word | spread(2)) ^ spread('>')) | zeroBytes((word | spread(5)) ^ spread('\'')) |
               uncarriedHits(word);
    });
#endif
}

/// Bit i is set where byte i of the block at `bytes` may be ']' or begin a character that is left out: what a CDATA
/// section looks at. TAB, LF and CR are among the controls.
std::uint32_t cdataCandidates(const char* bytes) {
#if defined(__SSE2__)
    const __m128i block = loadBlock(bytes);
    return laneBits(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(']')), uncarriedLanes(block)));
#else
    using namespace wordbytes;
    return blockBits(bytes, [](std::uint64_t word) { return zeroBytes(word ^ spread(']')) | uncarriedHits(word); });
#endif
}

/// Calls `visit` with the position of each byte of `text` for which `isSpecial` holds, in order, until it returns
/// false; then says whether it got to the end.
template <typename IsSpecial, typename Visit>
bool visitEach(std::string_view text, IsSpecial isSpecial, Visit&& visit) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (isSpecial(at) && !visit(at))
            return false;
    return true;
}

/// As `visitEach`, a block at a time: `candidates` marks the bytes of a block that may be special.
template <typename Candidates, typename IsSpecial, typename Visit>
bool visitBlocks(std::string_view text, Candidates candidates, IsSpecial isSpecial, Visit&& visit) {
    if (text.size() < kBlockSize)
        return visitEach(text, isSpecial, visit);
    for (std::size_t start = 0; start < text.size(); start += kBlockSize) {
        // The last block is read again from the end, so that no byte is left for a slower loop.
        const std::size_t block = std::min(start, text.size() - kBlockSize);
        std::uint32_t found = candidates(text.data() + block) & ~0U << (start - block);
        for (; found != 0; found &= found - 1) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(found));
            if (isSpecial(at) && !visit(at))
                return false;
        }
    }
    return true;
}

/// Calls `visit` with the position of each byte of `text` that has one of the `active` bits, in order, until it
/// returns false; then says whether it got to the end.
template <typename Visit>
bool visitSpecials(std::string_view text, unsigned active, Visit&& visit) {
    const auto isSpecial = [&](std::size_t at) { return (escapeBit(text[at]) & active) != 0; };
    if ((active & kLineEndBits) != 0)
        return visitEach(text, isSpecial, visit);
    return visitBlocks(text, entityCandidates, isSpecial, visit);
}

bool isKeptName(std::string_view name, KeptReferences kept) {
    if (name.empty() || kept == KeptReferences::Numeric)
        return false;
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;
    if (kept == KeptReferences::Xml || (kept == KeptReferences::InContent && (name == "laquo" || name == "times")))
        return false;
    return std::binary_search(std::begin(kKeptHtmlNames), std::end(kKeptHtmlNames), name);
}

bool isPartOf(std::string_view part, const std::string& whole) {
    const std::less<const char*> before;
    return !before(part.data(), whole.data()) && before(part.data(), whole.data() + whole.size());
}

} // namespace

bool isKeptReference(std::string_view text, KeptReferences kept) {
    const auto isCarriedNumber = [text](int base) {
        const references::Number number = references::numberAt(text, base);
        return number.terminated && number.isXmlCharacter();
    };
    return kept != KeptReferences::None && !text.empty() &&
           (isCarriedNumber(10) || isCarriedNumber(16) || isKeptName(references::nameAt(text), kept));
}

EscapedPart escapeXmlInto(std::span<char> room, std::string_view text, XmlEscaping rules) {
    char* to = room.data();
    const auto roomLeft = [&] { return static_cast<std::size_t>(room.data() + room.size() - to); };
    std::size_t copied = 0;
    const auto copyRun = [&](std::size_t size) {
        if (size <= kBlockSize && text.size() - copied >= kBlockSize && roomLeft() >= kBlockSize)
            std::memcpy(to, text.data() + copied, kBlockSize); // one move; what lies past the run is not counted
        else
            std::memcpy(to, text.data() + copied, size);
        to += size;
        copied += size;
    };

    // Each byte becomes at most one that fits, or is dropped, so the text past the room's size is not looked at:
    // a writer that escapes a long text a room at a time reads it once.
    const std::string_view window = text.substr(0, room.size());
    std::size_t stop = window.size();
    visitSpecials(window, activeBits(rules) | droppedBits(rules.bytes), [&](std::size_t at) {
        if (text[at] == '&' && isKeptReference(text.substr(at), rules.kept))
            return true;
        std::size_t row = static_cast<std::size_t>(std::countr_zero(escapeBit(text[at])));
        std::size_t read = 1;
        if (text[at] == kNoncharacterLead) {
            if (window.size() - at < kNoncharacterSize && window.size() < text.size()) {
                stop = at; // what it begins is told by bytes past the room, and the next piece begins with it
                return false;
            }
            if (!isNoncharacterAt(window, at))
                return true;
            row = kDroppedRow;
            read = kNoncharacterSize;
        }
        const PaddedReference& reference = kPaddedReferences[row];
        if (roomLeft() < at - copied + reference.size) {
            stop = at;
            return false;
        }
        copyRun(at - copied);
        if (roomLeft() >= reference.bytes.size())
            std::memcpy(to, reference.bytes.data(), reference.bytes.size()); // one move; the padding is not counted
        else
            std::memcpy(to, reference.bytes.data(), reference.size);
        to += reference.size;
        copied += read;
        return true;
    });
    copyRun(std::min(stop - copied, roomLeft()));
    return {copied, static_cast<std::size_t>(to - room.data())};
}

std::string_view carriedXml(std::string_view text, std::string& store, TextBytes bytes) {
    std::size_t at = nextUncarried(text, 0, bytes);
    if (at == text.size())
        return text;
    store.clear();
    std::size_t from = 0;
    for (; at != text.size(); at = nextUncarried(text, from, bytes)) {
        store.append(text.substr(from, at - from));
        from = at + uncarriedSize(text, at, bytes);
    }
    store.append(text.substr(from));
    return store;
}

std::string_view CdataPieces::next() {
    constexpr std::string_view kStart = "<![CDATA[", kEnd = "]]>", kSplit = "]]><![CDATA[";
    for (;;) {
        switch (m_stage) {
        case Stage::Opening: m_stage = Stage::Text; return kStart;
        case Stage::Text:
            if (const std::string_view run = nextRun(); !run.empty())
                return run;
            break;
        case Stage::Split: m_stage = Stage::Text; return kSplit;
        case Stage::Closing: m_stage = Stage::Done; return kEnd;
        case Stage::Done: return {};
        }
    }
}

/// The text up to the next character that is left out, or through the "]]" of an end mark; sets the stage that
/// follows.
std::string_view CdataPieces::nextRun() {
    const std::size_t start = m_at;
    const std::string_view rest = m_text.substr(start);
    const auto isSpecial = [&](std::size_t at) { return rest[at] == ']' || uncarriedSize(rest, at, m_bytes) != 0; };
    const auto nextCarriedIsEnd = [&](std::size_t from) {
        const std::size_t carried = nextCarried(rest, from, m_bytes);
        return carried != rest.size() && rest[carried] == '>';
    };
    std::size_t end = m_text.size();
    m_at = end;
    m_stage = Stage::Closing;
    visitBlocks(rest, cdataCandidates, isSpecial, [&](std::size_t offset) {
        const std::size_t at = start + offset;
        if (at != m_lookedAtEnd) // a carried byte other than ']' came between
            m_brackets = 0;
        if (const std::size_t left = uncarriedSize(rest, offset, m_bytes); left != 0) {
            end = at;
            m_at = m_lookedAtEnd = at + left;
            m_stage = Stage::Text;
            return false;
        }
        m_lookedAtEnd = at + 1;
        m_brackets = std::min(m_brackets + 1, 2U);
        if (m_brackets < 2 || !nextCarriedIsEnd(offset + 1))
            return true;
        end = m_at = at + 1; // the section ends after the "]]", and the next begins with the '>'
        m_stage = Stage::Split;
        return false;
    });
    return m_text.substr(start, end - start);
}

std::string cdataSections(std::string_view text) {
    constexpr std::size_t kMarks = std::string_view("<![CDATA[]]>").size();
    std::string sections;
    sections.reserve(text.size() + kMarks);
    putCdataSections(text, [&sections](std::string_view piece) { sections.append(piece); });
    return sections;
}

void appendEscapedXml(std::string& out, std::string_view text, XmlEscaping rules) {
    if (isPartOf(text, out)) {
        out.append(escapedXml(text, rules));
        return;
    }
    // Staged, so that the string grows only by what is written, as the caller reserved it.
    std::array<char, kAppendStageSize> stage;
    while (!text.empty()) {
        const EscapedPart part = escapeXmlInto(stage, text, rules);
        out.append(stage.data(), part.written);
        text.remove_prefix(part.read);
    }
}

std::string escapedXml(std::string_view text, XmlEscaping rules) {
    std::string escaped;
    escaped.reserve(text.size());
    appendEscapedXml(escaped, text, rules);
    return escaped;
}

void unescapeXmlInPlace(std::string& text, XmlQuotes quotes) {
    const unsigned active = activeBits({.quotes = quotes});
    references::replaceAll(text, [active](std::string_view rest, char*& out) -> std::size_t {
        const references::XmlEntity entity = references::xmlEntityAt(rest);
        if ((escapeBit(entity.character) & active) == 0)
            return 0;
        *out++ = entity.character;
        return entity.size;
    });
}

std::string unescapedXml(std::string_view text, XmlQuotes quotes) {
    std::string unescaped(text);
    unescapeXmlInPlace(unescaped, quotes);
    return unescaped;
}

std::string resolvedXml(std::string_view text) {
    std::string resolved(text);
    references::replaceAll(resolved, [](std::string_view rest, char*& out) -> std::size_t {
        if (const references::XmlEntity entity = references::xmlEntityAt(rest); entity.size != 0) {
            *out++ = entity.character;
            return entity.size;
        }
        const references::Number number = references::numberAt(rest, rest.starts_with("&#x") ? 16 : 10);
        if (!number.terminated || !number.isCharacter())
            return 0;
        out += utf8::encode(number.value, out);
        return number.size;
    });
    return resolved;
}

} // namespace Zandrel
