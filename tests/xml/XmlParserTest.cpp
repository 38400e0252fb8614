/*
 * Feeds short documents, most of them broken or unusual, to the XML parser and compares the
 * resulting tree, text, log or rewritten markup with what it should be. The expected side is
 * either a literal or the output of Python's ElementTree, run as a separate process on the same
 * document or on a sound repair of it, with xmllint confirming in two tests that the reference is
 * well-formed. To be compared, both sides are flattened to the same line format, so the C++
 * helpers and the Python scripts must change together. The closing tests cover depth, running
 * time, memory use and the links between elements. AttributeSet::setReplaceExisting is a static
 * switch shared by all tests, so a test that turns it on must turn it off again.
 */
#include "xml/XmlParser.h"

#include "base/DataBuffer.h"
#include "base/Logger.h"
#include "base/ProgressMonitor.h"
#include "support/HeapUse.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"
#include "xml/TreeNode.h"
#include "xml/XmlTestSupport.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::HasSubstr;

// The result is null when the text holds no element, so a test that is not sure of a root must
// check before it dereferences. The null argument stands where a progress monitor may go.
NodeRef parsed(std::string_view text, bool trim = true) {
    return TreeNode::parseXmlBytes(asBytes(text), nullptr, trim);
}

// Runs on both sides of a child are joined by one added blank even without trimming: two blanks
// after "hello", the added one and two before "world" make the five in the first case. A run of
// white space alone adds nothing in either mode, while white space inside CDATA survives both. The
// five predefined entities are decoded once, so "&amp;lt;" ends as "&lt;", and other references
// stay as written.
TEST(XmlParser, FoldsTextIntoOneContent) {
    const struct {
        const char* text;
        const char* trimmed;
        const char* untrimmed;
    } cases[] = {
        {"<a>  hello  <b/>  world  </a>", "hello world", "  hello     world  "},
        {"<a> \r\n\t<b/> </a>", "", ""},
        {"<a>&lt;&gt;&quot;&apos;&amp;lt;&nbsp;&#233;&</a>", "<>\"'&lt;&nbsp;&#233;&", "<>\"'&lt;&nbsp;&#233;&"},
        {"<a>x<!-- <b> -->y</a>", "xy", "xy"},
        {"<a> <![CDATA[ &lt; ]]> <![CDATA[y]]> </a>", " &lt; y", " &lt; y"},
        {"<a><![CDATA[x]]>tail<![CDATA[y]]></a>", "xtaily", "xtaily"},
        {"<a> 1 <![CDATA[x]]>\t&amp; 2 </a>", "1 x\t& 2", " 1 x\t& 2 "},
        {"<a><![CDATA[cut ]]", "cut ]]", "cut ]]"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(parsed(each.text)->content(), each.trimmed) << each.text;
        EXPECT_EQ(parsed(each.text, false)->content(), each.untrimmed) << each.text;
    }
}

/// The text of each `a` in each line of `lines`, as Python's parser reads it: each run of text between tags less the
/// white space at its ends, and runs on both sides of a child joined by a blank, as a trimming load folds them.
std::string pythonTextsOfA(const std::string& lines) {
    // Input is one document per line, so a document must not contain a line break. ElementTree
    // drops comments and instructions by default and joins the text around them, which is the
    // behaviour wanted here. ascii() puts single quotes around each text and escapes what is not
    // ASCII, so the comparison holds for plain ASCII texts without quotes or backslashes.
    return outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
for line in sys.stdin.read().splitlines():
    for a in ET.fromstring(line).iter('a'):
        runs = [a.text or ''] + [child.tail or '' for child in a]
        print(ascii(' '.join(run.strip(' \t\r\n') for run in runs if run.strip(' \t\r\n'))))
)"),
                    lines);
}

