/*
 * Turns the tree that the parser builds into one line of text and compares it with a literal or
 * with what html5lib builds from the same page; entities are also checked against Python's own
 * table. Literal cases go through expectTrees, while the browser comparisons join one outline per
 * page with newlines, as the Python script prints them. The static helpers for tags, entities and
 * white space are called directly. Python with html5lib must be installed.
 */
#include "xml/html/HtmlParse.h"

#include "base/StringBuffer.h"
#include "charset/CodePages.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "xml/TreeNode.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using html::TagKind;
using Cases = std::initializer_list<std::pair<const char*, const char*>>;

/// An element reads `tag@name=value:content(children)`, a text element just `'content'`, and CDATA has a `!` after it.
std::string outlineOfChildren(const TreeNode& parent) {
    std::string outline;
    for (const auto& node : parent.children()) {
        const std::string content(node->content());
        outline += outline.empty() ? "" : " ";
        outline += node->tag() == "text" ? "'" + content + "'" : node->getTag();
        for (const Attribute& attribute : node->attributes())
            outline += "@" + attribute.name + "=" + attribute.value;
        // A text node's content already stands between its quotes, so only other nodes, such as a
        // script, a comment or a doctype, give theirs after a colon.
        outline += node->tag() != "text" && node->hasContent() ? ":" + content : "";
        outline += node->getCdata() ? "!" : "";
        // Recurses once for each level of nesting, so it suits small pages; the page of 100,000
        // levels is checked through toXml instead.
        outline += node->children().empty() ? "" : "(" + outlineOfChildren(*node) + ")";
    }
    return outline;
}

// One const parser serves the whole table, and a failed case is reported with its page while the
// rest still run.
void expectTrees(Cases cases, const HtmlParse& parser = {}, int codePage = codepage::kUtf8) {
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(outlineOfChildren(*parser.htmlToTree(page, codePage)), expected) << page;
}

// Text before the first tag is left out, as `lost` shows, though a page without tags keeps its
// text. Dropping `<b>` joins the texts with a blank: `a `, `b` and `c` give `a  b c`.
TEST(HtmlParse, CutsAPageIntoElementsAndText) {
    expectTrees({
        {"", "''"},
        {"caf&eacute;", "'café'"},
        {"lost<P> a <b>b</b>c</P>d<i x='>", "p('a  b c') 'd'"},
        {"<IMG SRC=a x=1 x=2>b<span>c</span><my-tag/>", "img@SRC=a@x=1 'b' span 'c' my-tag"},
        {"<div hidden />a<input checked _a='&amp;' />", "div@hidden= 'a' input@checked=@_a=&"},
        {"<?xml version='1.0'?><pre>&eacute;</pre>&eacute;", "pre('é'!) 'é'"},
        {"<script>a<b</p></SCRIPT>c", "script('a<b</p>'!) 'c'"},
        {"<script> <!-- a --></script><script/>b", "script:<!-- a -->! script 'b'"},
        {"<script>a<b", "script('a<b'!)"},
    });
    // A tag with 102 attributes is dropped whole and only its text stays. The temporary string
    // lives until the full expression ends, so the pointer in the case is valid throughout the
    // call.
    expectTrees({{("<div" + test::repeated(" a=1", 102) + ">x").c_str(), "'x'"}});
}

// A comment without `-->` ends at its first `>`, which it keeps, so the `<p>` after `<!-- a>`
// survives; one without even that is dropped. A `&` inside makes the comment CDATA.
TEST(HtmlParse, KeepsCommentsFromSwallowingThePage) {
    expectTrees({
        {"<!doctype html><!-- a>b --><!--a&b--><!-->", "doctype:html comment:a>b comment:a&b! comment"},
        {"<![endif]><p>a<!-- b -->", "comment:[endif]> p('a' comment:b)"},
        {"<!-- a><p>b<!-- c", "comment:a> p('b')"},
    });
}

