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

/// Parts 1 to 9, 13, 15, and 8 in logical order. Part 11 is read by page 874's table, and some names of parts 1 and 9
/// by those of pages 1252 and 1254, whose other names are the Windows pages'; the other parts have no table.
constexpr int kIsoParts[] = {28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 38598};

/// Below it, every part has ASCII; from it to `kFirstGraphic`, the C1 controls, which our tables partly replace.
constexpr char32_t kFirstControl = 0x80;
constexpr unsigned kFirstGraphic = 0xA0;
/// TIS-620 leaves 0xA0 undefined; part 11 adds the no-break space there.
constexpr unsigned kFirstTis620Graphic = 0xA1;
constexpr unsigned kLastByte = 0xFF;
constexpr char32_t kLastUnit = 0xFFFF;

/// The characters that the part's table has: ASCII, and those of bytes 0xA0 to 0xFF that are written as read.
class PartTable {
public:
    explicit PartTable(const char* name)
        : PartTable(CharsetNaming::charsetNameToCodePage(name),
                    CharsetNaming::isTis620Name(name) ? kFirstTis620Graphic : kFirstGraphic) {}

    bool has(char32_t c) const {
        if (c < kFirstControl)
            return true;
        if (c > kLastUnit || !m_toUnicode || !m_fromUnicode)
            return false;
        const std::uint16_t code = m_fromUnicode->codes[c];
        return code >= m_firstGraphic && code <= kLastByte && m_toUnicode->units[code] == c;
    }

private:
    PartTable(int codePage, unsigned firstGraphic)
        : m_toUnicode(CodePageTables::loadToUnicodeTable(codePage)),
          m_fromUnicode(CodePageTables::loadFromUnicodeTable(codePage)), m_firstGraphic(firstGraphic) {}

    const UnicodeLookup* m_toUnicode;
    const CodeLookup* m_fromUnicode;
    unsigned m_firstGraphic;
};

} // namespace

bool isIsoPart(const char* name) {
    return std::ranges::find(kIsoParts, CharsetNaming::charsetNameToCodePage(name)) != std::end(kIsoParts) ||
           CharsetNaming::isIsoNameOfWindowsPage(name);
}

bool isoPartHolds(std::string_view utf8, const char* name) {
    const PartTable table(name);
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