// Produces the same lines as the Python script, quotes included. Passing the previous hit back to
// SearchForTag moves on to the next `a`, and the hits must come in document order to match
// iter('a').
std::string textsOfA(const std::vector<std::string>& documents) {
    std::string texts;
    for (const std::string& document : documents) {
        const ClsXml xml = loaded(document);
        for (auto a = xml.SearchForTag(nullptr, "a"); a; a = xml.SearchForTag(a.get(), "a"))
            texts += "'" + std::string(a->get_Content()) + "'\n";
    }
    return texts;
}

TEST(XmlParser, JoinsTextAcrossCommentsAndInstructions) {
    const std::vector<std::string> documents = {
        "<r><a>&amp;#233;<!-- c -->z</a></r>",
        "<r><a>z<!-- c -->&amp;lt;</a></r>",
        "<r><a>&lt;<!-- c -->&gt;<!-- d -->&amp;</a></r>",
        "<r><a>x<!-- c --><![CDATA[<y>]]></a></r>",
        "<r><a><![CDATA[x]]><!-- c -->y</a></r>",
        "<r><a>x <!-- c --> y</a></r>",
        "<r><a>x<!-- c --> <!-- d -->y</a></r>",
        "<r><a> x <!-- c --> </a></r>",
        "<r><a> <!-- c --> x</a></r>",
        "<r><a>x<!-- c --> <b/> <!-- d -->y<!-- e --></a></r>",
        "<r><a>x <!-- c --><![CDATA[y]]></a><a><![CDATA[x]]> <!-- c --> y</a></r>",
        "<r><a>x<?pi y?>z</a><a>x <?pi?> <!-- c --> z </a></r>",
    };
    std::string lines;
    for (const std::string& document : documents)
        lines += document + "\n";
    const std::string expected = pythonTextsOfA(lines);
    // Guards against a comparison of two empty outputs. The text comes from the first document,
    // where "&amp;" decodes to "&" and the "#233;" behind it must not then be taken for a
    // character reference.
    ASSERT_THAT(expected, HasSubstr("'&#233;z'"));
    EXPECT_EQ(textsOfA(documents), expected);

    // The trees are written out and read again by both parsers. Reading with Python as well
    // catches a mistake that the writer and this parser would share, such as writing a literal
    // "&#233;" without escaping its "&".
    std::vector<std::string> rewritten;
    for (const std::string& document : documents)
        rewritten.push_back(compact(loaded(document)));
    EXPECT_EQ(textsOfA(rewritten), expected);
    std::string rewrittenLines;
    for (const std::string& document : rewritten)
        rewrittenLines += document + "\n";
    EXPECT_EQ(pythonTextsOfA(rewrittenLines), expected);
}

