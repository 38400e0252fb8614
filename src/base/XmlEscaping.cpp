#include "base/XmlEscaping.h"

#include "base/References.h"
#include "platform/Endian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>

namespace Zandrel {
namespace {

struct Escape {
    char character;
    std::string_view reference;
};

/// The entities of XML come first, in the order in which `XmlQuotes` adds them.
constexpr Escape kEscapes[] = {
    {'&', "&amp;"},   {'<', "&lt;"},  {'>', "&gt;"},   {'"', "&quot;"},
    {'\'', "&apos;"}, {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"},
};

constexpr std::size_t entityCount(XmlQuotes quotes) {
    return 3 + static_cast<std::size_t>(quotes);
}

/// For each byte, the bit whose number is its row in `kEscapes`.
constexpr auto kEscapeBits = [] {
    std::array<std::uint8_t, 256> bits{};
    for (std::size_t row = 0; row < std::size(kEscapes); ++row)
        bits[static_cast<unsigned char>(kEscapes[row].character)] = static_cast<std::uint8_t>(1U << row);
    return bits;
}();

constexpr unsigned activeBits(XmlEscaping rules) {
    const auto firstRows = [](std::size_t count) { return (1U << count) - 1; };
    return firstRows(entityCount(rules.quotes)) |
           (rules.tabsAndLineEnds ? ~firstRows(entityCount(XmlQuotes::Both)) : 0);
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

/// The position of the first byte from `at` on that has one of the `active` bits, or the size of `text`.
std::size_t findSpecial(std::string_view text, std::size_t at, unsigned active) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const auto zeroBytes = [](std::uint64_t word) { return (word - kOnes) & ~word & kOnes * 0x80; };
    const bool onlyEntities = active <= activeBits({});
    for (; at < text.size(); ++at) {
        // Eight bytes at a time: the masks fold "<>" into one value, and the quotes, '&' and '#' into another.
        while (onlyEntities && text.size() - at > sizeof(std::uint64_t)) {
            const auto word = loadLittle<std::uint64_t>(text.data() + at);
            const std::uint64_t hits =
                zeroBytes((word | kOnes * 2) ^ kOnes * '>') | zeroBytes((word | kOnes * 5) ^ kOnes * '\'');
            if (hits != 0) {
                at += static_cast<std::size_t>(std::countr_zero(hits)) / 8;
                break;
            }
            at += sizeof word;
        }
        if ((escapeBit(text[at]) & active) != 0)
            break;
    }
    return at;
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
    return kept != KeptReferences::None && !text.empty() &&
           (references::numberAt(text, 10).terminated || references::numberAt(text, 16).terminated ||
            isKeptName(references::nameAt(text), kept));
}

void appendEscapedXml(std::string& out, std::string_view text, XmlEscaping rules) {
    if (isPartOf(text, out)) {
        out.append(escapedXml(text, rules));
        return;
    }
    const unsigned active = activeBits(rules);
    std::size_t copied = 0;
    for (std::size_t at = 0; (at = findSpecial(text, at, active)) < text.size(); ++at) {
        if (text[at] == '&' && isKeptReference(text.substr(at), rules.kept))
            continue;
        out.append(text.substr(copied, at - copied)).append(kEscapes[std::countr_zero(escapeBit(text[at]))].reference);
        copied = at + 1;
    }
    out.append(text.substr(copied));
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
