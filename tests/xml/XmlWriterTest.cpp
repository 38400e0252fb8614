/*
 * Builds or loads documents, writes them to a string or a file, and compares the result with fixed
 * text or with what Python's ElementTree, xmllint and iconv make of it, so that our writer and
 * reader cannot merely agree on a shared mistake. The XmlWriter tests work mainly on the UTF-8
 * string from GetXml; the XmlFiles tests save and load in a temporary directory, where the
 * declared encoding decides the bytes. The Python scripts take documents on standard input or
 * paths as arguments and print plain lines that are compared as strings. Tests with long tables
 * send their cases to one run of Python, so the order of values, paths and expected lines must
 * agree.
 */
#include "base/Utf8.h"
#include "base/XmlEscaping.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "xml/XmlTestSupport.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::HasSubstr;

/// What Python's parser reads. White space counts, except where an element holds nothing but other elements.
std::string meaningOf(const std::string& xml) {
    // Prints one line per element, parents before children. `mixed` is handed down, so white space
    // below an element with text counts as well. `<r> <p>a</p> </r>` gives ('r', {}, 1), where the
    // blanks are dropped for a count of children, and then ('p', {}, ['a']). ascii() keeps the
    // output plain whatever the characters are.
    return outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
def show(element, mixed):
    texts = [element.text or ''] + [child.tail or '' for child in element]
    mixed = mixed or any(text.strip() for text in texts)
    print(ascii((element.tag, element.attrib, texts if mixed else len(element))))
    for child in element:
        show(child, mixed)
show(ET.fromstring(sys.stdin.buffer.read()), False)
)"),
                    xml);
}

TEST(XmlWriter, WritesFeedsBackWithTheSameMeaning) {
    // One real feed and one generated feed, since the fixture alone would tie the test to the
    // constructs it happens to hold.
    for (const std::string& feed : {readFile(fixturePath("xml/data/feed.xml")), sampleFeed(20)}) {
        const std::string text = written(loaded(feed));
        const RunResult lint = run({"xmllint", "--noout", "-"}, text);
        EXPECT_EQ(lint.status, 0) << lint.errors;
        EXPECT_EQ(meaningOf(text), meaningOf(feed));
        // Writing must settle after one round: the line breaks that the writer adds have to vanish
        // again on loading, or each load and save would add more of them.
        EXPECT_EQ(written(loaded(text)), text);
    }
}

// The input is out of order on purpose. The declaration names standalone before encoding and a
// stylesheet follows the php instruction, so the expected text shows the order that the writer
// imposes.
TEST(XmlWriter, LaysOutThePrologueAndTheElements) {
    const ClsXml xml = loaded("<?xml version='1.0' standalone='no' encoding='utf-8'?><?php echo 1 ?>"
                              "<?xml-stylesheet href='s.css'?><?xml-stylesheet ?><!DOCTYPE a>"
                              "<a> t <b>x</b> <c/></a><?late?>");
    // The declaration comes out as version, encoding, standalone, and the stylesheet moves ahead
    // of the php instruction. The stylesheet without attributes and the instruction after the root
    // are not written. The php instruction and the DOCTYPE end in a bare \n, unlike the \r\n
    // elsewhere, so the mixed breaks here are part of what is checked.
    EXPECT_EQ(written(xml), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?>\r\n"
                            "<?xml-stylesheet href=\"s.css\" ?>\r\n"
                            "<?php echo 1 ?>\n<!DOCTYPE a>\n\r\n"
                            "\r\n<a> t <b>x</b> <c></c></a>\r\n");
    // A child written by itself gets the breaks around it but none of the prologue, which belongs
    // to the root.
    EXPECT_EQ(written(*xml.LastChild()), "\r\n<c></c>\r\n");
    // A document that was never loaded still has a root element, so writing it gives an element
    // and not an empty string.
    EXPECT_EQ(written(ClsXml()), "\r\n<unnamed></unnamed>\r\n");
}

// The same text means different things as content and as a value. A complete numeric reference
// passes in both, but a named one passes only in content, and only for some names: &copy; and
// &raquo; do, &laquo; and &times; do not. So "&amp;" set as content stands for one ampersand,
// while set as a value it is written &amp;amp; and reads back as the five characters.
TEST(XmlWriter, PassesOnlyKnownReferencesInTextThatWasSet) {
    const struct {
        const char* text;
        const char* asContent;
        const char* asValue;
    } cases[] = {
        {"<'&\">", "&lt;&apos;&amp;&quot;&gt;", "&lt;&apos;&amp;&quot;&gt;"},
        {"&#169;&#xA9;", "&#169;&#xA9;", "&#169;&#xA9;"},
        {"&#;&#x;&#12 &#", "&amp;#;&amp;#x;&amp;#12 &amp;#", "&amp;#;&amp;#x;&amp;#12 &amp;#"},
        {"&amp;&copy;&copy", "&amp;&copy;&amp;copy", "&amp;amp;&amp;copy;&amp;copy"},
        {"&laquo;&times;&raquo;", "&amp;laquo;&amp;times;&raquo;", "&amp;laquo;&amp;times;&amp;raquo;"},
    };
    for (const auto& each : cases) {
        ClsXml xml = loaded("<a/>");
        xml.put_Content(each.text);
        xml.AddAttribute("v", each.text);
        // The value is checked in double quotes, but the apostrophe is expected to be escaped
        // there as well as in the content.
        EXPECT_EQ(compact(xml), std::string("<a v=\"") + each.asValue + "\">" + each.asContent + "</a>");
    }
}

