#include "xml/IsoPartTable.h"

#include "charset/CharsetNaming.h"
#include "charset/CodeLookup.h"
#include "charset/CodePageTables.h"
#include "charset/EncodingUtf8.h"
#include "charset/UnicodeForms.h"
#include "charset/UnicodeLookup.h"

#include <algorithm>
#include <cstdint>

namespace Zandrel {
namespace {

/// Parts 1 to 9, 13, 15, and 8 in logical order. Part 11 is read by page 874's table, whose other names are the
/// Windows page's; the other parts have no table.
constexpr int kIsoParts[] = {28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 38598};

/// Below it, every part has ASCII; from it to `kFirstGraphic`, the C1 controls, which our tables partly replace.
constexpr char32_t kFirstControl = 0x80;
constexpr unsigned kFirstGraphic = 0xA0;
constexpr unsigned kLastByte = 0xFF;
constexpr char32_t kLastUnit = 0xFFFF;

/// The characters that the part's table has: ASCII, and those of bytes 0xA0 to 0xFF that are written as read.
class PartTable {
public:
    explicit PartTable(int codePage)
        : m_toUnicode(CodePageTables::loadToUnicodeTable(codePage)),
          m_fromUnicode(CodePageTables::loadFromUnicodeTable(codePage)) {}

    bool has(char32_t c) const {
        if (c < kFirstControl)
            return true;
        if (c > kLastUnit || !m_toUnicode || !m_fromUnicode)
            return false;
        const std::uint16_t code = m_fromUnicode->codes[c];
        return code >= kFirstGraphic && code <= kLastByte && m_toUnicode->units[code] == c;
    }

private:
    const UnicodeLookup* m_toUnicode;
    const CodeLookup* m_fromUnicode;
};

} // namespace

bool isIsoPart(const char* name) {
    return std::ranges::find(kIsoParts, CharsetNaming::charsetNameToCodePage(name)) != std::end(kIsoParts) ||
           CharsetNaming::isIsoThaiName(name);
}

bool isoPartHolds(std::string_view utf8, int codePage) {
    const PartTable table(codePage);
    const ByteView bytes = asBytes(utf8);
    for (std::size_t at = asciiLength(utf8); at < bytes.size(); at += asciiLength(utf8.substr(at))) {
        char32_t codePoint = 0;
        const int length = EncodingUtf8::decodeChar(bytes.subspan(at), codePoint);
        if (length < 0 || !table.has(codePoint))
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace Zandrel