// Elements still open at the end are closed, a tag cut off by the end is dropped, and text outside
// the root disappears. An attribute without a value gets an empty one, and a value without a name
// is dropped. Both `x` attributes survive in the eighth case because replacing is switched off. An
// entity that is not predefined stays as text, so "&e;" is written as "&amp;e;".
TEST(XmlParser, RepairsMalformedMarkup) {
    const std::pair<const char*, const char*> cases[] = {
        {"junk</x><a><b></a>", "<a><b></b></a>"},
        {"<a>x</wrong>junk", "<a>xjunk</a>"},
        {"<a></a", "<a></a>"},
        {"<a>x<b", "<a>x</a>"},
        {"<?xml version='1.0'?><a/><b/>", R"(<?xml version="1.0" ?><a></a>)"},
        {"<a/><b>unfinished", "<a></a>"},
        {"<a<b><![if x]></ab>", "<ab></ab>"},
        {"<a x \"y\" = '\"1\"' x=\"&lt;\" =z / >", R"(<a x="" y="&quot;1&quot;" x="&lt;"></a>)"},
        {"<a x=1 y='2'><b u=http://h/p>t</b><c v=3/><d/></a>",
         R"(<a x="1" y="2"><b u="http://h/p">t</b><c v="3"></c><d></d></a>)"},
        {"<?XML\tversion='1.0' encoding=utf-8?><a/>", R"(<?xml version="1.0" encoding="utf-8" ?><a></a>)"},
        {"<?never ends><a/>", "<a></a>"},
        {"<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>", "<!DOCTYPE a [<!ENTITY e 'v'>]><a>&amp;e;</a>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(compact(loaded(text)), expected) << text;
    // The one element stands inside a comment and the last "<" begins nothing, so no root is
    // found.
    EXPECT_FALSE(parsed("no element <!-- <a/> --> <"));
}

/// Each element of the document as Python's parser reads it: its tag, attributes, text folded as a trimming load folds
/// it, and children.
std::string pythonTrees(const std::vector<std::string>& documents) {
    // The documents go in as arguments rather than lines, so they may contain line breaks but no
    // NUL. One line comes out for each. The repair "<r><d>a<br>b</br></d><i>x</i></r>" gives
    // "r()[d(a)[br(b)[]] i(x)[]]".
    return outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
def text(e):
    runs = [e.text or ''] + [child.tail or '' for child in e]
    return ' '.join(run.strip(' \t\r\n') for run in runs if run.strip(' \t\r\n'))
def shown(e):
    attributes = ''.join(f' {name}={value}' for name, value in e.attrib.items())
    return f"{e.tag}{attributes}({text(e)})[{' '.join(shown(child) for child in e)}]"
for document in sys.argv[1:]:
    print(shown(ET.fromstring(document)))
)",
                           documents));
}

// Must print exactly what `shown` in the Python script prints: attributes in document order, the
// folded text in parentheses, then the children in brackets with one blank between them. It
// recurses once per level, which suits only shallow trees.
std::string shown(const TreeNode& element) {
    std::string text(element.tag());
    for (int index = 0; index < element.getNumAttributes(); ++index) {
        StringBuffer name, value;
        EXPECT_TRUE(element.getAttributeName(index, name) && element.getAttributeValue(index, value));
        text.append(" ").append(name.view()).append("=").append(value.view());
    }
    text.append("(").append(element.content()).append(")[");
    for (int index = 0; index < element.getNumChildren(); ++index)
        text.append(index == 0 ? "" : " ").append(shown(*element.getChild(index)));
    return text + "]";
}

