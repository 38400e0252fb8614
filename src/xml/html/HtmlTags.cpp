/*
 * Maps the text of a tag to its type, its kind and its name. `identifyTag` checks the brackets,
 * lowers the name in place and passes it to `typeNamed`, which scans only the rows of the name's
 * first letter and takes the first that fits. The row index is computed from the table at compile
 * time, so table and index cannot drift apart, but the result depends on the order of the rows.
 */
#include "xml/html/HtmlTags.h"

#include "xml/html/HtmlParse.h"

#include <algorithm>
#include <array>

namespace Zandrel::html {
namespace {

/// In the order of their first letters. Among those of one letter the first prefix that fits decides.
constexpr TagType kTagTypes[] = {
    {"", 0, "nothing"},
    {"", 43, "tbody", kContainer},
    {"", 8888, "custom"},
    {"", 9999, "error"},
    {"a", 23, "a", kContainer},
    {"area", 65, "area"},
    {"address", 10, "address", kContainer | kClosesParagraph},
    {"applet", 48, "applet", kContainer},
    {"b", 51, "b", kContainer | kFormatting},
    {"br", 66, "br", kFormatting | kUntracked},
    {"bi", 52, "big", kContainer | kFormatting},
    {"body", 3, "body", kContainer},
    {"basef", 63, "basefont"},
    {"base", 5, "base", kUntracked},
    {"block", 12, "blockquote", kContainer | kClosesParagraph},
    {"bgso", 74, "bgsound"},
    {"blin", 75, "blink"},
    {"butt", 84, "button"},
    {"cent", 13, "center", kContainer | kFormatting | kClosesParagraph | kUntracked},
    {"capt", 39, "caption", kContainer},
    {"colg", 41, "colgroup", kContainer},
    {"col", 40, "col"},
    {"dl", 30, "dl", kContainer},
    {"dt", 31, "dt", kContainer},
    {"dd", 32, "dd", kContainer},
    {"div", 14, "div", kContainer | kClosesParagraph},
    {"dir", 35, "dir", kContainer},
    {"de", 67, "del", kContainer},
    {"emb", 76, "embed"},
    {"em", 94, "em", kContainer | kFormatting},
    {"fon", 53, "font", kContainer | kFormatting | kUntracked},
    {"for", 25, "form", kContainer | kClosesParagraph},
    {"frams", 71, "frameset", kContainer},
    {"fram", 70, "frame"},
    {"fiel", 87, "fieldset"},
    {"h1", 17, "h1", kContainer | kClosesParagraph},
    {"hr", 15, "hr"},
    {"h2", 18, "h2", kContainer | kClosesParagraph},
    {"h3", 19, "h3", kContainer | kClosesParagraph},
    {"h4", 20, "h4", kContainer | kClosesParagraph},
    {"h5", 21, "h5", kContainer | kClosesParagraph},
    {"h6", 22, "h6", kContainer | kClosesParagraph},
    {"ht", 7777, "html", kContainer},
    {"he", 1, "head", kContainer},
    {"i", 54, "i", kContainer | kFormatting},
    {"im", 50, "img", kUntracked},
    {"input", 26, "input", kUntracked},
    {"if", 73, "iframe"},
    {"isindex", 6, "isindex"},
    {"ins", 68, "ins", kContainer},
    {"ilay", 92, "ilayer"},
    {"k", 85, "keygen"},
    {"link", 7, "link"},
    {"li", 37, "li", kContainer},
    {"lab", 86, "label"},
    {"lay", 91, "layer"},
    {"leg", 88, "legend"},
    {"meta", 2, "meta"},
    {"map", 64, "map", kContainer},
    {"menu", 36, "menu", kContainer},
    {"mar", 77, "marquee"},
    {"mul", 78, "multicol"},
    {"nos", 69, "noscript", kContainer},
    {"nof", 72, "noframes", kContainer},
    {"nob", 79, "nobr"},
    {"noe", 80, "noembed"},
    {"nol", 93, "nolayer"},
    {"opti", 28, "option", kContainer},
    {"obj", 90, "object"},
    {"ol", 33, "ol", kContainer},
    {"optg", 89, "optgroup"},
    {"p", 16, "p", kContainer | kClosesParagraph},
    {"pre", 24, "pre", kContainer | kClosesParagraph},
    {"param", 49, "param"},
    {"s", 55, "s", kContainer | kFormatting},
    {"spac", 82, "spacer"},
    {"sp", 57, "span"},
    {"strong", 95, "strong", kContainer | kFormatting},
    {"script", 8, "script", kContainer},
    {"style", 9, "style", kContainer},
    {"sele", 27, "select", kContainer},
    {"smal", 56, "small", kContainer | kFormatting},
    {"strik", 58, "strike", kContainer | kFormatting},
    {"sub", 59, "sub", kContainer | kFormatting},
    {"sup", 60, "sup", kContainer | kFormatting},
    {"serv", 81, "server"},
    {"tr", 45, "tr", kContainer},
    {"td", 46, "td", kContainer},
    {"table", 38, "table", kContainer},
    {"thead", 42, "thead", kContainer},
    {"th", 47, "th", kContainer},
    {"title", 4, "title", kContainer},
    {"tfoot", 44, "tfoot", kContainer},
    {"texta", 29, "textarea", kContainer},
    {"tt", 61, "tt", kContainer | kFormatting},
    {"u", 62, "u", kContainer | kFormatting},
    {"ul", 34, "ul", kContainer},
    {"w", 83, "wbr"},
};

constexpr std::size_t kLetterCount = 26;

/// The first row of each letter, and the end of the last letter's rows.
constexpr auto kFirstRows = [] {
    // Starts at zero because the loops below count in it.
    std::array<std::size_t, kLetterCount + 1> rows{};
    for (std::size_t letter = 0; letter < rows.size(); ++letter) {
        for (const TagType& type : kTagTypes) {
            // Counts the rows that stand before a letter's own. The four rows without a prefix
            // come first, so `a` starts at row 4, and its four rows make `b` start at 8. The extra
            // last entry compares with the character after `z` and so counts the whole table. This
            // holds only while the rows are grouped by letter in ascending order.
            if (type.prefix.empty() || type.prefix.front() < static_cast<char>('a' + letter))
                ++rows[letter];
        }
    }
    return rows;
}();

// A linear search by id, null when no row has it. Being constexpr, it also serves the two
// constants below.
constexpr const TagType* typeWithId(int id) {
    const TagType* found =
        std::find_if(std::begin(kTagTypes), std::end(kTagTypes), [id](const TagType& type) { return type.id == id; });
    return found == std::end(kTagTypes) ? nullptr : found;
}

// Both constants are evaluated at compile time, where following a null pointer is an error:
// removing either row from the table stops the build.
constexpr const TagType& kCustomType = *typeWithId(tagid::kCustom);
constexpr const TagType& kErrorType = *typeWithId(tagid::kError);

// Expects a name already in lower case, and gives the custom type to whatever no row fits.
const TagType& typeNamed(std::string_view name) {
    // Also guards the index: past this check the letter is 0 to 25, and `letter + 1` still lies
    // within the 27 entries.
    if (name.empty() || !ascii::isLower(name.front()))
        return kCustomType;
    const auto letter = static_cast<std::size_t>(name.front() - 'a');
    // A letter without rows, such as `g`, has equal bounds, so the loop does not run and the name
    // is custom.
    for (std::size_t row = kFirstRows[letter]; row < kFirstRows[letter + 1]; ++row) {
        const TagType& type = kTagTypes[row];
        // A type with a one-letter name must match exactly, or "b" would claim "body". Other rows
        // need only their prefix, so "image" gets the type img through "im". That is why longer
        // prefixes stand before shorter ones: "thead" must be tried before "th", which would fit
        // it as well.
        if (type.name.size() == 1 ? name == type.name : name.starts_with(type.prefix))
            return type;
    }
    return kCustomType;
}

} // namespace

std::span<const TagType> tagTypes() {
    return kTagTypes;
}

const TagType* findTagType(int id) {
    return typeWithId(id);
}

// Changes the caller's text, and the name in the result is a view into it, so that text must
// outlive the tag and stay unchanged while the name is in use.
Tag identifyTag(std::span<char> text) {
    const std::string_view view(text.data(), text.size());
    // Passing this check also means that text beginning with `</` has at least three bytes, so the
    // offset of 2 below stays inside it.
    if (!view.starts_with('<') || !view.ends_with('>'))
        return {kErrorType, TagKind::Start, {}};
    const bool isEnd = view.starts_with("</");
    const auto first = text.begin() + (isEnd ? 2 : 1);
    const auto last = std::find_if(first, text.end(), isTagNameEnd);
    // Has to precede `typeNamed`, which takes a name with a capital first letter for a custom one.
    std::transform(first, last, first, ascii::toLower);

    const std::string_view name(first, last);
    // Decided by the last two bytes: `<br>` is Start, `<br/>` and `<br />` are Empty.
    // `HtmlNesting` puts an Empty tag on neither of its stacks.
    const TagKind opening = view.ends_with("/>") ? TagKind::Empty : TagKind::Start;
    // An end tag stays one even when it closes with `/>`. The name is the one in the text, which
    // may differ from that of the type: `<IMAGE>` gives "image" with the type img.
    return {typeNamed(name), isEnd ? TagKind::End : opening, name};
}

} // namespace Zandrel::html