/// The body of each page as a parser of HTML5 builds it, outlined as above: text without the white space round it, and
/// only the attributes whose names XML takes, which are all that the tree can hold.
std::string browserOutlines(const std::vector<std::string>& pages) {
    // Pages travel as arguments, so they must hold no NUL, and each gives one printed line.
    // Without namespaces html5lib names its elements plainly, `p` or `div`, which lets them match
    // the parser's tags.
    return test::outputOf(test::python(R"(
import html5lib, re, sys
xml_name = re.compile(r'[A-Za-z_:][-A-Za-z0-9._:]*$')
def text(run):
    return [f"'{run.strip()}'"] if run and run.strip() else []
def outline(parent):
    parts = text(parent.text)
    for child in parent:
        if isinstance(child.tag, str):
            part = child.tag + ''.join(f'@{n}={v}' for n, v in child.attrib.items() if xml_name.match(n))
            inner = outline(child)
            parts.append(part + (f'({inner})' if inner else ''))
        else:
            parts.append('comment' + (f':{child.text.strip()}' if child.text.strip() else ''))
        parts += text(child.tail)
    return ' '.join(parts)
for page in sys.argv[1:]:
    print(outline(html5lib.parse(page, namespaceHTMLElements=False).find('body')))
)",
                                       pages));
}

// Text after each broken tag shows whether the tag swallowed too much. In `<p a="x"<p>` the second
// `<p` is an attribute name that XML refuses, which leaves `p@a=x('hello') p('world')`. The pages
// use no formatting tags, since the parser drops those by default and html5lib keeps them.
TEST(HtmlParse, LosesNoMoreThanAMalformedTag) {
    const std::vector<std::string> pages = {
        R"(<p a="x"<!--">hello</p><p>world</p>)",
        R"(<p a='x'<!--'>hello</p><p>world</p>)",
        R"(<p a="x"<p>hello</p><p>world</p>)",
        R"(<p a="1"b="2">hello</p><p>world</p>)",
        R"(<p title="a"b"c">hello</p><p>world</p>)",
        R"(<p title='it's'>hello</p><p>world's</p>)",
        R"(<p class=x"y>hello</p><p>world"</p>)",
        R"(<p title=a'b c=d>hello</p><p>world'</p>)",
        R"(<p ="x>hello</p><p>world</p>)",
        R"(<p a="x""b>hello</p><p>world"</p>)",
        R"(<p x"y=">b">hello</p><p>world</p>)",
        R"(<p/id="a>b">hello</p><p>world</p>)",
        R"(<p a / ="x>hello</p><p>world</p>)",
        R"(<p a=/"x>hello</p><p>world"</p>)",
        R"(<div a="x"<!--">hello</div><!-->world<!--->!)",
        R"(<p a=1 b="2>hello</p><p>world</p>)",
        R"(<p / "">hello</p><p>world</p>)",
        R"(<div a=1 / 'x'>hello</div><p/ a<b>world</p>)",
    };
    std::string ours;
    for (const std::string& page : pages)
        ours += outlineOfChildren(*HtmlParse().htmlToTree(page.c_str(), codepage::kUtf8)) + "\n";
    EXPECT_EQ(ours, browserOutlines(pages));
}

TEST(HtmlParse, ReadsMarkupWhereBrowsersFindIt) {
    const std::vector<std::string> pages = {
        // A `<` opens markup only before a letter, `/`, `!` or `?`.
        "<p>if a < b and c > d then done</p>",
        "<p>< p>z</p><p>x <3 y, a <= b</p><p>q<",
        "<div>a</ x>b</3>c</div><p>d</",
        // A comment ends at a `--!>` too, but not at one that overlaps its `<!--`.
        "<p>a<!-- c --!><p>b</p><!-- d -->e",
        "<p><!--!>c-->d</p><p><!---!>e--!>f</p><p><!---->g</p>",
        // Of a repeated attribute, in any case, the first counts.
        "<p id=a class=b ID=c class=d>y</p><img alt=1 alt alt=2>",
    };
    std::string ours;
    for (const std::string& page : pages)
        ours += outlineOfChildren(*HtmlParse().htmlToTree(page, codepage::kUtf8)) + "\n";
    EXPECT_EQ(ours, browserOutlines(pages));
}

