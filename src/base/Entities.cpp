#include "base/Entities.h"

#include "base/Numbers.h"
#include "base/References.h"
#include "base/Utf8.h"
#include "base/XmlEscaping.h"

#include <algorithm>
#include <array>

namespace Zandrel {
namespace {

struct Entity {
    std::string_view name;
    char32_t codePoint;
};

/// The quotes are missing because they are decoded only once, along with XML's other entities.
constexpr Entity kEntities[] = {
    {"AElig", 198},   {"Aacute", 193},  {"Acirc", 194},   {"Agrave", 192},  {"Aring", 197},   {"Atilde", 195},
    {"Auml", 196},    {"Ccedil", 199},  {"Dagger", 8225}, {"ETH", 208},     {"Eacute", 201},  {"Ecirc", 202},
    {"Egrave", 200},  {"Euml", 203},    {"Iacute", 205},  {"Icirc", 206},   {"Igrave", 204},  {"Iuml", 207},
    {"Ntilde", 209},  {"OElig", 338},   {"Oacute", 211},  {"Ocirc", 212},   {"Ograve", 210},  {"Oslash", 216},
    {"Otilde", 213},  {"Ouml", 214},    {"Scaron", 352},  {"THORN", 222},   {"Uacute", 218},  {"Ucirc", 219},
    {"Ugrave", 217},  {"Uuml", 220},    {"Yacute", 221},  {"Yuml", 376},    {"aacute", 225},  {"acirc", 226},
    {"acute", 180},   {"aelig", 230},   {"agrave", 224},  {"amp", 38},      {"aring", 229},   {"atilde", 227},
    {"auml", 228},    {"bdquo", 8222},  {"brvbar", 166},  {"ccedil", 231},  {"cedil", 184},   {"cent", 162},
    {"circ", 710},    {"copy", 169},    {"curren", 164},  {"dagger", 8224}, {"deg", 176},     {"divide", 247},
    {"eacute", 233},  {"ecirc", 234},   {"egrave", 232},  {"emsp", 8195},   {"ensp", 8194},   {"eth", 240},
    {"euml", 235},    {"euro", 8364},   {"frac12", 189},  {"frac14", 188},  {"frac34", 190},  {"gt", 62},
    {"hellip", 8230}, {"iacute", 237},  {"icirc", 238},   {"iexcl", 161},   {"igrave", 236},  {"iquest", 191},
    {"iuml", 239},    {"laquo", 171},   {"ldquo", 8220},  {"lrm", 8206},    {"lsaquo", 8249}, {"lsquo", 8216},
    {"lt", 60},       {"macr", 175},    {"mdash", 8212},  {"micro", 181},   {"middot", 183},  {"nbsp", 160},
    {"ndash", 8211},  {"not", 172},     {"ntilde", 241},  {"oacute", 243},  {"ocirc", 244},   {"oelig", 339},
    {"ograve", 242},  {"ordf", 170},    {"ordm", 186},    {"oslash", 248},  {"otilde", 245},  {"ouml", 246},
    {"para", 182},    {"permil", 8240}, {"plusmn", 177},  {"pound", 163},   {"raquo", 187},   {"rdquo", 8221},
    {"reg", 174},     {"rlm", 8207},    {"rsaquo", 8250}, {"rsquo", 8217},  {"sbquo", 8218},  {"scaron", 353},
    {"sect", 167},    {"shy", 173},     {"sup1", 185},    {"sup2", 178},    {"sup3", 179},    {"szlig", 223},
    {"thinsp", 8201}, {"thorn", 254},   {"tilde", 732},   {"times", 215},   {"trade", 8482},  {"uacute", 250},
    {"ucirc", 251},   {"ugrave", 249},  {"uml", 168},     {"uuml", 252},    {"yacute", 253},  {"yen", 165},
    {"yuml", 255},    {"zwj", 8205},    {"zwnj", 8204},
};

constexpr bool byName(const Entity& a, const Entity& b) {
    return a.name < b.name;
}
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities), byName));

/// The characters of the bytes from 128 to 159, where Windows-1252 differs from Latin-1.
constexpr char32_t kFirstWindowsByte = 128;
constexpr std::array<char32_t, 32> kWindowsCharacters = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kLastByte = 255;

constexpr char32_t fromWindows1252(char32_t value) {
    const char32_t index = value - kFirstWindowsByte;
    return index < kWindowsCharacters.size() ? kWindowsCharacters[index] : value;
}