// Each broken document reads as Python reads its sound repair, written beside it.
TEST(XmlParser, ReadsBrokenMarkupAsItsSoundRepair) {
    // Pairs of std::string rather than of const char*, since one case holds NULs that its `s`
    // literal keeps. As an example of the end tag rules, in "<r><a><b>1</x><c><d>2</a>3</r>" the
    // "</x>" matches nothing and is skipped, then "</a>" closes d, c, b and a together, so "3"
    // becomes text of r.
    const std::pair<std::string, std::string> cases[] = {
        // A "<" that no name, "/", "!" or "?" follows is text.
        {"<r><t>1 < 2 & 3</t><i>x</i></r>", "<r><t>1 &lt; 2 &amp; 3</t><i>x</i></r>"},
        {"<r><t>a<3 <-> b<</t><t>x<</t></r>", "<r><t>a&lt;3 &lt;-&gt; b&lt;</t><t>x&lt;</t></r>"},
        {"<r><t>x <\xE2\x80\xA2 y <\xC3\xA9>z</\xC3\xA9></t></r>",
         "<r><t>x &lt;\xE2\x80\xA2 y <\xC3\xA9>z</\xC3\xA9></t></r>"},
        {"< r><r>x</r>", "<r>x</r>"},
        {"<r><t>1 <2> 3 <.AUTH>x</.AUTH> <$> <-->y</t><i/></r>",
         "<r><t>1 &lt;2&gt; 3 &lt;.AUTH&gt;x &lt;$&gt; &lt;--&gt;y</t><i/></r>"},
        // A NUL is left out.
        {"<r><t>a\0b</t><i\0 k='\0v'>x</i></r>"s, "<r><t>ab</t><i k='v'>x</i></r>"},
        // An end tag closes the nearest open element of its name and those inside it, and one that matches none is
        // passed over.
        {"<r><d>a<br>b</d><i>x</i></r>", "<r><d>a<br>b</br></d><i>x</i></r>"},
        {"<r><d><p>a<p>b<img src=x></d><i>y</i></r>", "<r><d><p>a<p>b<img src='x'/></p></p></d><i>y</i></r>"},
        {"<r><a><b><c>x</a ><i/></r>", "<r><a><b><c>x</c></b></a><i/></r>"},
        {"<r><d>a</b>c</A>d</d></r>", "<r><d>acd</d></r>"},
        {"</r><r><a>x</r>y", "<r><a>x</a></r>"},
        // After an end tag that matches none: one that names an element closed since, one that names an element
        // opened outside those opened since, and one whose name stands open twice.
        {"<r><a><b>x</c>y</b></a><a><q>z</b>w</a>v</r>", "<r><a><b>xy</b></a><a><q>zw</q></a>v</r>"},
        {"<r><a><b>1</x><c><d>2</a>3</r>", "<r><a><b>1<c><d>2</d></c></b></a>3</r>"},
        {"<r><a><a>1</x><b>2</a>3</a>4<a><i>5</a></r>", "<r><a><a>1<b>2</b></a>3</a>4<a><i>5</i></a></r>"},
        // Where no open element has the name, the innermost closes at its name in another case or without its prefix.
        {"<r><i><t>A</T><d>x</D ><l>y</l></i><i><t>B</x:t><l>z</l></i></r>",
         "<r><i><t>A</t><d>x</d><l>y</l></i><i><t>B</t><l>z</l></i></r>"},
        {"<r><d>a<br></D>b</d><i/></r>", "<r><d>a<br>b</br></d><i/></r>"},
        {"<r><i><t>A</t/><l>x</ l ><m>y</m\n></i></r>", "<r><i><t>A</t><l>x</l><m>y</m></i></r>"},
        // The document is its first root that holds an element, or else its first.
        {"<r><i>x</i></r>\n<br />\n<b>Warning</b>: in <b>x.php</b>", "<r><i>x</i></r>"},
        {"<r>1</r><r>2</r>", "<r>1</r>"},
        {"<r/>tail<?pi x?><!-- c --><s>", "<r/>"},
        // A root that holds no element, as the lines of a server's warning before a feed, gives way to one that does.
        {"<br />\n<b>Notice</b>: x in <b>y.php</b>\n<r><i>x</i></r><b>z</b><s><i/></s>", "<r><i>x</i></r>"},
        {"<b>cut</b><r><i>x</i>", "<r><i>x</i></r>"},
    };
    std::vector<std::string> sound;
    std::string ours;
    for (const auto& [broken, repaired] : cases) {
        // An ill-formed repair would make ElementTree raise and end the script, losing the lines
        // of all later cases. This check names the repair at fault instead.
        EXPECT_EQ(run({"xmllint", "--noout", "-"}, repaired).errors, "") << repaired;
        sound.push_back(repaired);
        // A missing root is recorded as "none", so it shows up as a difference in the final
        // comparison instead of a null dereference.
        const NodeRef root = parsed(broken);
        ours += (root ? shown(*root) : "none") + "\n";
    }
    EXPECT_EQ(ours, pythonTrees(sound));
}

