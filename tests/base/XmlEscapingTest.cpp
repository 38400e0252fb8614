#include "base/XmlEscaping.h"

#include "base/ExtPtrArray.h"
#include "base/StringPair.h"
#include "support/Process.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace Zandrel {
namespace {

using namespace std::literals;

std::string after(void (StringBuffer::*edit)(), std::string_view text) {
    StringBuffer buffer(text);
    (buffer.*edit)();
    return buffer.detachBuffer();
}

TEST(XmlEscaping, EachFormHasItsOwnSetOfQuotes) {
    constexpr std::string_view kPlain = "<\"'&lt;>\n";
    constexpr std::string_view kEscaped = "&lt;&quot;&apos;&amp;lt;&gt;\n";
    EXPECT_EQ(escapedXml(kPlain), kEscaped);
    EXPECT_EQ(unescapedXml(kEscaped), kPlain);
    EXPECT_EQ(after(&StringBuffer::escapeXmlChars, kPlain), "&lt;&quot;'&amp;lt;&gt;\n");
    EXPECT_EQ(after(&StringBuffer::escapeXmlKeepEntities, kPlain), "&lt;\"'&lt;&gt;\n");
    EXPECT_EQ(after(&StringBuffer::unescapeXmlChars, kEscaped), "<\"&apos;&lt;>\n");
    EXPECT_EQ(after(&StringBuffer::unescapeLtGtAmp, kEscaped), "<&quot;&apos;&lt;>\n");

    StringBuffer buffer;
    buffer.appendXmlEscapedN("'\0<"sv);
    EXPECT_EQ(buffer.view(), "&apos;");
}

TEST(XmlEscaping, KeepsOnlyKnownNamesAndCompleteNumbers) {
    for (const char* kept :
         {"&amp;", "&apos;", "&copy;", "&divide;", "&aElig;", "&yuml;", "&#169;", "&#x1F600;", "&#9;", "&#xFFFD;"})
        EXPECT_EQ(after(&StringBuffer::escapeXmlKeepEntities, kept), kept);
    // XML's Char production has no code point 0, no control below the blank but TAB, LF and CR, no surrogate, and
    // neither U+FFFE nor U+FFFF: a reference to one of them is refused by every reader.
    for (const std::string rest : {"", ";", "eacute", "bogus;", "Ntilde;", "#", "#;", "#zz", "#12", "#1a;", "#x;",
                                   "#X41;", "#0;", "#1;", "#x1F;", "#xD800;", "#65534;", "#xFFFF;", "#x110000;"})
        EXPECT_EQ(after(&StringBuffer::escapeXmlKeepEntities, '&' + rest), "&amp;" + rest);

    EXPECT_EQ(escapedXml("&copy;&quot;&#169;", {.kept = KeptReferences::Xml}), "&amp;copy;&quot;&#169;");
}

TEST(XmlEscaping, EscapesInPiecesAsItFitsWithoutCuttingAReferenceOrACharacterLeftOut) {
    // Markup at the edges of sixteen-byte blocks, beside multi-byte characters, U+FFFE and U+FFFF, which are left
    // out, and characters that begin as they do, and in the last few bytes.
    std::string text;
    for (const char* part :
         {"<", "a&b", "caf\xc3\xa9 \"quoted\" 'single'", ">>>>>>>>>>>>>>>>", "x", "&&<<", "\xe6\x9d\xb1",
          "\xef\xbf\xbe", "\xef\xbf\xbd&", "\xef\xbf\xbf\xef\xbf\xbe<", "\xef\xbc\x81", "\xef\xbf\xbf"})
        text.append(part).append(std::string(text.size() % 16, 'z'));
    text += "<end> & 'fin'\xef\xbf\xbe";
    ASSERT_NE(text.size() % 16, 0U);
    const test::Command escape =
        test::python("import sys\nfrom xml.sax.saxutils import escape\n"
                     "text = sys.stdin.buffer.read().decode().replace('\\ufffe', '').replace('\\uffff', '')\n"
                     "sys.stdout.buffer.write(escape(text, {'\"': '&quot;', \"'\": '&apos;'}).encode())");
    for (const std::string_view whole : {std::string_view(text), std::string_view(text).substr(0, 9)}) {
        const std::string expected = test::outputOf(escape, whole);
        ASSERT_EQ(escapedXml(whole), expected);
        for (std::size_t roomSize = kLongestXmlEscape; roomSize <= 40; ++roomSize) {
            std::string pieces;
            for (std::string_view rest = whole; !rest.empty();) {
                std::vector<char> room(roomSize);
                const EscapedPart part = escapeXmlInto(room, rest);
                ASSERT_GT(part.read, 0U) << roomSize;
                ASSERT_LE(part.written, roomSize);
                pieces.append(room.data(), part.written);
                rest.remove_prefix(part.read);
            }
            EXPECT_EQ(pieces, expected) << roomSize;
        }
    }
}

TEST(XmlEscaping, WritesTagsAndElements) {
    ExtPtrArray<StringPair> attributes;
    attributes.emplace("id", "a&b");
    attributes.appendPtr(nullptr);
    attributes.emplace("empty", nullptr);

    StringBuffer xml;
    xml.appendStartTag("list", &attributes);
    xml.appendElement("line", nullptr, "1 < 2");
    xml.appendElement("lines", nullptr, "1 <\n2");
    xml.appendEndTag("list");
    EXPECT_EQ(xml.view(), "<list id=\"a&amp;b\" empty=\"\">\n"
                          "<line>1 &lt; 2</line>\n"
                          "<lines><![CDATA[1 <\n2]]></lines>\n"
                          "</list>\n");
}

TEST(XmlEscaping, NoValueBreaksOutOfItsElementOrAttribute) {
    const std::string hostile = "one\n]]><evil a=\"\t'/>&";
    ExtPtrArray<StringPair> attributes;
    attributes.emplace("a", hostile.c_str());
    StringBuffer xml;
    xml.appendElement("e", &attributes, hostile.c_str());

    const test::Command read = test::python("import sys, xml.etree.ElementTree as tree\n"
                                            "e = tree.parse(sys.stdin).getroot()\n"
                                            "print(e.get('a'), e.text, sep='|', end='')");
    EXPECT_EQ(test::outputOf(read, xml.view()), hostile + '|' + hostile);
}

/// Every control character below the blank but NUL, which ends the text for some forms, between letters and markup,
/// and U+FFFE and U+FFFF among the characters of three bytes that XML carries; long enough to be scanned a block at a
/// time.
std::string textWithControls() {
    std::string text;
    for (char c = 1; c < ' '; ++c)
        text.append("x").append(1, c).append(c % 4 == 0 ? "<&'\"" : "");
    for (const char* character : {"\uFFFD", "\uFEFF", "\xEF\xBF\xBE", "\uFFEE", "\xEF\xBF\xBF", "\uFF01", "\U0010FFFE"})
        text.append(character).append("y");
    return text;
}

TEST(XmlEscaping, LeavesOutWhatXmlCannotCarry) {
    const auto inElement = [](const std::string& escaped) { return "<e>" + escaped + "</e>"; };
    const auto inAttribute = [](const std::string& escaped) { return "<e a=\"" + escaped + "\"/>"; };
    const auto element = [](const std::string& text) {
        ExtPtrArray<StringPair> attributes;
        attributes.emplace("a", text.c_str());
        StringBuffer xml;
        xml.appendElement("e", &attributes, std::string(text).c_str());
        return xml.detachBuffer();
    };
    const std::vector<std::function<std::string(const std::string&)>> forms = {
        [&](const std::string& text) { return inElement(escapedXml(text)); },
        [&](const std::string& text) { return inElement(after(&StringBuffer::escapeXmlChars, text)); },
        [&](const std::string& text) { return inElement(after(&StringBuffer::escapeXmlKeepEntities, text)); },
        [&](const std::string& text) { return inAttribute(escapedXml(text, {.tabsAndLineEnds = true})); },
        [&](const std::string& text) {
            StringBuffer buffer;
            buffer.appendXmlEscaped(text);
            return inAttribute(buffer.detachBuffer());
        },
        element,
    };
    // The reader gets the text back, less what XML cannot carry: as written, or with its line ends read as XML
    // reads them where they were not written as references.
    const test::Command read = test::python(R"(
import sys, xml.etree.ElementTree as tree
text, *documents = sys.stdin.buffer.read().decode().split('\0\0')
carried = ''.join(c for c in text if (c >= ' ' or c in '\t\n\r') and c not in '\ufffe\uffff')
line_ends_read = carried.replace('\r', '\n')
blanks_read = line_ends_read.translate({9: ' ', 10: ' '})
for document in documents:
    e = tree.fromstring(document)
    print(e.text in (None, carried, line_ends_read) and e.get('a') in (None, carried, blanks_read))
)");
    for (const std::string& text : {textWithControls(), "a\x01\x0B\tb"s, "\xEF\xBF\xBE\xEF\xBF\xBF]]>\xEF\xBF\xBF"s}) {
        std::string input = text;
        for (const auto& form : forms)
            input.append("\0\0"sv).append(form(text));
        std::string expected;
        for (std::size_t form = 0; form < forms.size(); ++form)
            expected += "True\n";
        EXPECT_EQ(test::outputOf(read, input), expected);
    }
    EXPECT_EQ(escapedXml("a\0b"sv), "ab");
    std::string store;
    EXPECT_EQ(carriedXml("\xEF\xBF\xBE"
                         "a\x01\xEF\xBF\xBF\xEF\xBF",
                         store),
              "a\xEF\xBF");
}

// In other encodings the bytes of U+FFFE and U+FFFF in UTF-8 are other characters, which are written as they are.
TEST(XmlEscaping, KeepsInOtherEncodingsWhatInUtf8IsLeftOut) {
    const std::pair<const char*, std::string> cases[] = {
        {"windows-1252", "\xEF\xBF\xBE \xEF\xBF\xBF"}, // as Windows-1252 has them
        {"gbk", "\xEF\xBF\xBE\xA9"},                   // two Chinese characters
    };
    // xmllint reads the document in its encoding, and hands it to Python's parser in UTF-8.
    const test::Command read = test::python(R"(
import subprocess, sys, xml.etree.ElementTree as tree
encoding, written, text = sys.stdin.buffer.read().split(b'\0')
declaration = b'<?xml version="1.0" encoding="' + encoding + b'"?>'
document = declaration + b'<e a="' + written + b'">' + written + b'</e>'
linted = subprocess.run(['xmllint', '--encode', 'utf-8', '-'], input=document, capture_output=True, check=True)
e = tree.fromstring(linted.stdout)
print(e.text == e.get('a') == text.decode(encoding.decode()))
)");
    for (const auto& [encoding, text] : cases) {
        const XmlEscaping otherBytes{.bytes = TextBytes::OtherEncoding};
        std::string store;
        EXPECT_EQ(carriedXml(text, store, TextBytes::OtherEncoding), text);
        const std::string input = std::string(encoding) + '\0' + escapedXml(text, otherBytes) + '\0' + text;
        EXPECT_EQ(test::outputOf(read, input), "True\n") << encoding;
    }
}

/// A text of `size` bytes whose first `readable` bytes can be read, and no more.
class GuardedText {
public:
    GuardedText(std::size_t readable, std::size_t size) : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        const std::size_t pages = (readable + m_page - 1) / m_page;
        m_length = (pages + 1) * m_page + size;
        m_base = static_cast<char*>(mmap(nullptr, m_length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(m_base, MAP_FAILED);
        EXPECT_EQ(mprotect(m_base, pages * m_page, PROT_READ | PROT_WRITE), 0);
        m_text = m_base + pages * m_page - readable;
        std::fill_n(m_text, readable, 'a');
        m_size = size;
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    ~GuardedText() { munmap(m_base, m_length); }

    std::string_view view() const { return {m_text, m_size}; }

private:
    std::size_t m_page;
    std::size_t m_length;
    char* m_base;
    char* m_text;
    std::size_t m_size;
};

// A writer that escapes a long text a room at a time reads it once only if each piece looks at no more than a room.
TEST(XmlEscaping, LooksAtNoMoreOfTheTextThanTheRoomHolds) {
    constexpr std::size_t kBlock = 16; // what a short copy may read past the run it copies
    for (const std::size_t roomSize : {kLongestXmlEscape, std::size_t{64}, std::size_t{2048}}) {
        const GuardedText text(roomSize + kBlock, std::size_t{64} << 20);
        std::vector<char> room(roomSize);
        const EscapedPart part = escapeXmlInto(room, text.view());
        EXPECT_EQ(part.read, roomSize);
        EXPECT_EQ(std::string_view(room.data(), part.written), std::string(roomSize, 'a'));
    }
}

} // namespace
} // namespace Zandrel