TEST(XmlWriter, SplitsASectionAtItsEndMark) {
    ClsXml xml = loaded("<a/>");
    xml.put_Cdata(true);
    // Holds two end marks. The second is preceded by an extra bracket, so a scan that starts over
    // after a failed match must not step past "]]>" inside "]]]>".
    xml.put_Content("x]]><b/>]]]>");
    // ElementTree joins neighbouring sections into one text, so the split itself does not show
    // here; a wrong split would lose characters or turn <b/> into an element.
    EXPECT_EQ(meaningOf(written(xml)), "('a', {}, ['x]]><b/>]]]>'])\n");
}

TEST(XmlWriter, WritesMixedContentInPlaceUntilItIsEdited) {
    const std::string text = "<r><p> Hi <b><i> big </i></b>, 'all'</p></r>";
    const ClsXml xml = loaded(text);
    const auto paragraph = xml.FirstChild();
    // `r` holds only an element and is laid out with breaks, while `p` has text of its own, so
    // everything below it is written where it stood, blanks included.
    EXPECT_EQ(written(xml), "\r\n<r>\r\n<p> Hi <b><i> big </i></b>, &apos;all&apos;</p>\r\n</r>\r\n");
    // The content is the text pieces around the child put together, without the outer blanks. It
    // does not tell where the child stood, which is why the writer cannot work from it alone.
    EXPECT_STREQ(paragraph->get_Content(), "Hi , 'all'");
    // Written from here, `b` is the top and has no text around it. It is laid out like any element
    // that holds only elements, and " big " comes out trimmed.
    EXPECT_EQ(written(*paragraph->FirstChild()), "\r\n<b>\r\n<i>big</i>\r\n</b>\r\n");

    paragraph->AddAttribute("k", "v");
    // Neither a new attribute on `p` nor a new child inside `b` touches the text or the child list
    // of `p` itself, so its text keeps its place. The new element goes in without breaks because
    // it stands inside mixed content.
    paragraph->FirstChild()->NewChild2("u", "new");
    EXPECT_EQ(written(*paragraph), "\r\n<p k=\"v\"> Hi <b><i> big </i><u>new</u></b>, &apos;all&apos;</p>\r\n");

    // Each of these changes the content, the CDATA flag or the child list of `p` itself. The
    // places of the text are then given up: "x" and "y" are joined with a space and written ahead
    // of the children, as in <p>x yz<b></b></p> after appending "z".
    const std::pair<void (*)(ClsXml&), const char*> edits[] = {
        {[](ClsXml& p) { p.put_Content("z"); }, "<p>z<b></b></p>"},
        {[](ClsXml& p) { p.AppendToContent("z"); }, "<p>x yz<b></b></p>"},
        {[](ClsXml& p) { p.put_Cdata(true); }, "<p><![CDATA[x y]]><b></b></p>"},
        {[](ClsXml& p) { p.NewChild2("c", ""); }, "<p>x y<b></b><c></c></p>"},
        {[](ClsXml& p) { p.FirstChild()->RemoveFromTree(); }, "<p>x y</p>"},
    };
    for (const auto& [edit, expected] : edits) {
        // Loaded afresh for each edit, since the first edit would already give up the places that
        // the next ones start from.
        ClsXml edited = loaded("<p>x<b/>y</p>");
        edit(edited);
        EXPECT_EQ(compact(edited), expected);
    }
}

/// The text of each element named `tag`, as Python's parser reads `xml`, one line each.
std::string textsOf(const std::string& xml, const std::string& tag) {
    // itertext() takes in the text of nested elements but not what follows the element, so a break
    // added anywhere inside `tag` shows up as \n in the line. The tag travels as an argument and
    // the document on standard input.
    return outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
for element in ET.fromstring(sys.stdin.buffer.read()).iter(sys.argv[1]):
    print(ascii(''.join(element.itertext())))
)",
                           {tag}),
                    xml);
}

