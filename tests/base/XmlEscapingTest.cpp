#include "base/XmlEscaping.h"

#include "base/ExtPtrArray.h"
#include "base/StringPair.h"
#include "support/Process.h"

#include <gtest/gtest.h>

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
    for (const char* kept : {"&amp;", "&apos;", "&copy;", "&divide;", "&aElig;", "&yuml;", "&#169;", "&#x1F600;"})
        EXPECT_EQ(after(&StringBuffer::escapeXmlKeepEntities, kept), kept);
    for (const std::string rest :
         {"", ";", "eacute", "bogus;", "Ntilde;", "#", "#;", "#zz", "#12", "#1a;", "#x;", "#X41;"})
        EXPECT_EQ(after(&StringBuffer::escapeXmlKeepEntities, '&' + rest), "&amp;" + rest);

    EXPECT_EQ(escapedXml("&copy;&quot;&#169;", {.kept = KeptReferences::Xml}), "&amp;copy;&quot;&#169;");
}

TEST(XmlEscaping, EscapesInPiecesAsItFitsWithoutCuttingAReference) {
    // Markup at the edges of sixteen-byte blocks, beside multi-byte characters, and in the last few bytes.
    std::string text;
    for (const char* part :
         {"<", "a&b", "caf\xc3\xa9 \"quoted\" 'single'", ">>>>>>>>>>>>>>>>", "x", "&&<<", "\xe6\x9d\xb1"})
        text.append(part).append(std::string(text.size() % 16, 'z'));
    text += "<end> & 'fin'";
    ASSERT_NE(text.size() % 16, 0U);
    const test::Command escape =
        test::python("import sys\nfrom xml.sax.saxutils import escape\n"
                     "text = sys.stdin.buffer.read().decode()\n"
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

} // namespace
} // namespace Zandrel