// The ">" in "<!-->" belongs to the comment's text and does not close it. So
// "<r>x<!-->y<b-->z</r>" has the text "xz" and no child `b`, while "<!---->" is a complete, empty
// comment.
TEST(XmlParser, EndsACommentAtTheFirstArrowAfterItsOpening) {
    const std::vector<std::string> documents = {
        "<!-->a<b--><r><c/></r>",
        "<r><!--->a<b--><c/></r>",
        "<r>x<!-->y<b-->z</r>",
        "<r><!---->a<!-- <b> - -></b> -->c</r>",
        "<!DOCTYPE r [<!-->]><q>--><!--->]>-->]><r><c/></r>",
    };
    std::string ours;
    for (const std::string& document : documents) {
        EXPECT_EQ(run({"xmllint", "--noout", "-"}, document).errors, "") << document;
        const NodeRef root = parsed(document);
        ours.append(root->tag()).append(" [");
        for (int index = 0; index < root->getNumChildren(); ++index)
            ours.append(index == 0 ? "" : " ").append(root->getChild(index)->tag());
        ours.append("] '").append(root->content()).append("'\n");
    }
    // Reading only root.text is enough because no document here has text after a child of its
    // root. A new case that has some would need the tails as well.
    EXPECT_EQ(ours, outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
for document in sys.argv[1:]:
    root = ET.fromstring(document)
    print(f"{root.tag} [{' '.join(child.tag for child in root)}] '{root.text or ''}'")
)",
                                    documents)));
}

TEST(XmlParser, KeepsAnInternalSubsetWhole) {
    // Each subset has quotes, angle brackets or a lone apostrophe in a place where they are plain
    // data. Counting them as markup would end the subset too early or leave a quotation open. The
    // input is already in the form that compact() writes, so it must come back unchanged.
    for (const std::string subset :
         {"<!ENTITY e '->'>", "<!ENTITY e \"it's <\">", "<!-- it's 1 < 2 -->", "<?pi it's > ?>"}) {
        const std::string text = "<!DOCTYPE a [" + subset + "]><a><b></b></a>";
        EXPECT_EQ(compact(loaded(text)), text);
    }
    // A quotation that never closes must not swallow the document: a root is still found.
    EXPECT_TRUE(parsed("<!DOCTYPE a SYSTEM \"unclosed><a/>"));
}

TEST(XmlParser, ReadsDataExactlyWhenAsked) {
    // Exact reading keeps all white space, even the single blank in `b`, and decodes numeric
    // references. "&#0;" and "&#xD800;" stay as text, since NUL and a surrogate are not XML
    // characters, and nothing is decoded inside CDATA.
    const NodeRef root =
        TreeNode::parseExactly("<a> &#233;&#x1F36A; &amp;lt;<![CDATA[&#65;]]>&#0;&#xD800;\t<b> </b></a>");
    EXPECT_EQ(root->content(), " é🍪 &lt;&#65;&#0;&#xD800;\t");
    EXPECT_EQ(root->getFirstChild()->content(), " ");
    // Every "&" left in the text is escaped on writing, so an undecoded "&#0;" does not turn back
    // into a reference.
    EXPECT_EQ(compact(ClsXml(*root)), "<a> é🍪 &amp;lt;&amp;#65;&amp;#0;&amp;#xD800;\t<b> </b></a>");
}

TEST(XmlParser, LogsTheProblemsThatItNotices) {
    const std::pair<const char*, const char*> cases[] = {
        {"<a><!-- <b/>", "Unclosed comment"},
        {"<a><!DOCTYPE [<x>", "Failed to parse DTD"},
        {"<a><inner></inner <c/></a>", "Error in closing tag"},
        {"<a><inner></inner <c/></a>", "error_tag: inner"},
        {"<a><inner></inner                         <c/></a>", "Error in closing tag"}, // past a lane of bytes
    };
    // The load itself succeeds in each case. The problem is visible only in the log, under the
    // name of the method that was called.
    for (const auto& [text, message] : cases) {
        ClsXml xml;
        StringBuffer log;
        EXPECT_TRUE(xml.LoadXml(text));
        xml.GetTextLog(log);
        EXPECT_THAT(log.getString(), testing::AllOf(HasSubstr("LoadXml"), HasSubstr(message)));
    }

    // Empty input is different: no tree results, and the reason goes to the logger passed in.
    Logger logger;
    DataBuffer nothing;
    StringBuffer log;
    EXPECT_FALSE(TreeNode::parseXmlData(nothing, nullptr, logger, true));
    logger.getText(log);
    EXPECT_THAT(log.getString(), HasSubstr("Failed to convert XML data to utf-8 internal representation"));
}

