/*
 * Checks entity encoding and decoding into Windows-1252 bytes and into UTF-8, partly against fixed
 * rows and partly against Python's html.unescape. Row tests go through expectDecodings, which
 * decodes one source text into both forms. The Python comparisons start an interpreter as a child
 * process, so they need one on the machine.
 */
#include "base/Entities.h"

#include "base/StringBuffer.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Zandrel {
namespace {

struct Decoding {
    const char* text;
    const char* windows1252;
    const char* utf8;
};

void expectDecodings(std::initializer_list<Decoding> rows) {
    for (const Decoding& row : rows) {
        StringBuffer bytes(row.text);
        bytes.decodeEntities();
        EXPECT_EQ(bytes.view(), row.windows1252) << row.text;

        // Decoding works in place, so the UTF-8 check starts from a fresh copy of the source text.
        StringBuffer utf8(row.text);
        utf8.decodeEntitiesUtf8();
        EXPECT_EQ(utf8.view(), row.utf8) << row.text;
    }
}

std::string unescapedByPython(std::string_view text, const char* encoding) {
    const char* program =
        "import html, sys; sys.stdout.buffer.write(html.unescape(sys.stdin.read()).encode(sys.argv[1]))";
    return test::outputOf(test::python(program, {encoding}), text);
}

TEST(Entities, NamesMeanWhatTheyMeanToPython) {
    // 95 bytes counted up from 0xA1 end exactly at 0xFF.
    std::string named(95, '\0');
    std::iota(named.begin(), named.end(), '\xA1');
    named += "\"'<>\x80\x82\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x91\x92\x93\x94\x96\x97\x98\x99\x9A\x9B\x9C\x9F&";

    StringBuffer encoded(named);
    encoded.encodeEntities();
    // One semicolon per input byte shows that no byte was passed through unencoded.
    EXPECT_EQ(encoded.countChar(';'), named.size());
    EXPECT_EQ(unescapedByPython(encoded.view(), "cp1252"), named);
    EXPECT_EQ(decodedEntities(encoded.view(), EntityEncoding::Windows1252), named);
    EXPECT_EQ(decodedEntities(encoded.view(), EntityEncoding::Utf8), unescapedByPython(encoded.view(), "utf-8"));

    const char* unnamed = "a \x81\x83\x8D\x8E\x8F\x90\x95\x9D\x9E\xA0";
    EXPECT_EQ(encodedEntities(unnamed), unnamed);
}

TEST(Entities, NumbersMeanWhatTheyMeanToPython) {
    std::string text = "&#x7FF;&#x800;&#xD7FF;&#xe000;&#xFFFD;&#x10000;&#x10FFFD;";
    for (int number = 128; number < 300; ++number)
        text += "&#" + std::to_string(number) + ';';
    EXPECT_EQ(decodedEntities(text, EntityEncoding::Utf8), unescapedByPython(text, "utf-8"));
}

TEST(Entities, ReadsAllDigitsAndConsumesOnlyASemicolon) {
    expectDecodings({
        {"&#x41;&#65;&#x9;", "AA\t", "AA\t"},
        {"&#65 &#x41-&#0000065", "A A-A", "A A-A"},
        {"&#1055;", "&#1055;", "П"},
        {"&#x141;", "&#x141;", "Ł"},
        {"&#128512;", "&#128512;", "😀"},
        {"It&#8217;s &#146;", "It\x92s \x92", "It’s ’"},
    });
}

TEST(Entities, LeavesWhatIsNoCharacterAsText) {
    // The large numbers catch wrapping: 4294967361 is 2^32 + 65 and would turn into "A" in 32
    // bits, as 0x10000000000000041 would in 64.
    for (const char* text : {"&", "a&&b", "&;", "&#;", "&#x;", "&#zz;", "&#X41;", "&#0;", "&#xD800;", "&#57343;",
                             "&#x110000;", "&#4294967361;", "&#x10000000000000041;", "&#6", "&eacute", "&bogus;"})
        expectDecodings({{text, text, text}});
}

TEST(Entities, DecodesAgainWhatWasEscapedOnce) {
    // The order of decoding shows here: &#x26;#65; becomes &#65; and then A, while &#38;#65; stops
    // at &#65;.
    expectDecodings({
        {"&amp;lt;&amp;eacute;&amp;#8364;", "<\xE9\x80", "<é€"},
        {"&amp;amp;&amp;amp;#65;", "&A", "&A"},
        {"&amp;quot;&amp;apos;&amp;amp;lt;", "&quot;&apos;&lt;", "&quot;&apos;&lt;"},
        {"&#x26;#65;&#38;#65;&#38;lt;", "A&#65;&lt;", "A&#65;&lt;"},
    });
}

TEST(Entities, InvisibleCharactersAreBlanksByNameButNotByNumber) {
    // A number without a Windows-1252 byte normally stays as text, but 8205 becomes a blank there.
    expectDecodings({
        {"&nbsp;&ensp;&emsp;&thinsp;&zwnj;&zwj;&lrm;&rlm;", "        ", "        "},
        {"&#160;&#8205;", "\xA0 ", "\u00A0\u200D"},
    });
}

} // namespace
} // namespace Zandrel
