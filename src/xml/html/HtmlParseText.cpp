// Entities and white space in the text between tags.

#include "base/DataBuffer.h"
#include "base/References.h"
#include "base/StringBuffer.h"
#include "charset/EncodingConvert.h"
#include "xml/html/HtmlParse.h"
#include "xml/html/HtmlScanning.h"

namespace Zandrel {
namespace {

using namespace html;

// One row of the table below. The name stands without its `&` and `;`, and its case counts:
// "Dagger" and "dagger" are different characters.
struct Entity {
    std::string_view name;
    std::uint8_t byte; ///< in Windows-1252
};

/// Not the list of "base/Entities.h": which names stay undecoded shows in the converted documents.
constexpr Entity kEntities[] = {
    {"AElig", 198},  {"Aacute", 193}, {"Acirc", 194},  {"Aelig", 198},  {"Agrave", 192}, {"Aring", 197},
    {"Atilde", 195}, {"Auml", 196},   {"Ccedil", 199}, {"Dagger", 135}, {"ETH", 208},    {"Eacute", 201},
    {"Ecirc", 202},  {"Egrave", 200}, {"Euml", 203},   {"Iacute", 205}, {"Icirc", 206},  {"Igrave", 204},
    {"Iuml", 207},   {"Ntilde", 209}, {"OElig", 140},  {"Oacute", 211}, {"Ocirc", 212},  {"Ograve", 210},
    {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},   {"THORN", 222},  {"Uacute", 218}, {"Ucirc", 219},
    {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221}, {"Yuml", 159},   {"aElig", 230},  {"aacute", 225},
    {"acirc", 226},  {"acute", 180},  {"aelig", 230},  {"agrave", 224}, {"amp", 38},     {"apos", 39},
    {"aring", 229},  {"atilde", 227}, {"auml", 228},   {"ccedil", 231}, {"cedil", 184},  {"cent", 162},
    {"circ", 136},   {"copy", 169},   {"curren", 164}, {"dagger", 134}, {"deg", 176},    {"divide", 247},
    {"eacute", 233}, {"ecirc", 234},  {"egrave", 232}, {"emsp", 32},    {"ensp", 32},    {"eth", 240},
    {"euml", 235},   {"euro", 128},   {"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"gt", 62},
    {"iacute", 237}, {"icirc", 238},  {"iexcl", 161},  {"igrave", 236}, {"iquest", 191}, {"iuml", 239},
    {"lt", 60},      {"macr", 175},   {"mdash", 151},  {"micro", 181},  {"middot", 183}, {"ndash", 150},
    {"not", 172},    {"ntilde", 241}, {"oacute", 243}, {"ocirc", 244},  {"oelig", 156},  {"ograve", 242},
    {"ordf", 170},   {"ordm", 186},   {"oslash", 248}, {"otilde", 245}, {"ouml", 246},   {"para", 182},
    {"plusmn", 177}, {"pound", 163},  {"quot", 34},    {"raquo", 187},  {"rdquo", 148},  {"reg", 174},
    {"sect", 167},   {"shy", 173},    {"sup1", 185},   {"sup2", 178},   {"sup3", 179},   {"szlig", 223},
    {"thinsp", 32},  {"thorn", 254},  {"tilde", 152},  {"times", 215},  {"trade", 153},  {"uacute", 250},
    {"ucirc", 251},  {"ugrave", 249}, {"uml", 168},    {"uuml", 252},   {"yacute", 253}, {"yen", 165},
    {"yuml", 255},
};

// Compares bytes, so capitals come before small letters: "AElig" precedes "Aacute" because `E` is
// less than `a`. The byte of the entity plays no part.
constexpr bool byName(const Entity& a, const Entity& b) {
    return a.name < b.name;
}
// The binary search in `entityAt` relies on this order, and a row added in the wrong place stops
// the build here.
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities), byName));

// Gives the row for the name at the start of `text`, or null when the table has none. The 0 in
// `wanted` is a filler, since `byName` looks at names alone.
const Entity* entityAt(std::string_view text) {
    const Entity wanted{references::nameAt(text), 0};
    const auto [first, last] = std::equal_range(std::begin(kEntities), std::end(kEntities), wanted, byName);
    return first == last ? nullptr : first;
}

/// False, with nothing appended, when the code page lacks the character. Every code page of a page has ASCII.
bool appendCharacter(const Entity& entity, int codePage, std::string& out) {
    // ASCII needs no conversion: `&lt;` gives byte 60, and `&ensp;`, `&emsp;` and `&thinsp;` give
    // a plain blank.
    if (entity.byte < 0x80) {
        out += static_cast<char>(entity.byte);
        return true;
    }
    // For a Latin-1 page the byte is read as Latin-1 too, so that source and target agree; for
    // other pages it is read as Windows-1252.
    const int from = codePage == codepage::kLatin1 ? codePage : codepage::kWindows1252;
    DataBuffer character;
    if (!EncodingConvert().convert(from, codePage, {&entity.byte, 1}, character))
        return false;
    out += character.text();
    return true;
}

// The reference form is meant to survive `decodeEntities`, which leaves anything that begins with
// `&#` as written and reports it through `referencesRemain`.
const char* nbspReplacement(std::uint32_t mode) {
    switch (mode) {
    case HtmlParse::kNbspAsBlank: return " ";
    case HtmlParse::kNbspAsReference: return "&#160;";
    default: return "";
    }
}

} // namespace

void HtmlParse::decodeText(StringBuffer& text, int codePage, bool& referencesRemain) const {
    // Cleared here because `decodeEntities` only ever sets it, and cleared before the early return
    // so that text without an `&` reports false.
    referencesRemain = false;
    if (text.view().find('&') == npos)
        return;
    // Has to come first: the table has no "nbsp", so `decodeEntities` would leave it as written,
    // whatever the mode.
    text.replaceAll("&nbsp;", nbspReplacement(m_nbspMode));
    decodeEntities(text, codePage, referencesRemain);
}

// Works in one pass and never looks again at what it has written, so `&amp;lt;` becomes `&lt;` and
// not `<`.
void HtmlParse::decodeEntities(StringBuffer& text, int codePage, bool& referencesRemain) {
    std::string decoded;
    decoded.reserve(text.getSize());
    std::string_view rest = text.view();
    // At the top of the body `rest` begins with an `&`. The step copies the plain text up to the
    // next one, or all that is left when `find` gives `npos`.
    for (decoded += take(rest, rest.find('&')); !rest.empty(); decoded += take(rest, rest.find('&'))) {
        const Entity* entity = entityAt(rest);
        if (entity && appendCharacter(*entity, codePage, decoded)) {
            // The 2 stands for the `&` and the `;`: for `&copy;` the name has 4 bytes and 6 are
            // taken.
            take(rest, entity->name.size() + 2);
            continue;
        }
        // An entity that is known but has no place in the code page counts as remaining; an
        // unknown name such as `&foo;` stays as written without being reported.
        if (entity || rest.starts_with("&#"))
            referencesRemain = true;
        // Copies the `&` alone, which guarantees progress; the step of the loop copies what
        // follows it.
        decoded += take(rest, 1);
    }
    // Set only now, because `rest` is a view of the buffer's own bytes until the loop ends.
    text.setString(std::move(decoded));
}

void HtmlParse::collapseWhitespace(StringBuffer& text) {
    text.collapseWhitespace();
    // A leading run is a single blank by now, so removing one byte is enough.
    if (text.beginsWith(" "))
        text.removeChunk(0, 1);
}

} // namespace Zandrel