// A byte order mark wins over the declaration, as the third case shows. A declaration counts only
// as markup, not inside a comment or CDATA. One that names UTF-16 or UTF-32 contradicts the single
// bytes it is written in and is passed over, and an unknown name leaves the text read as UTF-8.
// Inputs are std::string because the UTF-16 ones contain NULs.
TEST(XmlParser, FindsTheEncoding) {
    const std::pair<std::string, const char*> cases[] = {
        {"\xFF\xFE<\0a\0>\0\xE9\0"s, "é"},
        {"\xFE\xFF\0<\0a\0>\0\xE9"s, "é"},
        {"\xEF\xBB\xBF<?xml encoding='iso-8859-1'?><a>é", "é"},
        {"<!-- <b> --><?XML\nENCODING = \"ISO-8859-1\"?><a>\xE9", "é"},
        {"<?xml encoding='koi8-r' standalone=\"yes\"?><a>\xD6", "ж"},
        {"<a>é<![CDATA[<?xml encoding='koi8-r'?>]]>", "é<?xml encoding='koi8-r'?>"},
        {"<!-- <?xml encoding='koi8-r'?> --><a>é", "é"},
        {"<!--> <?xml encoding='koi8-r'?> --><a>é", "é"},
        {"<?xml encoding='utf-16'?><a>é", "é"},
        {"<?xml encoding='utf-32'?><a>é", "é"},
        {"<?xml encoding='gb18030'?><a>\xD6\xD0\x81\x35\xF4\x37", "中ḿ"},
        {"<?xml encoding='no-such'?><a>é", "é"},
        {"<?xml encoding='x-iscii-de'?><a>plain", "plain"},
    };
    for (const auto& [bytes, content] : cases) {
        LogNull log;
        DataBuffer data(bytes);
        const NodeRef root = TreeNode::parseXmlData(data, nullptr, log, true);
        ASSERT_TRUE(root) << bytes;
        EXPECT_EQ(root->content(), content) << bytes;
    }
}

// A repeated attribute loses its earlier entry and goes to the end. After x=1, y=2 the second x
// leaves y=2, x=3, then z=4 follows, and AddAttribute removes y=2 and appends y=5, giving x, z, y.
TEST(XmlParser, KeepsTheLastOfRepeatedAttributesWhenAsked) {
    AttributeSet::setReplaceExisting(true);
    ClsXml xml = loaded("<a x='1' y='2' x='3' z='4'/>");
    xml.AddAttribute("y", "5");
    // Left on, the switch would change later tests, for example the malformed case that expects
    // both `x` attributes to be kept.
    AttributeSet::setReplaceExisting(false);
    EXPECT_EQ(compact(xml), R"(<a x="3" z="4" y="5"></a>)");
}

TEST(XmlParser, ReportsProgressAtClosingTags) {
    struct Recorder : ProgressEvent {
        void percentDone(std::uint32_t percent, bool& /*abort*/) override { percents.push_back(percent); }
        std::vector<std::uint32_t> percents;
    } recorder;
    ProgressMonitor progress(&recorder, 0);
    EXPECT_TRUE(TreeNode::parseXmlBytes(asBytes("<a><b>123</b>456</a>"), &progress, true));
    // The document has 20 bytes. Progress is reported just past the "<" of each end tag, at byte
    // 10 for "</b>" (50) and at byte 17 for "</a>" (85), and once more at the end.
    EXPECT_THAT(recorder.percents, testing::ElementsAre(50, 85, 100));
}

