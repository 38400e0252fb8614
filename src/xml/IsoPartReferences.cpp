#include "xml/IsoPartReferences.h"

#include "base/References.h"
#include "charset/CodeLookup.h"
#include "charset/CodePageTables.h"
#include "charset/UnicodeLookup.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

/// Parts 1 to 9, 13, 15, and 8 in logical order; the other parts have no table or are read by another page's.
constexpr int kIsoParts[] = {28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 38598};

/// Below it, every part has ASCII; from it to `kFirstGraphic`, the C1 controls, which our tables partly replace.
constexpr char32_t kFirstControl = 0x80;
constexpr unsigned kFirstGraphic = 0xA0;

/// The characters that the part's table has: ASCII, and those of bytes 0xA0 to 0xFF that are written as read.
class PartTable {
public:
    explicit PartTable(int codePage)
        : m_toUnicode(CodePageTables::loadToUnicodeTable(codePage)),
          m_fromUnicode(CodePageTables::loadFromUnicodeTable(codePage)) {}

    bool has(char32_t c) const {
        if (c < kFirstControl)
            return true;
        if (c > 0xFFFF || !m_toUnicode || !m_fromUnicode)
            return false;
        const std::uint16_t code = m_fromUnicode->codes[c];
        return code >= kFirstGraphic && code <= 0xFF && m_toUnicode->units[code] == c;
    }

private:
    const UnicodeLookup* m_toUnicode;
    const CodeLookup* m_fromUnicode;
};

/// The places of XML text that matter to a reference.
enum class Place { Text, Tag, Value, Section, Doctype, Elsewhere };

struct Character {
    char32_t codePoint;
    std::size_t size;
};

Character characterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = std::max(1, std::countl_one(lead));
    char32_t codePoint = size == 1 ? lead : lead & (0x7FU >> size);
    for (std::size_t next = 1; next < size && at + next < text.size(); ++next)
        codePoint = codePoint << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3FU);
    return {codePoint, size};
}

/// Walks the markup of `xml`, knowing which place each byte is in.
class Rewriter {
public:
    Rewriter(std::string_view xml, const PartTable& table) : m_xml(xml), m_table(table) { m_out.reserve(xml.size()); }

    std::optional<std::string> run() {
        while (m_at < m_xml.size()) {
            if (static_cast<unsigned char>(m_xml[m_at]) >= kFirstControl) {
                if (!takeCharacter())
                    return std::nullopt;
                continue;
            }
            step();
        }
        return std::move(m_out);
    }

private:
    /// Moves over one ASCII byte, or over a markup opening or closing that starts with it.
    void step() {
        const std::string_view rest = m_xml.substr(m_at);
        switch (m_place) {
        case Place::Text:
            if (rest.starts_with("<![CDATA["sv))
                enter(Place::Section, "]]>"sv, 9);
            else if (rest.starts_with("<!--"sv))
                enter(Place::Elsewhere, "-->"sv, 4);
            else if (rest.starts_with("<?"sv))
                enter(Place::Elsewhere, "?>"sv, 2);
            else if (rest.starts_with("<!"sv))
                enter(Place::Doctype, ""sv, 2);
            else if (rest[0] == '<')
                enter(Place::Tag, ""sv, 1);
            else
                copy(1);
            return;
        case Place::Tag:
            if (rest[0] == '"' || rest[0] == '\'') {
                m_quote = rest[0];
                m_place = Place::Value;
            } else if (rest[0] == '>') {
                m_place = Place::Text;
            }
            copy(1);
            return;
        case Place::Value:
            if (rest[0] == m_quote)
                m_place = Place::Tag;
            copy(1);
            return;
        case Place::Doctype: // its internal subset may hold '>'
            if (rest[0] == '[' || rest[0] == ']')
                m_depth += rest[0] == '[' ? 1 : -1;
            else if (rest[0] == '>' && m_depth == 0)
                m_place = Place::Text;
            copy(1);
            return;
        case Place::Section:
        case Place::Elsewhere:
            if (rest.starts_with(m_end)) {
                copy(m_end.size());
                m_place = Place::Text;
            } else {
                copy(1);
            }
            return;
        }
    }

    void enter(Place place, std::string_view end, std::size_t opening) {
        m_place = place;
        m_end = end;
        copy(opening);
    }

    /// False when the character cannot be written where it stands.
    bool takeCharacter() {
        const Character character = characterAt(m_xml, m_at);
        if (m_table.has(character.codePoint)) {
            copy(character.size);
            return true;
        }
        if (!references::isXmlCharacter(character.codePoint))
            return false; // no reference can stand for it either
        switch (m_place) {
        case Place::Text:
        case Place::Value: appendReference(character.codePoint); break;
        case Place::Section:
            m_out += "]]>"sv;
            appendReference(character.codePoint);
            m_out += "<![CDATA["sv;
            break;
        case Place::Tag:
        case Place::Doctype:
        case Place::Elsewhere: return false;
        }
        m_at += character.size;
        return true;
    }

    void appendReference(char32_t codePoint) {
        m_out += "&#"sv;
        m_out += std::to_string(codePoint);
        m_out += ';';
    }

    void copy(std::size_t size) {
        m_out.append(m_xml.substr(m_at, size));
        m_at += size;
    }

    std::string_view m_xml;
    const PartTable& m_table;
    std::string m_out;
    std::size_t m_at = 0;
    Place m_place = Place::Text;
    std::string_view m_end;
    char m_quote = '"';
    int m_depth = 0;
};

} // namespace

bool isIsoPart(int codePage) {
    return std::ranges::find(kIsoParts, codePage) != std::end(kIsoParts);
}

std::optional<std::string> withReferencesForIsoPart(std::string_view xml, int codePage) {
    const PartTable table(codePage);
    return Rewriter(xml, table).run();
}

} // namespace Zandrel
