#include "xml/XmlNames.h"

#include "base/Ascii.h"
#include "base/Utf8.h"

#include <algorithm>
#include <optional>
#include <span>

namespace Zandrel {
namespace {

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
    if (c < 0x80)
        return ascii::isLetter(static_cast<char>(c)) || c == '_' || c == ':';
    return isIn(kNameStarts, c);
}

bool isNameCharacter(char32_t c) {
    if (c < 0x80)
        return isNameStart(c) || ascii::isDigit(static_cast<char>(c)) || c == '-' || c == '.';
    return isNameStart(c) || isIn(kMoreNameCharacters, c);
}

/// The code point at the front of `text`, which loses its bytes; none for bytes that are not UTF-8 in shortest form.
std::optional<char32_t> takeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (size == 0 || lead > 0xF4 || text.size() < size)
        return std::nullopt;
    char32_t c = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t at = 1; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!utf8::isContinuation(byte))
            return std::nullopt;
        c = c << 6 | (byte & 0x3F);
    }
    constexpr char32_t kSmallestOfSize[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallestOfSize[size] || c > utf8::kMaxCodePoint || utf8::isSurrogate(c))
        return std::nullopt;
    text.remove_prefix(size);
    return c;
}

} // namespace

bool isXmlName(std::string_view text) {
    if (text.empty())
        return false;
    for (bool first = true; !text.empty(); first = false) {
        const std::optional<char32_t> c = takeCodePoint(text);
        if (!c || !(first ? isNameStart(*c) : isNameCharacter(*c)))
            return false;
    }
    return true;
}

bool isEncodingName(std::string_view text) {
    const auto isNameCharacter = [](char c) { return ascii::isLetterOrDigit(c) || c == '.' || c == '_' || c == '-'; };
    return !text.empty() && ascii::isLetter(text.front()) && std::ranges::all_of(text, isNameCharacter);
}

} // namespace Zandrel
