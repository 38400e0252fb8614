/*
 * Tests names by XML's character rules and makes tags from callers' names. Names are decoded one
 * UTF-8 character at a time, each judged by ASCII tests below 0x80 and by the range tables above
 * it. No state is kept between calls.
 */
#include "xml/XmlNames.h"

#include "base/Ascii.h"
#include "charset/EncodingUtf8.h"

#include <algorithm>
#include <span>

namespace Zandrel {
namespace {

// Both ends belong to the range, so a lone character such as 0xB7 stands as both.
struct Range {
    char32_t first;
    char32_t last;
};

/// Beyond ASCII, the name-start characters of XML 1.0 (fifth edition).
constexpr Range kNameStarts[] = {
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D},
    {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};

/// Beyond ASCII, what may follow the first character as well.
constexpr Range kMoreNameCharacters[] = {{0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};

bool isIn(std::span<const Range> ranges, char32_t c) {
    return std::ranges::any_of(ranges, [c](const Range& range) { return c >= range.first && c <= range.last; });
}

bool isNameStart(char32_t c) {
    // Tested first, since only below 0x80 does the cast to `char` keep the character's value.
    if (c < 0x80)
        return ascii::isLetter(static_cast<char>(c)) || c == '_' || c == ':';
    return isIn(kNameStarts, c);
}

bool isNameCharacter(char32_t c) {
    if (c < 0x80)
        return isNameStart(c) || ascii::isDigit(static_cast<char>(c)) || c == '-' || c == '.';
    return isNameStart(c) || isIn(kMoreNameCharacters, c);
}

} // namespace

bool isXmlName(std::string_view text) {
    if (text.empty())
        return false;
    for (bool first = true; !text.empty(); first = false) {
        char32_t c = 0;
        const int length = EncodingUtf8::decodeChar(asBytes(text), c);
        // A negative length means that no character could be decoded. `a1` passes, while `1a`
        // fails at its first character.
        if (length < 0 || !(first ? isNameStart(c) : isNameCharacter(c)))
            return false;
        text.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

bool startsWithNameStart(std::string_view text) {
    char32_t c = 0;
    return !text.empty() && EncodingUtf8::decodeChar(asBytes(text), c) > 0 && isNameStart(c);
}

// The result points into the text of `name` or into `room`, so both must outlive it; " a b " gives
// "a_b".
std::string_view tagForName(std::string_view name, std::string& room) {
    const std::string_view tag = ascii::trim(name);
    if (tag.find(' ') == std::string_view::npos)
        return tag;
    room = tag;
    std::ranges::replace(room, ' ', '_');
    return room;
}

bool isEncodingName(std::string_view text) {
    // Hides the function of that name above: this one takes ASCII only, and no ':'.
    const auto isNameCharacter = [](char c) { return ascii::isLetterOrDigit(c) || c == '.' || c == '_' || c == '-'; };
    return !text.empty() && ascii::isLetter(text.front()) && std::ranges::all_of(text, isNameCharacter);
}

} // namespace Zandrel