// The expected trees are literals because they differ from a browser's: a cell straight under
// `table` gets a `tr` here, but no `tbody`.
TEST(HtmlParse, ClosesWhatAuthorsLeaveOpen) {
    expectTrees({
        {"<p>a<p>b", "p('a') p('b')"},
        {"<ul><li>a<li>b</ul>c", "ul(li('a') li('b')) 'c'"},
        {"<select><option>a<option>b</select>c", "select(option('a') option('b')) 'c'"},
        {"<table><td>a<td>b", "table(tr(td('a') td('b')))"},
        {"<table><tr><tr></tr></table>a", "table(tr tr) 'a'"},
        {"<div><form><label></form>a</label></div>b", "div(form(label 'a')) 'b'"},
        {"<div><nobr>a</p>b", "div(nobr 'a') 'b'"},
        // Each is closed once only.
        {"<body><p>a<div>b</div><div>c</div>", "body(p('a') div('b') div('c'))"},
        {"<body><dl><dt>a<dd>b<dt>c</dl>d", "body(dl(dt('a') dd('b') dt('c')) 'd')"},
        {"<body><ul><li>a</ul><ul><li>b</ul>", "body(ul(li('a')) ul(li('b')))"},
        // Stray end tags
        {"</p></p><div></table></body>a</h1>b", "div('a') 'b'"},
    });
}

TEST(HtmlParse, DropsTheTagsThatItIsToldTo) {
    HtmlParse parser;
    parser.undropTextFormattingTags();
    // The name is trimmed and its case ignored, so this drops `div`. The calls for `html` and `x`
    // have no effect: both remain in the first outline.
    parser.dropTag(" DIV ");
    parser.dropTag("html");
    parser.dropTag("x");
    expectTrees({{"<html><div><b>a</b><br><x>", "html(b('a') br x)"}}, parser);
    // The parser keeps its settings between runs, so the first outline must be checked before
    // these calls. Dropping custom tags is what removes `x`.
    parser.undropTag("div");
    parser.dropTextFormattingTags();
    parser.setDropCustomTags();
    expectTrees({{"<html><div><b>a</b><br><x>", "html(div('a'))"}}, parser);
}

TEST(HtmlParse, DecodesEntitiesIntoTheCodePage) {
    // Without its `;` an entity stays as written and is no reference. A numeric reference stays
    // too, but makes the text CDATA, and `&Aelig;` is decoded despite its unusual case.
    expectTrees({{"&euro;&amp;&hellip;&eacute &", "'€&&hellip;&eacute &'"}, {"&#233;&Aelig;&lt;", "'&#233;Æ<'!"}});
    expectTrees({{"&euro;", "'\x80'"}}, {}, codepage::kLatin1);
    expectTrees({{"&copy;&eacute;", "'\xA9&eacute;'!"}}, {}, 1251);

    HtmlParse parser;
    std::uint32_t mode = 0;
    // The order is that of the modes 0, 1 and 2: a blank, a numeric reference, nothing.
    for (const char* expected : {"'a b'", "'a&#160;b'!", "'ab'"}) {
        parser.setNbspMode(mode++);
        expectTrees({{"a&nbsp;b", expected}}, parser);
    }
}