// A break between "un" and <b> would split the word "unreal" for a reader. The third case has an
// <i> that holds only an element but stands in mixed text, so no break may go there either; the
// fourth shows that a CDATA section counts as text.
TEST(XmlWriter, AddsNoLineBreakInsideMixedContent) {
    const std::pair<const char*, const char*> cases[] = {
        {"<p>un<b>real</b></p>", "'unreal'\n"},
        {"<r><p>un<b>real</b></p><p>x</p></r>", "'unreal'\n'x'\n"},
        {"<p>a <i><b>b</b></i><br/></p>", "'a b'\n"},
        {"<p><![CDATA[x]]><b>y</b></p>", "'xy'\n"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(textsOf(written(loaded(text)), "p"), expected) << text;

    // A tree built by calls has no places remembered from reading, yet its own content must
    // suppress the breaks in the same way.
    ClsXml built;
    built.put_Tag("p");
    built.put_Content("un");
    built.NewChild2("b", "real");
    EXPECT_EQ(textsOf(written(built), "p"), "'unreal'\n");
    // The opposite case: with no text beside the elements, breaks are added at every level.
    EXPECT_EQ(written(loaded("<r><a><b>x</b></a></r>")), "\r\n<r>\r\n<a>\r\n<b>x</b>\r\n</a>\r\n</r>\r\n");
}

TEST(XmlWriter, DeclaresUtf8ForTheTextItGives) {
    const TempDirectory directory;
    const std::string feed = "<?xml version='1.0' encoding='ISO-8859-1'?><rss><title>Caf\xE9</title></rss>";
    ClsXml xml;
    ASSERT_TRUE(xml.LoadXmlFile(directory.write("latin1.xml", feed).c_str()));
    // GetXml gives UTF-8 whatever the source was. Had the declaration kept ISO-8859-1, Python
    // would take the two bytes of é for two characters and the titles would differ.
    EXPECT_EQ(textsOf(written(xml), "title"), textsOf(feed, "title"));
    EXPECT_EQ(textsOf(written(xml), "title"), "'Caf\\xe9'\n");

    const std::string saved = directory / "saved.xml";
    ASSERT_TRUE(xml.SaveXml(saved.c_str()));
    // Saving, unlike GetXml, keeps the declared encoding and converts the bytes to it, so
    // declaration and bytes have to be right together.
    EXPECT_THAT(readFile(saved), HasSubstr("encoding=\"ISO-8859-1\""));
    EXPECT_EQ(textsOf(readFile(saved), "title"), "'Caf\\xe9'\n");
}

TEST(XmlWriter, GivesAGb18030DocumentAsUtf8) {
    const std::string title = "中文 € ḿ 🍪";
    // Python makes the GB18030 bytes, so the test does not lean on our own conversion for its
    // input.
    const std::string feed =
        outputOf(python("import sys; sys.stdout.buffer.write(sys.stdin.read().encode('gb18030'))"),
                 "<?xml version='1.0' encoding='GB18030'?><rss><title>" + title + "</title></rss>");
    const TempDirectory directory;
    ClsXml xml;
    ASSERT_TRUE(xml.LoadXmlFile(directory.write("gb18030.xml", feed).c_str()));
    const std::string text = written(xml);
    const RunResult lint = run({"xmllint", "--noout", "-"}, text);
    EXPECT_EQ(lint.status, 0) << lint.errors;
    // Both sides go through the same script, so the comparison is between escaped forms of the
    // title.
    EXPECT_EQ(textsOf(text, "title"), textsOf("<title>" + title + "</title>", "title"));
}

TEST(XmlWriter, KeepsTheLevelOfEscapingThatWasRead) {
    // An ampersand read as &amp; stays escaped even where the characters after it look like a
    // reference, so &amp;#65; does not turn into &#65;. A bare ampersand becomes &amp;, and in a
    // value &nbsp; is escaped as well. The second text keeps its outer blanks while the third,
    // with an ordinary &amp;, is trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"<a>&amp;lt; &amp;nbsp; & b</a>", "<a>&amp;lt; &amp;nbsp; &amp; b</a>"},
        {"<a> &amp;#65; &#65; &nbsp; </a>", "<a> &amp;#65; &#65; &nbsp; </a>"},
        {"<a> x &amp; y </a>", "<a>x &amp; y</a>"},
        {"<a v='&amp;#65;&#65;&nbsp;'/>", "<a v=\"&amp;#65;&#65;&amp;nbsp;\"></a>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(compact(loaded(text)), expected);

    ClsXml xml = loaded("<a>&amp;lt;</a>");
    EXPECT_STREQ(xml.get_Content(), "&lt;");
    // Setting the very string that was just read is not neutral. get_Content gave "&lt;" for text
    // written as &amp;lt;, but as set content it is a known reference and now stands for "<". The
    // level that was read does not outlive put_Content.
    xml.put_Content("&lt;");
    EXPECT_EQ(compact(xml), "<a>&lt;</a>");
}

TEST(XmlWriter, WritesTheBreaksOfAValueAndTheReturnsOfATextAsTheyAre) {
    ClsXml xml;
    ASSERT_TRUE(xml.put_Tag("r"));
    // Holds a tab, a lone \n, a lone \r and a \r\n pair, since readers treat the pair as one
    // break: "w\r\nv" has to come back as "w v" with a single space.
    ASSERT_TRUE(xml.AddAttribute("a", "x\ty\nz\rw\r\nv"));
    ASSERT_TRUE(xml.put_Content("p\rq\r\ns"));
    xml.NewChild2("c", "d\r\ne\rf");
    xml.FirstChild()->put_Cdata(true);
    const std::string text = written(xml);

    // Our reader gives them back as they were set; another reader normalises them as XML tells it to.
    const ClsXml again = loaded(text);
    StringBuffer value;
    ASSERT_TRUE(again.GetAttrValueSb("a", value));
    EXPECT_STREQ(value.getString(), "x\ty\nz\rw\r\nv");
    EXPECT_STREQ(again.get_Content(), "p\rq\r\ns");
    EXPECT_STREQ(again.GetChildContent("c"), "d\r\ne\rf");
    // Python sees normalised breaks only if they were written as plain characters. Written as a
    // reference such as &#13;, a return would survive normalisation and this comparison would
    // fail.
    EXPECT_EQ(meaningOf(text), meaningOf("<r a='x y z w v'>p\nq\ns<c>d\ne\nf</c></r>"));
}

TEST(XmlWriter, LeavesOutWhatXmlCannotCarryWhereverItWrites) {
    // The controls, and U+FFFE and U+FFFF, in text, values and sections that were read, set or edited.
    const std::string read = "<r><p>a\x01<![CDATA[x\x02y]]]\x03>]]><b/>c</p><q v='\x04w'><![CDATA[\x05z]]]\x06>]]></q>"
                             "<m>\x07<i>j</i></m><n v='\xEF\xBF\xBEn'>\xEF\xBF\xBFn<![CDATA[]]\xEF\xBF\xBE>]]></n></r>";
    // Some controls stand between brackets and ">". Once they are left out, "]]]\x03>" becomes
    // "]]]>" and holds an end mark that was not there before, so the split has to look at what
    // remains.
    ClsXml xml = loaded(read);
    xml.NewChild2("s", "\x08s\x0B\x0Ct\x1F\xEF\xBF\xBEu\xEF\xBF\xBF");
    // LastChild() is the element that the line before has just added, so each pair of calls has to
    // stay together. Here nothing of the value remains, and the attribute is still written, as
    // u=''.
    xml.LastChild()->AddAttribute("u", "\x0E\x10\xEF\xBF\xBF");
    xml.NewChild2("d", "]]\x11>d]]\xEF\xBF\xBF>");
    xml.LastChild()->put_Cdata(true);
    xml.NewChild2("e", "\xEF\xBF\xBE");
    xml.LastChild()->AddAttribute("v", "\xEF\xBF\xBDv\xEF\xBF\xBEw"); // U+FFFD is a character of XML
    // Compared by meaning and not by text, so the places where sections are split need not match.
    // The <e> element ends up with no content because its only character is left out.
    const std::string expected =
        "<r><p>a<![CDATA[xy]]]]]><![CDATA[>]]><b/>c</p><q v='w'><![CDATA[z]]]]]><![CDATA[>]]></q>"
        "<m><i>j</i></m><n v='n'>n<![CDATA[]]]]><![CDATA[>]]></n><s u=''>stu</s>"
        "<d><![CDATA[]]]]><![CDATA[>d]]]]><![CDATA[>]]></d><e v='\xEF\xBF\xBDvw'></e></r>";

    const std::string text = written(xml);
    const RunResult lint = run({"xmllint", "--noout", "-"}, text);
    EXPECT_EQ(lint.status, 0) << lint.errors;
    EXPECT_EQ(meaningOf(text), meaningOf(expected));
    // Our own reader reads back what was set, less what XML cannot carry.
    const ClsXml again = loaded(text);
    EXPECT_STREQ(again.GetChildContent("s"), "stu");
    // The content comes back as one string with both end marks whole, although the writer had to
    // spread it over several sections.
    EXPECT_STREQ(again.GetChildWithTag("d")->get_Content(), "]]>d]]>");
    StringBuffer value;
    EXPECT_TRUE(again.GetChildWithTag("e")->GetAttrValueSb("v", value));
    EXPECT_EQ(value.view(), "\xEF\xBF\xBDvw");
}

TEST(XmlWriter, LeavesOutWhatXmlCannotCarryFromThePrologue) {
    // Covers an instruction, the system identifier of a DOCTYPE and an entity value in its
    // internal subset, each of which is text that the writer passes on outside the elements.
    for (const char* read : {"<?php a\x01 ?><r/>", "<!DOCTYPE r SYSTEM \"a\x02.dtd\"><r/>",
                             "<!DOCTYPE r [<!ENTITY e \"\x03e\xEF\xBF\xBE\">]><r/>", "<?php \xEF\xBF\xBF ?><r/>"}) {
        const std::string text = written(loaded(read));
        const RunResult lint = run({"xmllint", "--noout", "-"}, text);
        EXPECT_EQ(lint.status, 0) << read << ": " << lint.errors;
        // ElementTree shows nothing of the prologue, so this line only proves that the root is
        // intact; xmllint is what judges the prologue.
        EXPECT_EQ(meaningOf(text), "('r', {}, 0)\n") << read;
    }
}

TEST(XmlWriter, WritesLongTextsOfEveryKindWhole) {
    constexpr std::size_t kSize = 3 << 20;
    // Adds whole pieces until the size is reached. The 12 bytes of "plain words " fit 3 MiB
    // exactly, while the 22 bytes of the markup piece run 8 bytes over.
    const auto repeated = [](std::string_view piece) {
        std::string text;
        while (text.size() < kSize)
            text += piece;
        return text;
    };
    const std::string plain = repeated("plain words "), markup = repeated("<a href='x'>& \"b\"</a> ");
    const struct {
        const char* kind;
        std::string value;
        void (*set)(ClsXml&, const std::string&);
        // A Python expression on the parsed root `e`, pasted into the script below.
        const char* read;
    } cases[] = {
        {"plain text", plain, [](ClsXml& x, const std::string& v) { x.put_Content(v.c_str()); }, "e.text"},
        {"markup", markup, [](ClsXml& x, const std::string& v) { x.put_Content(v.c_str()); }, "e.text"},
        {"attribute", plain + markup, [](ClsXml& x, const std::string& v) { x.AddAttribute("a", v.c_str()); },
         "e.get('a')"},
        {"CDATA", markup + "]]>" + plain,
         [](ClsXml& x, const std::string& v) {
             // The flag goes on before the content is set. The value has one end mark in the
             // middle, with long stretches on both sides of it.
             x.put_Cdata(true);
             x.put_Content(v.c_str());
         },
         "e.text"},
    };
    for (const auto& each : cases) {
        ClsXml xml = loaded("<e/>");
        each.set(xml, each.value);
        const std::string read = std::string(R"(
import sys, xml.etree.ElementTree as tree
value, document = sys.stdin.buffer.read().decode().split('\0')
e = tree.fromstring(document)
print()") + each.read + " == value)";
        // The value goes in beside the document and Python does the comparing, so a failure prints
        // False and not megabytes of text. The split expects exactly one NUL, which holds because
        // neither part contains one.
        EXPECT_EQ(outputOf(python(read), each.value + '\0' + written(xml)), "True\n") << each.kind;
    }
}

TEST(XmlWriter, SplitsCdataAtEveryEndMarkWhereverTheScanMeetsIt) {
    // The text is looked at sixteen bytes at a time, from its start and again after each character that is left out;
    // the writer stages what it writes in pieces of 2 KiB.
    const auto at = [](std::size_t offset, std::string_view rest) { return std::string(offset, 'w').append(rest); };
    // `at` puts filler in front, so at(14, "]]>") has its brackets in bytes 14 and 15 and the ">"
    // in byte 16, the first of the next block. In at(15, "]\x02\x03]>") the scan starts again
    // twice between brackets that end up side by side, so the count of brackets has to survive a
    // restart.
    const std::string cases[] = {
        // Shorter than a block, looked at a byte at a time.
        "", "]]>", "]]", "]", "\x01", "]]\x01>", "]\x02]>", "a]]>b]]>c", "]]>]]>]]>", "]]]>", "]]>>", "]a]>", "]]a>",
        "]]\t>", "]]\n>", "]]\r>", "caf\xc3\xa9]]>\xe6\x9d\xb1",
        // An end mark or a control across the edge of a block, at the end of the text, or far from other marks.
        at(13, "]]>"), at(14, "]]>"), at(15, "]]>"), at(16, "]]>"), at(33, "]]>"), at(14, "]]\x01>"),
        at(15, "]\x02\x03]>"), at(15, "]\t]>"), at(15, "\x04]]>"), at(16, "\x05\x06]]\x07\x08>"),
        at(30, "]]\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C>"), at(40, "]]"),
        at(40, "]]\x1F"), at(40, "\x1E]"), at(17, "]]>]]]>]]]]>") + at(17, "\x01]]>"),
        // Runs of brackets, and marks across the edge of the writer's stage.
        std::string(40, ']') + ">", at(20, std::string(33, ']')), at(2045, "]]>"),
        at(2046, "]\x01]>") + at(2047, "\x02"),
        // U+FFFE and U+FFFF, which are left out, and U+FFFD, which is not, beside end marks and across edges.
        "]]\xEF\xBF\xBE>", "]\xEF\xBF\xBF]>", "]]\xEF\xBF\xBD>", "]]\xEF\xBF\xBE\x01\xEF\xBF\xBF>",
        at(14, "]]\xEF\xBF\xBE>"), at(13, "\xEF\xBF\xBF]]>"), at(14, "\xEF\xBF\xBE"), at(15, "\xEF\xBF\xBFx"),
        at(30, "]]\xEF\xBF\xBF"), at(2045, "]]\xEF\xBF\xBE>")};
    std::string input;
    for (const std::string& text : cases) {
        ClsXml xml = loaded("<e/>");
        xml.put_Cdata(true);
        ASSERT_TRUE(xml.put_Content(text.c_str()));
        const std::string document = written(xml);
        // Calls the splitting function directly as well, so a fault in it can be told from one in
        // how the writer uses it.
        const std::string alone = "<e>" + cdataSections(text) + "</e>";
        input.append(text).append(1, '\0').append(document).append(1, '\0').append(alone).append(1, '\0');
        // The explicit length is needed because the literal holds NULs and would otherwise be
        // taken as empty.
        input.append(loaded(document).get_Content()).append("\0\n\0", 3); // fields hold no NUL, and may be empty
    }
    // Drops the last separator. Left in, it would give Python one more, empty, record that does
    // not unpack into four fields.
    input.resize(input.size() - 3);
    // Python's reader sees the text less what XML cannot carry, with its line ends read as XML reads them, in one
    // section more than the end marks that it holds (the writer writes no content for an empty one); our reader sees it
    // less those characters too, its line ends as they were or as XML reads them.
    const Command read = python(R"(
import sys, xml.etree.ElementTree as tree
for case in sys.stdin.buffer.read().decode().split('\0\n\0'):
    text, document, alone, ours = case.split('\0')
    carried = ''.join(c for c in text if (c >= ' ' or c in '\t\n\r') and c not in '\ufffe\uffff')
    line_ends_read = carried.replace('\r\n', '\n').replace('\r', '\n')
    sections = carried.count(']]>') + 1
    read = all((tree.fromstring(each).text or '') == line_ends_read and each.count('<![CDATA[') == count
               for each, count in ((document, sections if text else 0), (alone, sections)))
    print(read and ours in (carried, line_ends_read) or ascii(text))
)");
    // For "a]]>b]]>c" Python counts two end marks and expects three sections. A case that fails
    // prints its escaped text where True was expected, so the difference names the case.
    const std::string results = outputOf(read, input);
    std::string expected;
    for (std::size_t count = 0; count < std::size(cases); ++count)
        expected += "True\n";
    EXPECT_EQ(results, expected);
}

/// The parts of ISO 8859 that have a table, by our name and Python's codec. We read the names l1, iso8859-9 and
/// tis-620 as the Windows pages 1252, 1254 and 874.
constexpr std::pair<const char*, const char*> kIsoParts[] = {
    {"iso-8859-1", "iso8859_1"},   {"iso-8859-2", "iso8859_2"},
    {"ISO-8859-3", "iso8859_3"},   {"iso-8859-4", "iso8859_4"},
    {"iso-8859-5", "iso8859_5"},   {"iso-8859-6", "iso8859_6"},
    {"iso-8859-7", "iso8859_7"},   {"iso-8859-8", "iso8859_8"},
    {"latin5", "iso8859_9"},       {"iso-8859-13", "iso8859_13"},
    {"iso-8859-15", "iso8859_15"}, {"iso-8859-8-i", "iso8859_8"},
    {"iso-8859-11", "iso8859_11"}, {"l1", "latin_1"},
    {"iso8859-9", "iso8859_9"},    {"tis-620", "tis_620"},
};

/// Every character of the first few alphabets and the symbols nearby, the C1 controls among them, and some beyond.
std::string isoSweep() {
    // Gives 1664 characters from the loop and 13 from the list, far more than a single-byte table
    // can hold, so whatever the part, some of them are missing from it.
    std::string sweep;
    for (char32_t c = 0x80; c < 0x700; ++c)
        utf8::append(sweep, c);
    for (const char32_t c : {U'\u2013', U'\u2018', U'\u201C', U'\u201E', U'\u2020', U'\u2022', U'\u2026', U'\u2030',
                             U'\u20AC', U'\u20AF', U'\u2122', U'\u2615', U'\U0001F36A'})
        utf8::append(sweep, c);
    return sweep;
}

/// A root declared in `encoding` that holds `value` in an attribute, a text and a CDATA section.
ClsXml holdingEverywhere(const char* encoding, const std::string& value) {
    // The names v, t and c are also used by valuesLoadedFrom and by the Python scripts, and have
    // to change together with them. put_Cdata applies to `c`, the last child at that point.
    ClsXml xml = loaded("<a/>");
    xml.put_Encoding(encoding);
    xml.AddAttribute("v", value.c_str());
    xml.NewChild2("t", value.c_str());
    xml.NewChild2("c", value.c_str());
    xml.LastChild()->put_Cdata(true);
    return xml;
}

/// What our reader gives back from the file, in the attribute, the text and the CDATA section.
std::string valuesLoadedFrom(const std::string& path) {
    ClsXml xml;
    EXPECT_TRUE(xml.LoadXmlFile(path.c_str())) << path;
    StringBuffer attribute;
    xml.GetAttrValueSb("v", attribute);
    const char* text = xml.GetChildContent("t");
    const char* section = xml.GetChildContent("c");
    // A child that is absent gives null, which a std::string must not be built from; it counts as
    // empty here and shows up as a mismatch.
    return std::string(attribute.getString()) + '|' + (text ? text : "") + '|' + (section ? section : "");
}

TEST(XmlFiles, SavesInUtf8WhatTheDeclaredIsoPartLacks) {
    // One character that the part lacks moves the whole file, declaration included, to UTF-8. The
    // Windows pages by which we read L1 and TIS_620 do have bytes for "€" and "…", but a reader
    // that takes those names as the ISO parts would get them wrong, so these cases must fall back
    // too.
    std::vector<std::pair<const char*, std::string>> cases = {
        {"iso-8859-1", "5 \u20AC"},   {"iso-8859-1", "\u4E2D \u2615"},
        {"iso-8859-5", "caf\u00E9"},  {"iso-8859-7", "e\u0301"},
        {"iso-8859-15", "\u00A4"},    {"iso-8859-1", "\u00E9 \u0080"},
        {"latin5", "\u00DFu\u0151"},  {"iso-8859-11", "\u0E01 \u20AC"},
        {"TIS_620", "\u0E01 \u2026"}, {"TIS-620", "\u0E01\u00A0\u0E02"},
        {"L1", "5 \u20AC"},           {"l5", "\u011F \u2019"},
    };
    for (const auto& [name, codec] : kIsoParts)
        cases.emplace_back(name, isoSweep());

    const TempDirectory directory;
    std::vector<std::string> paths;
    std::string values, expected;
    for (const auto& [name, value] : cases) {
        ClsXml xml = holdingEverywhere(name, value);
        // The size is taken before the path is added, so the files are 0.xml, 1.xml and so on, in
        // the order of the cases.
        paths.push_back(directory / (std::to_string(paths.size()) + ".xml"));
        ASSERT_TRUE(xml.SaveXml(paths.back().c_str()));
        const std::string saved = readFile(paths.back());
        EXPECT_THAT(saved, testing::StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>")) << name;
        EXPECT_EQ(valuesLoadedFrom(paths.back()), value + '|' + value + '|' + value) << name;
        const RunResult lint = run({"xmllint", "--noout", paths.back()});
        EXPECT_EQ(lint.status, 0) << name << ": " << lint.errors;
        // The NUL after the last value leaves an empty string at the end of Python's list; zip()
        // stops at the shorter list of paths and never reaches it.
        values += value + '\0';
        expected += "True True True\n";
    }
    // Other readers take the file by its declaration.
    const char* reader = R"(
import sys, xml.etree.ElementTree as tree
values = sys.stdin.buffer.read().decode().split('\0')
for path, value in zip(sys.argv[1:], values):
    a = tree.parse(path).getroot()
    print(a.get('v') == value, a.find('t').text == value, a.find('c').text == value)
)";
    EXPECT_EQ(outputOf(python(reader, paths), values), expected);
}

TEST(XmlFiles, KeepsTheDeclaredIsoPartWhereItsTableHoldsEveryCharacter) {
    // The characters of bytes 0xA0 to 0xFF, as Python's codec of the part reads them.
    std::vector<std::string> codecs;
    for (const auto& [name, codec] : kIsoParts)
        codecs.emplace_back(codec);
    // 'ignore' drops the bytes that a part leaves undefined, so each alphabet holds just the
    // characters its table has. Each one ends in a NUL and they follow the order of kIsoParts,
    // which the loop below relies on as it cuts them apart.
    const std::string alphabets = outputOf(python(R"(
import sys
for codec in sys.argv[1:]:
    sys.stdout.buffer.write(bytes(range(0xA0, 0x100)).decode(codec, 'ignore').encode() + b'\0')
)",
                                                  codecs));
    const TempDirectory directory;
    std::vector<std::string> arguments;
    std::string values, expected;
    std::size_t at = 0;
    for (const auto& [name, codec] : kIsoParts) {
        const std::size_t end = alphabets.find('\0', at);
        const std::string value = "Plain " + alphabets.substr(at, end - at);
        at = end + 1;
        ClsXml xml = holdingEverywhere(name, value);
        const std::string path = directory / (std::string(name) + ".xml");
        ASSERT_TRUE(xml.SaveXml(path.c_str()));
        // The declaration has to repeat the name as it was given, such as "latin5" or "l1", and
        // not a canonical form of it.
        EXPECT_THAT(readFile(path), testing::StartsWith(std::string("<?xml version=\"1.0\" encoding=\"") + name + '"'));
        EXPECT_EQ(valuesLoadedFrom(path), value + '|' + value + '|' + value) << name;
        const RunResult lint = run({"xmllint", "--noout", path});
        EXPECT_EQ(lint.status, 0) << name << ": " << lint.errors;
        // Codec and path alternate, which the script undoes with the slices [1::2] and [2::2].
        arguments.insert(arguments.end(), {codec, path});
        values += value + '\0';
        expected += std::string(codec) + " 3 True True True\n";
    }
    // Each value is there three times as the codec writes it, and the codec reads the whole file back.
    const char* reader = R"(
import sys, xml.etree.ElementTree as tree
values = sys.stdin.buffer.read().decode().split('\0')
for codec, path, value in zip(sys.argv[1::2], sys.argv[2::2], values):
    data = open(path, 'rb').read()
    a = tree.fromstring(data.decode(codec).split('?>', 1)[1])
    print(codec, data.count(value.encode(codec)), a.get('v') == value, a.find('t').text == value,
          a.find('c').text == value)
)";
    // Counting the encoded value three times proves that the characters were written as bytes of
    // the part: a reference such as &#233; would load as the same text but would not be counted.
    // The script cuts off the declaration and parses decoded text, so the result depends on the
    // codec and not on how the parser takes the name.
    EXPECT_EQ(outputOf(python(reader, arguments), values), expected);
}

// Loading reads text that is not UTF-8 as feed readers do; what was set as UTF-8 and saved is UTF-8, or converted.
TEST(XmlFiles, LoadsBackTextSetAsUtf8) {
    // The last text is "Ã©", whose Latin-1 bytes C3 A9 are also the UTF-8 form of é. The second
    // holds C1 controls. A loader that judges by the bytes alone could take either for something
    // else.
    const std::string texts[] = {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", "\xC2\x80\xC2\x9F\xC3\xBF",
                                 "\xEF\xBF\xBD \xF0\x9F\x8C\x8A \xE6\x97\xA5", "\xC3\x83\xC2\xA9 plain"};
    const TempDirectory directory;
    const std::string path = directory / "saved.xml";
    for (const char* encoding : {"", "utf-8", "windows-1252", "iso-8859-1"}) {
        for (const std::string& text : texts) {
            ClsXml xml = loaded("<a/>");
            if (*encoding)
                xml.put_Encoding(encoding);
            xml.put_Content(text.c_str());
            xml.AddAttribute("v", text.c_str());
            ASSERT_TRUE(xml.SaveXml(path.c_str()));
            StringBuffer saved;
            ASSERT_TRUE(xml.GetXml(saved));
            ClsXml fromFile, fromText;
            ASSERT_TRUE(fromFile.LoadXmlFile(path.c_str()));
            ASSERT_TRUE(fromText.LoadXml(saved.getString()));
            // The file has been through the declared encoding and the string is UTF-8, so the two
            // loads take different paths to the same text.
            for (const ClsXml* again : {&fromFile, &fromText}) {
                EXPECT_EQ(again->get_Content(), text) << encoding;
                StringBuffer value;
                EXPECT_TRUE(again->GetAttrValueSb("v", value));
                EXPECT_EQ(value.view(), text) << encoding;
            }
        }
    }
}

TEST(XmlFiles, SavesInTheDeclaredEncodingOrElseInUtf8) {
    // `declared` and `bytes` are what the file must hold. A missing or unknown encoding gives
    // utf-8, and so does a part that lacks a character, here the cup. The literal with U+FFFE is
    // in two pieces because "\xBEb" would be read as a single escape.
    const struct {
        const char* encoding;
        const char* content;
        const char* declared;
        const char* bytes;
    } cases[] = {
        {nullptr, "é", "utf-8", "é"},
        {"ISO-8859-1", "é", "ISO-8859-1", "\xE9"},
        {"iso-8859-1", "é☕", "utf-8", "é☕"},
        {"no-such", "é", "utf-8", "é"},
        {"hz-gb-2312", "\xD6\xD0", "hz-gb-2312", "\xD6\xD0"},      // kept as its bytes, being no page that converts
        {"gb18030", "中🍪", "gb18030", "\xD6\xD0\x94\x39\xBA\x34"}, // as Python writes it
        {"gb18030",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF",
         "gb18030", "ab"},                                // which has bytes for what XML cannot carry
        {"windows-874", "€…", "windows-874", "\x80\x85"}, // and as its codec cp874 writes these
    };
    const TempDirectory directory;
    const std::string path = directory / "saved.xml";
    for (const auto& each : cases) {
        ClsXml xml = loaded("<a/>");
        xml.put_Content(each.content);
        if (each.encoding)
            xml.put_Encoding(each.encoding);
        // The path is given with a blank before it and a line break after it, and the file is then
        // read under the bare path, so SaveXml has to strip both.
        ASSERT_TRUE(xml.SaveXml((" " + path + "\n").c_str()));
        EXPECT_EQ(readFile(path), std::string("<?xml version=\"1.0\" encoding=\"") + each.declared +
                                      "\" ?>\r\n\r\n<a>" + each.bytes + "</a>\r\n");

        ClsXml again;
        ASSERT_TRUE(again.LoadXmlFile(path.c_str()));
        // Compares the written forms, which leave out the same characters as the file, so the "ab"
        // case matches although U+FFFE and U+FFFF were set.
        EXPECT_EQ(written(again), written(xml));
    }
    // The folder does not exist; saving has to report failure and not throw or claim success.
    EXPECT_FALSE(ClsXml().SaveXml((directory / "missing/a.xml").c_str()));
}

TEST(XmlFiles, SavesUtf16WithItsMarkAndAChildAsUtf8) {
    const TempDirectory directory;
    const std::string path = directory / "saved.xml";
    ClsXml xml = loaded("<?xml version='1.0' encoding='UTF-16'?><a><b>é🍪</b></a>");
    ASSERT_TRUE(xml.SaveXml(path.c_str()));
    // FF FE followed directly by "<" shows the little-endian order as well as the mark, since the
    // low byte of "<" comes first.
    EXPECT_THAT(readFile(path), testing::StartsWith("\xFF\xFE<"));
    EXPECT_THAT(meaningOf(readFile(path)), HasSubstr(R"(\xe9\U0001f36a)"));

    ClsXml again;
    ASSERT_TRUE(again.LoadXmlFile(path.c_str()));
    EXPECT_EQ(compact(again), R"(<?xml version="1.0" encoding="utf-8" ?><a><b>é🍪</b></a>)");

    // Saves over the same path. A child takes neither the declaration nor the UTF-16 of its root,
    // and the file must be replaced as a whole, with nothing left of the longer one.
    ASSERT_TRUE(xml.FirstChild()->SaveXml(path.c_str()));
    EXPECT_EQ(readFile(path), "\r\n<b>é🍪</b>\r\n");
}

TEST(XmlFiles, LoadsWhatItSavedAsUtf32) {
    const TempDirectory directory;
    const std::string path = directory / "saved.xml";
    // Plain "utf-32" is expected in little-endian order, and iconv is told the order by name so
    // that it does not have to find it out.
    const std::pair<const char*, const char*> cases[] = {{"utf-32", "UTF-32LE"}, {"utf-32be", "UTF-32BE"}};
    for (const auto& [encoding, iconvName] : cases) {
        ClsXml xml = loaded("<a>é🍪</a>");
        xml.put_Encoding(encoding);
        ASSERT_TRUE(xml.SaveXml(path.c_str()));
        EXPECT_EQ(outputOf({"iconv", "-f", iconvName, "-t", "UTF-8"}, readFile(path)),
                  std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" ?>\r\n\r\n<a>é🍪</a>\r\n");

        ClsXml again;
        ASSERT_TRUE(again.LoadXmlFile(path.c_str()));
        EXPECT_EQ(written(again), written(xml));
    }
}

TEST(XmlFiles, LoadsWithOrWithoutTrimmingAndSurvivesFailure) {
    const TempDirectory directory;
    const std::string path = directory.write("a.xml", "<a> x </a>");
    ClsXml xml;
    ASSERT_TRUE(xml.LoadXmlFile(path.c_str(), true));
    EXPECT_STREQ(xml.get_Content(), "x");
    // With trimming off, the blanks stay in the content. The path has a trailing blank, which
    // loading has to strip as saving does.
    ASSERT_TRUE(xml.LoadXmlFile((path + " ").c_str(), false));
    EXPECT_FALSE(xml.LoadXmlFile((directory / "missing.xml").c_str()));
    EXPECT_FALSE(xml.LoadXmlFile(directory.write("empty.xml", "").c_str()));
    EXPECT_FALSE(xml.LoadXml("no element"));
    EXPECT_FALSE(xml.LoadXml(nullptr));
    // The four failed loads (no such file, an empty file, text without an element, null) must
    // leave the last good document in place. The blanks show that it is the one loaded without
    // trimming and not the first.
    EXPECT_STREQ(xml.get_Content(), " x ");
}

} // namespace
} // namespace Zandrel