/// For the character of an entity that is not read as a blank.
constexpr unsigned char toWindows1252(char32_t codePoint) {
    if (codePoint <= kLastByte)
        return static_cast<unsigned char>(codePoint);
    const auto index =
        std::find(kWindowsCharacters.begin(), kWindowsCharacters.end(), codePoint) - kWindowsCharacters.begin();
    return static_cast<unsigned char>(kFirstWindowsByte + index);
}

/// The no-break space, the typographic spaces, the joiners and the direction marks.
constexpr bool isReadAsBlank(const Entity& entity) {
    return entity.codePoint == 0xA0 || (entity.codePoint >= 0x2002 && entity.codePoint <= 0x200F);
}

constexpr auto kNamesOfBytes = [] {
    std::array<std::string_view, kLastByte + 1> names;
    names.fill("");
    names['"'] = "quot";
    names['\''] = "apos";
    for (const Entity& entity : kEntities) {
        if (!isReadAsBlank(entity))
            names[toWindows1252(entity.codePoint)] = entity.name;
    }
    return names;
}();

const Entity* entityNamed(std::string_view name) {
    const Entity* entity = std::lower_bound(std::begin(kEntities), std::end(kEntities), Entity{name, 0}, byName);
    return entity != std::end(kEntities) && entity->name == name ? entity : nullptr;
}

/// The entity beyond Latin-1 whose number `name` spells exactly, as "#8364" does.
const Entity* entityNumbered(std::string_view name) {
    if (!name.starts_with('#'))
        return nullptr;
    const auto number = static_cast<char32_t>(leadingInt(name.substr(1)));
    if (number <= kLastByte || name.substr(1) != std::to_string(number))
        return nullptr;
    const Entity* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                        [number](const Entity& candidate) { return candidate.codePoint == number; });
    return entity != std::end(kEntities) ? entity : nullptr;
}

void writeEntity(const Entity& entity, EntityEncoding encoding, char*& out) {
    if (isReadAsBlank(entity))
        *out++ = ' ';
    else if (encoding == EntityEncoding::Utf8)
        out += utf8::encode(entity.codePoint, out);
    else
        *out++ = static_cast<char>(toWindows1252(entity.codePoint));
}

void decodeNames(std::string& text, EntityEncoding encoding) {
    references::replaceAll(text, [encoding](std::string_view rest, char*& out) -> std::size_t {
        const std::string_view name = references::nameAt(rest);
        const Entity* entity = entityNamed(name);
        // The numeric passes give single bytes only up to 255, so the characters beyond are matched here.
        if (!entity && encoding == EntityEncoding::Windows1252)
            entity = entityNumbered(name);
        if (!entity)
            return 0;
        writeEntity(*entity, encoding, out);
        return name.size() + 2;
    });
}

bool canHold(EntityEncoding encoding, const references::Number& number) {
    return number.isCharacter() && (encoding == EntityEncoding::Utf8 || number.value <= kLastByte);
}

void decodeNumbers(std::string& text, int base, EntityEncoding encoding) {
    // One digit at the very end of the text is more likely a reference cut short than a control character.
    const std::size_t shortest = std::string_view(base == 16 ? "&#x9;" : "&#9;").size();
    references::replaceAll(text, [=](std::string_view rest, char*& out) -> std::size_t {
        const references::Number number = references::numberAt(rest, base);
        if (rest.size() < shortest || !canHold(encoding, number))
            return 0;
        if (encoding == EntityEncoding::Utf8)
            out += utf8::encode(fromWindows1252(number.value), out);
        else
            *out++ = static_cast<char>(number.value);
        return number.size;
    });
}

} // namespace

// Each pass reads what the one before wrote, which is how text that was escaped twice comes out plain.
std::string decodedEntities(std::string_view text, EntityEncoding encoding) {
    std::string decoded = unescapedXml(text);
    decodeNames(decoded, encoding);
    decodeNumbers(decoded, 16, encoding);
    decodeNumbers(decoded, 10, encoding);
    return decoded;
}

std::string encodedEntities(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const std::string_view name = kNamesOfBytes[static_cast<unsigned char>(c)];
        if (name.empty())
            encoded.push_back(c);
        else
            encoded.append("&").append(name).append(";");
    }
    return encoded;
}

} // namespace Zandrel