TEST(HtmlParse, AgreesWithPythonOnTheEntitiesThatItDecodes) {
    const std::string pairs = test::outputOf(test::python(R"(
import html.entities, sys
for name, code in html.entities.name2codepoint.items():
    sys.stdout.buffer.write(f'&{name};\t{chr(code)}\n'.encode()))"));
    int decoded = 0;
    // Each line must end in a newline: without one, find gives npos, adding 1 wraps to 0, and the
    // loop never ends.
    for (std::string_view rest = pairs; !rest.empty(); rest.remove_prefix(rest.find('\n') + 1)) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        const std::string_view entity = line.substr(0, line.find('\t'));
        StringBuffer text(entity);
        bool referencesRemain = false;
        HtmlParse::decodeEntities(text, codepage::kUtf8, referencesRemain);
        if (text.view() == entity)
            continue;
        ++decoded;
        // Entities such as `&nbsp;` and `&thinsp;` become a plain blank here, not the character
        // that Python lists.
        EXPECT_EQ(text.view(), entity.ends_with("sp;") ? " " : line.substr(entity.size() + 1)) << entity;
    }
    // Unknown entities are skipped above, so a decoder that did nothing would pass without this
    // count.
    EXPECT_GT(decoded, 100);
}

TEST(HtmlParse, KnowsTagsByTheStartOfTheirNames) {
    const struct {
        const char* tag;
        TagKind kind;
        const char* name;
        const char* type;
    } cases[] = {
        {"<A HREF>", TagKind::Start, "a", "a"},
        {"</Header>", TagKind::End, "header", "head"},
        {"<basefont/>", TagKind::Empty, "basefont", "basefont"},
        {"<frameset>", TagKind::Start, "frameset", "frame"},
        {"<wbr>", TagKind::Start, "wbr", "wbr"},
        {"<abbr>", TagKind::Start, "abbr", "custom"},
        {"<tbody>", TagKind::Start, "tbody", "custom"},
        {"<a", TagKind::Start, "", "error"},
    };
    StringBuffer name;
    StringBuffer type;
    // The buffers are reused, so the unfinished `<a` at the end also shows that an old name is
    // cleared.
    for (const auto& each : cases) {
        StringBuffer tag(each.tag);
        TagKind kind{};
        HtmlParse::getTagName(HtmlParse::getTagId(tag, kind, name), type);
        EXPECT_EQ(std::tuple(kind, name.view(), type.view()), std::tuple(each.kind, each.name, each.type)) << each.tag;
    }
    HtmlParse::getTagName(11, type);
    EXPECT_EQ(type.view(), "[11]");
}

TEST(HtmlParse, CapturesTagsAndCollapsesWhitespace) {
    StringBuffer text;
    EXPECT_STREQ(HtmlParse::captureTag(R"(<a b=">"">c)", text, false), "c");
    EXPECT_EQ(text.view(), R"(<a b=">"">)");
    // With true the tag ends at a `>` even inside an open quote; with false the quote hides it,
    // and null means that no end was found.
    EXPECT_STREQ(HtmlParse::captureTag("<a b='>c", text, true), "c");
    EXPECT_EQ(HtmlParse::captureTag("<a b='>c", text, false), nullptr);
    // This quote follows no `=`, so it opens no value and hides nothing.
    EXPECT_STREQ(HtmlParse::captureTag("<a '>c'>d", text, false), "c'>d");

    text.setString(" \r\na\t b\n");
    HtmlParse::collapseWhitespace(text);
    EXPECT_EQ(text.view(), "a b ");
}

// Building, writing and freeing must each cope with this depth; a call per level could exhaust the
// stack.
TEST(HtmlParse, BuildsWritesAndFreesADeepPage) {
    constexpr std::size_t kDepth = 100'000;
    const NodeRef root = HtmlParse().htmlToTree(test::repeated("<div>", kDepth).c_str(), codepage::kUtf8);
    StringBuffer xml;
    root->toXml(xml);
    EXPECT_TRUE(xml.view().ends_with(test::repeated("</div>\r\n", kDepth) + "</root>\r\n"));
}

} // namespace
} // namespace Zandrel