// A step that recursed once per level could exhaust the stack at this depth. The nested call
// covers all three steps, since the loaded document is freed when the statement that writes it
// ends.
TEST(XmlParser, LoadsWritesAndFreesAMillionNestedElements) {
    constexpr std::size_t kDepth = 1'000'000;
    const std::string text = written(loaded(repeated("<a>", kDepth)));
    // EXPECT_TRUE on a comparison keeps a failure from printing two strings of many megabytes, as
    // EXPECT_EQ would.
    EXPECT_TRUE(text == repeated("\r\n<a>", kDepth) + repeated("</a>\r\n", kDepth));
}

// In quadratic time each of these would take minutes.
TEST(XmlParser, GetsThroughHostileRepetition) {
    constexpr std::size_t kTimes = 50'000;
    const std::string padding(100, '?');
    // No instruction here ever closes, because a blank separates the last "?" from ">". The text
    // is about 5.2 million bytes, so searching to its end anew from each of the 50,000 openings
    // would read some 130 billion bytes.
    EXPECT_TRUE(parsed(repeated("<?" + padding + " >", kTimes) + "<a/>"));
    EXPECT_TRUE(parsed("<a>" + repeated("<!" + padding, kTimes)));
    // No root here holds an element, so the parser has to look past every one of them before it
    // settles on the first.
    EXPECT_TRUE(parsed(repeated("<?" + padding + "?><a/>", kTimes)));
    EXPECT_TRUE(parsed(repeated("<a> ", kTimes) + repeated("x</a>", kTimes)));

    std::string attributes;
    for (std::size_t i = 0; i < kTimes; ++i)
        attributes += " n" + std::to_string(i);
    // With replacing on, each of the 50,000 names in the second half must find and displace its
    // earlier entry. The count then comes to 50,000 rather than 100,000.
    AttributeSet::setReplaceExisting(true);
    EXPECT_EQ(parsed("<a" + attributes + attributes + ">")->attributes().size(), kTimes);
    AttributeSet::setReplaceExisting(false);
}

// The parser reads many bytes at a time, so each name, indentation and reference here starts one byte further on.
// Large enough to be held and kept in place when loaded as a file.
TEST(XmlParser, ReadsNamesTextAndReferencesWhereverTheyFall) {
    constexpr std::string_view kEntities[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
    constexpr std::size_t kShifts = 40;
    std::string document = "<r>";
    for (std::size_t round = 0; round < 20; ++round) {
        for (std::size_t shift = 0; shift < kShifts; ++shift) {
            const std::string name = "n" + std::string(shift, 'a');
            // Adding the round moves the choice on by one each time, so within five rounds every
            // shift has met all five entities.
            const std::string_view entity = kEntities[(shift + round) % std::size(kEntities)];
            document += "\n" + std::string(shift, ' ') + "<" + name + " k=\"" + std::string(shift, 'v') +
                        std::string(entity) + "\">" + std::string(shift, 'x') + std::string(entity) + "y" +
                        std::string(round, 'z') + std::string(entity) + "</" + name + ">";
        }
    }
    document += "\n</r>";
    ASSERT_GE(document.size(), 32U * 1024);

    // Trimming cannot cause a difference here, since each text starts with "x" or a reference and
    // ends with a reference. The first element gives the line "n < <y<".
    const std::string expected = outputOf(python("import sys, xml.etree.ElementTree as ET\n"
                                                 "for element in ET.fromstring(sys.stdin.buffer.read()):\n"
                                                 "    print(element.tag, element.get('k'), element.text)\n"),
                                          document);
    LogNull log;
    DataBuffer file(document);
    // The same document goes through both ways in, as plain bytes and as a DataBuffer handed to
    // XmlParser, and both must match Python.
    for (const NodeRef& root : {parsed(document), XmlParser(file, log, nullptr, TextMode::Trimmed).parse()}) {
        ASSERT_TRUE(root);
        std::string ours;
        for (int index = 0; index < root->getNumChildren(); ++index) {
            const TreeNode& child = *root->getChild(index);
            ours.append(child.tag()).append(" ").append(child.attributeValue("k")).append(" ");
            ours.append(child.content()).append("\n");
        }
        EXPECT_EQ(ours, expected);
    }
}

TEST(XmlParser, HoldsAFeedInAtMostThreeTimesItsSize) {
    const std::string feed = sampleFeed(2000);
    // Taken after the feed is built, so that its own text does not count. `xml` must still be
    // alive at the second reading.
    const std::size_t before = heapBytesInUse();
    const ClsXml xml = loaded(feed);
    const std::size_t used = heapBytesInUse() - before;
    EXPECT_EQ(xml.FirstChild()->NumChildrenHavingTag("item"), 2000);
    // A tree kept outside the heap, as the blocks of a very large document are, would measure as
    // almost nothing and pass the upper limit unnoticed. The lower limit rules that out.
    EXPECT_GT(used, feed.size() / 2) << "the measurement does not work";
    EXPECT_LE(used, 3 * feed.size());
}

/// Each parsed element knows its parent, document and place, which later edits, look-ups and moves rely on.
TEST(XmlParser, GivesEachElementWhatLaterEditsRelyOn) {
    constexpr int kItems = 40; // more than a plain scan serves, and enough text to be built in blocks
    const NodeRef root = parsed(sampleFeed(kItems));
    ASSERT_TRUE(root);
    TreeNode* channel = root->getFirstChild();
    ASSERT_TRUE(channel);
    // Identifies an item by the number after the last "/" of its link, and a null item as "none".
    // That word has no "/", so rfind returns npos, adding one wraps to 0, and the whole word is
    // returned. An item without a `link` child would be a null dereference.
    const auto itemNumber = [](const TreeNode* item) {
        const std::string_view link = item ? item->findChild("link")->content() : "none";
        return std::string(link.substr(link.rfind('/') + 1));
    };
    for (int n = 0; n < kItems; ++n) {
        const TreeNode* item = channel->getNthChildWithTag(n, "item");
        ASSERT_TRUE(item) << n;
        EXPECT_EQ(item->getParent(), channel);
        EXPECT_EQ(&item->getTreeInfo(), &root->getTreeInfo());
        EXPECT_EQ(itemNumber(item), std::to_string(n));
        // The last item has no next sibling, so the items are the channel's final children. The
        // insertion further down relies on this.
        EXPECT_EQ(itemNumber(item->getNextSibling()), n + 1 < kItems ? std::to_string(n + 1) : "none");
    }

    TreeNode* tenth = channel->getNthChildWithTag(10, "item");
    // `removed` holds the element while it has no parent. Item 9 must now lead to 11, and a
    // look-up by number must not answer from the places found in the loop above.
    const NodeRef removed = tenth->removeFromTree();
    EXPECT_EQ(removed.get(), tenth);
    EXPECT_EQ(tenth->getParent(), nullptr);
    EXPECT_EQ(itemNumber(channel->getNthChildWithTag(9, "item")->getNextSibling()), "11");
    EXPECT_EQ(itemNumber(channel->getNthChildWithTag(10, "item")), "11");
    EXPECT_EQ(channel->numChildrenWithTag("item"), kItems - 1);

    // Inserts before the last child, item 39. The order becomes 0 to 9, 11 to 38, 10, 39, which
    // puts item 10 at index 38, or kItems - 2, and it must belong to the root's document again.
    EXPECT_TRUE(channel->insertChildAt(channel->getNumChildren() - 1, *tenth));
    EXPECT_EQ(&tenth->getTreeInfo(), &root->getTreeInfo());
    EXPECT_EQ(itemNumber(channel->getNthChildWithTag(kItems - 2, "item")), "10");
    EXPECT_EQ(itemNumber(tenth->getNextSibling()), std::to_string(kItems - 1));
}

} // namespace
} // namespace Zandrel
