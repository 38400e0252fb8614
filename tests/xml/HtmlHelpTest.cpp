/*
 * Tests the reading and repair of HTML text: tags and attributes, the charset a page declares, its
 * conversion from bytes, and the links and marked regions in it. Simple edits go through tables of
 * input and expected text. For charsets the expected answers come from Python parsers, which get
 * the same pages as the code here and print one line for each, so the pages and the results must
 * stay in the same order. The Html tests set a page once and call methods that collect from it or
 * change it.
 */
#include "xml/html/HtmlHelp.h"

#include "base/HashMap.h"
#include "base/Logger.h"
#include "foundation/XString.h"
#include "support/BrowserReading.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "support/WrittenPages.h"
#include "xml/html/ClsHtmlToXml.h"
#include "xml/html/Html.h"

#include <gmock/gmock.h>

#include <sstream>

namespace Zandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Cases = std::initializer_list<std::pair<const char*, const char*>>;

Html pageOf(const char* text) {
    Html page;
    page.setHtml(StringBuffer(text));
    return page;
}

// The page is taken by value, so collect may be a member function that changes it, and the
// caller's page stays as it was.
template <typename Collect>
std::vector<std::string> collected(Html page, Collect collect) {
    ExtPtrArray<StringBuffer> found;
    std::invoke(collect, page, found);
    std::vector<std::string> texts;
    for (const auto& text : found)
        texts.emplace_back(text->view());
    return texts;
}

void expectEdits(void (*edit)(StringBuffer&), Cases cases) {
    for (const auto& [input, expected] : cases) {
        StringBuffer text(input);
        edit(text);
        EXPECT_EQ(text.view(), expected) << input;
    }
}

TEST(HtmlHelp, CleansTags) {
    // The input is detached from the buffer first, because cleanTag writes its result into that
    // same buffer. A value that holds a double quote comes out in single quotes, and a closing
    // bracket inside quotes does not end the tag.
    expectEdits([](StringBuffer& tag) { HtmlHelp::cleanTag(tag.detachBuffer(), tag); },
                {
                    {"no tag", ""},
                    {"x< p >", "<p>"},
                    {"<br/>", "<br/>"},
                    {"<td width = 5 nowrap>", R"(<td width="5" nowrap>)"},
                    {R"(<a b=x"y c='1 > 2'>)", R"(<a b='x"y' c='1 > 2'>)"},
                    {"<a\r\nb=\"1\r\n2\">", R"(<a b="1 2">)"},
                    {R"(<a href=\"x\">)", R"(<a href="x">)"},
                    {R"(<a b="1"" c="2)", R"(<a b="1" c="2">)"},
                    {R"(<a b'c=1 "d" e=2 f<g>)", R"(<a e="2">)"},
                    {"<input checked />", "<input checked />"},
                    {"<a x _y=1 z", R"(<a x _y="1" z>)"},
                });
}

TEST(HtmlHelp, GivesUpOnATagWithTooManyValuesAndLogsWhy) {
    StringBuffer out;
    HtmlHelp::cleanTag("<a" + test::repeated(" b=1", 101) + ">", out);
    EXPECT_EQ(out.lastChar(), '>');

    Logger log;
    // 101 values still pass. With 102 the output stops after the 101st, without a closing bracket,
    // and the log names the step that gave up.
    HtmlHelp::cleanTag("<a" + test::repeated(" b=1", 102) + ">", out, &log);
    EXPECT_EQ(out.view(), "<a" + test::repeated(" b=\"1\"", 101));
    log.getText(out);
    EXPECT_THAT(out.getString(), testing::AllOf(HasSubstr("cleaning_tag"), HasSubstr("clean_tag_5")));
}

TEST(HtmlHelp, ReadsAttributes) {
    const char* tag = R"(<a data-src="1" SRC=' a\b ' alt="open>)";
    StringBuffer value;
    // This lookup also accepts a name that ends in src, so data-src answers first with 1. The
    // spaced variant needs a blank before the name and reaches SRC, whose value is trimmed and
    // gets its backslash turned into a slash.
    HtmlHelp::getTagAttribute(tag, "src", value);
    EXPECT_EQ(value.view(), "1");
    HtmlHelp::getSpacedTagAttribute(tag, "src", value);
    EXPECT_EQ(value.view(), "a/b");
    HtmlHelp::getTagAttribute(tag, "alt", value);
    EXPECT_EQ(value.view(), "");
}

TEST(HtmlHelp, FindsTheDeclaredCharset) {
    // The first page hides a closing bracket in quotes. In the second, a Content-Type tag without
    // content is passed over, and the charset ends at the semicolon. The last declares none, and
    // the output must keep its old value.
    const Cases cases = {
        {R"(<meta name=a content="b>"><META HTTP-EQUIV=Content-Type CONTENT="text/html; Charset=Big5">)", "Big5"},
        {"<meta http-equiv=content-type><meta content='charset=koi8-r;x y' http-equiv=content-type />", "koi8-r"},
        {"<meta http-equiv=content-type content=text/html charset=gbk>", "gbk"},
        {"<meta name=description content=about>", "as it was"},
    };
    for (const auto& [page, expected] : cases) {
        StringBuffer charset("as it was");
        HtmlHelp::getMetaCharsetFromText(page, charset);
        EXPECT_EQ(charset.view(), expected) << page;
    }
}

TEST(HtmlHelp, FindsTheCharsetThatABrowserFinds) {
    // Python's parser takes the attributes apart, and the HTML standard's prescan reads a Content-Type's charset.
    // The Content-Type goes first where a page has both forms.
    constexpr const char* kPrescan = R"(
import html.parser, re, sys
class Metas(html.parser.HTMLParser):
    metas = []
    def handle_starttag(self, tag, attributes):
        if tag == 'meta':
            self.metas.append({name: value or '' for name, value in attributes})
def named_by(content):
    for found in re.finditer('charset', content, re.IGNORECASE):
        rest = content[found.end():].lstrip(' \t\n\f\r')
        if not rest.startswith('='):
            continue
        rest = rest[1:].lstrip(' \t\n\f\r')
        if rest[:1] in ('"', "'"):
            return rest[1:rest.find(rest[0], 1)] if rest.find(rest[0], 1) > 0 else ''
        return re.split('[ \t\n\f\r;]', rest)[0]
    return ''
for page in sys.argv[1:]:
    parser = Metas()
    parser.metas = []
    parser.feed(page)
    typed = [named_by(meta.get('content', '')) for meta in parser.metas
             if meta.get('http-equiv', '').lower() == 'content-type']
    print(next(filter(None, typed), '') or next((meta['charset'] for meta in parser.metas if meta.get('charset')), ''))
)";
    const std::vector<std::string> pages = {
        R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>x</title>)",
        "<meta charset=utf-8>",
        "<META CHARSET='koi8-r' />",
        R"(<meta http-equiv="Content-Type" content='text/html; charset="utf-8"'>)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset=&quot;utf-8&quot;">)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset= utf-8">)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset =windows-1251">)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset='iso-8859-2' ">)",
        R"(<meta charset="koi8-r"><meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)",
        R"(<meta http-equiv="Content-Type" content="text/html"><meta charset="iso-8859-5">)",
        R"(<meta name="description" content="about"><p>no charset)",
    };
    std::string found;
    for (const std::string& page : pages) {
        // The buffer is new for each page, since a page without a charset leaves it unchanged and
        // would otherwise repeat the previous answer.
        StringBuffer charset;
        HtmlHelp::getMetaCharsetFromText(page.c_str(), charset);
        found.append(charset.view()).append("\n");
    }
    // A page without a charset gives an empty line on both sides, so the later answers stay
    // aligned.
    EXPECT_EQ(found, test::outputOf(test::python(kPrescan, pages)));
}

TEST(HtmlHelp, PassesOverCommentsAsABrowserDoes) {
    // A parser of HTML5 shows which meta tags stand outside comments; a Content-Type goes first, as above.
    constexpr const char* kBrowser = R"(
import html5lib, sys
from html5lib._inputstream import ContentAttrParser, EncodingBytes
def named_by(content):
    return (ContentAttrParser(EncodingBytes(content.encode())).parse() or b'').decode()
for page in sys.argv[1:]:
    metas = list(html5lib.parse(page, namespaceHTMLElements=False).iter('meta'))
    typed = [named_by(meta.get('content', '')) for meta in metas if meta.get('http-equiv', '').lower() == 'content-type']
    print(next(filter(None, typed), '') or next((meta.get('charset') for meta in metas if meta.get('charset')), ''))
)";
    // In the third and fourth pages the comment closes at its own opening, so koi8-r counts. In
    // the fifth it is never closed, so the meta tag belongs to it and the answer is empty.
    const std::vector<std::string> pages = {
        R"(<!--<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">--><meta charset="utf-8">)",
        R"(<!-- <meta charset="shift_jis"> --><meta charset="utf-8">)",
        "<!--><meta charset=koi8-r>",
        "<!---><meta charset=koi8-r>",
        "<!-- <meta charset=koi8-r>",
        "<!-- a --><!-- b <meta charset=big5> --><META CHARSET=koi8-r>",
        "<meta charset=koi8-r><!-- <meta http-equiv=content-type content='text/html; charset=utf-8'> -->",
        "<!-- -- <meta charset=big5> - -> --><meta charset=koi8-r>",
        "<p>a <!-- <meta charset=big5> -- > <meta charset=utf-8> --> b<meta charset=koi8-r>",
        "<p title='-->'><meta charset=koi8-r>",
        "<p title=\"<!--\"><meta charset=koi8-r>",
        "<p title='<!--'><!-- <meta charset=big5> --><meta charset=koi8-r>",
        // A stray quote opens no value, and a value is read whole.
        "< <a title=don't><!-- <meta charset=big5> --><meta charset=koi8-r>",
        "<img alt=\"a\"b\"><!-- <meta charset=big5> --><meta charset=koi8-r>",
        "<p title=\"<!-- <meta charset=big5>\"><meta charset=koi8-r>",
        // No comment opens in a doctype, a processing instruction, or the text of a script, a style or a title.
        "<!DOCTYPE x \"<!--\"><?x <!-- ?><meta charset=koi8-r>",
        "<script>var s = \"<!--\"; '<meta charset=big5>'</script><meta charset=koi8-r>",
        "<SCRIPT>a = '</scripts>'; b = '<!--'</Script ><meta charset=koi8-r>",
        "<title>x<!--</title><style>/* <!-- */</style><meta charset=koi8-r>",
        "<script><!-- document.write('<meta charset=big5>') //--></script><meta charset=koi8-r>",
        // A script that writes a script ends at its own end tag.
        "<script><!-- document.write('<script>x</script>'); '<meta charset=big5>' --></script><meta charset=koi8-r>",
        "<script><!-- <script></script> --><meta charset=koi8-r>",
        // "--!>" ends a comment too.
        "<!-- <meta charset=big5> --!><meta charset=koi8-r>",
        "<!--!><meta charset=big5>--><meta charset=koi8-r>",
    };
    std::string found;
    for (const std::string& page : pages) {
        StringBuffer charset;
        HtmlHelp::getMetaCharset(StringBuffer(page), charset);
        found.append(charset.view()).append("\n");
    }
    EXPECT_EQ(found, test::outputOf(test::python(kBrowser, pages)));
}

TEST(HtmlHelp, ReadsTheHeadOfAPage) {
    const XString page = XString::fromUtf8(R"(<TITLE> 日本 </Title><BASE href="http://a/b/">
        <meta name=description content=""><meta NAME="Description" content="About">
        <meta http-equiv=keywords content="x, y"><meta http-equiv=Refresh content="5; url=/next">)");
    XString text;
    HtmlHelp::getTitleX(page, text);
    EXPECT_EQ(text.utf8View(), " 日本 ");
    // The first description has empty content and is passed over for the second, whose name is in
    // another case.
    HtmlHelp::getMetaDescriptionX(page, text);
    EXPECT_EQ(text.utf8View(), "About");
    HtmlHelp::getMetaKeywordsX(page, text);
    EXPECT_EQ(text.utf8View(), "x, y");

    StringBuffer url;
    EXPECT_TRUE(HtmlHelp::getBaseHref(page.getUtf8(), url));
    EXPECT_EQ(url.view(), "http://a/b/");
    EXPECT_TRUE(HtmlHelp::getMetaRefreshUrl(DataBuffer(page.utf8View()), url));
    EXPECT_EQ(url.view(), "/next");

    const char* bare = "<title>open<base target=x><meta http-equiv=refresh content=5>";
    // Each element of the bare page lacks the part asked for: the refresh has no url, the base has
    // no href, and the title has no end tag, which gives an empty title.
    EXPECT_FALSE(HtmlHelp::getMetaRefreshUrl(DataBuffer(viewOf(bare)), url));
    EXPECT_FALSE(HtmlHelp::getBaseHref(bare, url));
    HtmlHelp::getTitle(bare, url);
    EXPECT_EQ(url.view(), "");
}

TEST(HtmlHelp, CompletesTheSkeleton) {
    // Parts that exist are kept where they stand, with their attributes, as the a of the body
    // shows. A missing end tag goes in before the end of the enclosing element.
    expectEdits([](StringBuffer& page) { EXPECT_TRUE(HtmlHelp::ensureSkeleton(page)); },
                {
                    {"x", "<html><head></head><body>x</body></html>"},
                    {"<HTML><BODY a>x</HTML>", "<html><head></head><body a>x</body></html>"},
                    {"<HEAD></HEAD>x", "<html><HEAD></head><body>x</body></html>"},
                });
}

// The lone byte E9 forms no UTF-8 sequence, so that text is taken as Latin-1. In the last case a
// valid é comes first, so the text stays UTF-8 and the stray FF becomes U+FFFD.
TEST(HtmlHelp, LeavesUtf8WholeAndConvertsLatin1) {
    // Text taken as UTF-8 reads as Python's decoder with replacement reads it.
    expectEdits(HtmlHelp::ensureUtf8, {{"caf\xE9", "café"}, {"日本 €", "日本 €"}, {"é\xFF", "é\uFFFD"}});
}

TEST(HtmlHelp, ReadsAPageByItsMarkItsTransportItsMetaTagOrItsBytes) {
    // html5lib's text of the body, where bytes that are UTF-8 are likely UTF-8. The converter reads a page from bytes
    // or a file by the same rule, without a transport.
    using namespace std::string_literals;
    // In windows-1252 the bytes 93 and 94 are curly quotes and 80 is the euro sign, while in
    // ISO-8859-1 all three are control characters. They show whether the labels us-ascii,
    // iso-8859-1 and latin1 are read as windows-1252, as browsers do.
    const std::string quotes = "caf\xE9 \x93q\x94 \x80uro";
    // Each case gives the charset named by the transport, or an empty string, and then the bytes
    // of the page. The third shows a byte order mark winning over the transport. With koi8-r as
    // transport and utf-8 in the meta tag, the transport wins and C4 C1 reads as да.
    const std::pair<const char*, std::string> cases[] = {
        {"", "\xEF\xBB\xBF<p>caf\xC3\xA9"},
        {"", "\xEF\xBB\xBF<meta charset=windows-1251><p>caf\xC3\xA9"},
        {"koi8-r", "\xEF\xBB\xBF<p>caf\xC3\xA9"},
        {"", "\xFF\xFE<\0p\0>\0c\0\xE9\0"s},
        {"", "<meta/charset=utf-8><p>caf\xC3\xA9"},
        {"", "<p>caf\xC3\xA9"},
        {"", "<p>" + quotes},
        {"", "<meta charset=us-ascii><p>" + quotes},
        {"", "<meta charset=iso-8859-1><p>" + quotes},
        {"", "<meta charset=latin1><p>" + quotes},
        {"", "<meta charset=x-bogus><p>caf\xC3\xA9 na\xEFve"},
        {"", "<meta charset=utf-7><p>+ADw-b+AD4-"},
        {"", "<meta charset=utf-16><p>caf\xC3\xA9"},
        {"", "<meta charset=iso-2022-jp><p>\x1B$B$3$s\x1B(B"},
        {"us-ascii", "<p>" + quotes},
        {"koi8-r", "<meta charset=utf-8><p>\xC4\xC1"},
        {"utf-7", "<meta charset=koi8-r><p>\xC4\xC1"},
        {"x-bogus", "<p>caf\xC3\xA9"},
    };
    const test::TempDirectory folder;
    std::vector<std::pair<std::string, std::string>> pages;
    std::vector<std::string> bodies;
    for (const auto& [transport, page] : cases) {
        const StringBuffer text = HtmlHelp::readPage(asBytes(page), *transport ? transport : nullptr);
        const std::size_t body = text.view().find("<p>");
        ASSERT_NE(body, std::string_view::npos) << page;
        // The 3 skips the p tag itself. Hex lets the comparison show differences between
        // characters that look alike or do not print.
        bodies.push_back(test::toHex(text.view().substr(body + 3)));
        // Added before the transport check, so that pages and bodies keep the same length and
        // order for the comparison at the end.
        pages.emplace_back(transport, page);
        if (*transport)
            continue;
        ClsHtmlToXml converter;
        ASSERT_TRUE(converter.SetHtmlFromFile(XString::fromUtf8(folder.write("page.html", page))));
        XString html;
        converter.get_HtmlX(html);
        EXPECT_EQ(html.utf8View(), text.view()) << page;
    }
    EXPECT_EQ(test::browserBodyTexts(pages), bodies);
}

TEST(HtmlHelp, ReadsTheBytesThatWindows1252LeavesUndefinedAsTheirC1Controls) {
    // The index of windows-1252 in the WHATWG Encoding Standard, which html5lib's codec reads as U+FFFD instead.
    for (const char* meta : {"<meta charset=windows-1252>", "<meta charset=iso-8859-1>", ""}) {
        // The bytes 81, 8D, 8F, 90 and 9D are the undefined ones and keep their numbers. The bytes
        // 80 and 9F become U+20AC and U+0178, which they would not do in ISO-8859-1, so they show
        // which table was used.
        const std::string page = std::string(meta) + "\x80\x81\x8D\x8F\x90\x9D\x9F\xFF";
        EXPECT_EQ(HtmlHelp::readPage(asBytes(page), nullptr).view(),
                  std::string(meta) + "\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00FF")
            << meta;
    }
}

TEST(HtmlHelp, ReadsNoUtf7InAPage) {
    // Browsers know no such label for a page: its text shows, and makes no element.
    ClsHtmlToXml converter;
    // In UTF-7 the text +ADw-b+AD4- spells a b tag, so following the label would turn plain text
    // into an element.
    converter.SetHtmlBytes(DataBuffer("<html><body><meta charset=utf-7><p>+ADw-b+AD4-x</p></body></html>"));
    XString xml;
    ASSERT_TRUE(converter.ToXml(xml));
    EXPECT_THAT(xml.utf8View(), HasSubstr("+ADw-b+AD4-x"));
    EXPECT_THAT(xml.utf8View(), testing::Not(HasSubstr("<b>")));
}

TEST(HtmlHelp, FindsTheCharsetAsTheBrowsersPrescanFindsIt) {
    // html5lib's prescan of the first bytes, and the encoding that the WHATWG labels give to the label that we find.
    // Where the prescan finds none, ours is empty or names no encoding. Each page has at most one Content-Type meta
    // tag, and puts it first, since ours goes first.
    constexpr const char* kPrescan = R"(
import sys, webencodings
from html5lib._inputstream import EncodingParser
args = sys.argv[1:]
for page, ours in zip(args[::2], args[1::2]):
    found = EncodingParser(page.encode()).getEncoding()
    named = webencodings.lookup(ours) if ours else None
    print(found.name if found else '-', named.name if named else '-')
)";
    // A tag whose name merely begins with meta, such as metal, does not count. In the second page
    // the unquoted value x/charset=big5 is read whole, while after a quoted value the slash ends
    // it and charset=koi8-r is an attribute of its own.
    const std::vector<std::string> pages = {
        "<metal charset=koi8-r><meta charset=ibm866>",
        "<meta name=x/charset=big5><meta content=\"text/html\"/charset=koi8-r>",
        "<meta charset=x-bogus><meta charset=koi8-r>",
        "<METADATA charset=big5><Meta\tcharset=koi8-r>",
        "<meta-x charset=big5><meta\ncharset=\"koi8-r\">",
        "<metal http-equiv=content-type content='text/html; charset=big5'><meta charset=koi8-r>",
        "<meta http-equiv=content-type content='text/html; charset=x-bogus'><meta charset=koi8-r>",
        "<meta http-equiv=content-type content='text/html; charset=x-bogus'><meta charset=unheard-of>",
        "<meta charset=x-bogus><meta charset=iso-8859-2>",
        "<meta charset=\"\"><meta charset=windows-1251>",
        "<meta charset=x-bogus>",
        "<metal charset=koi8-r>",
        "<meta>",
    };
    std::vector<std::string> arguments;
    for (const std::string& page : pages) {
        StringBuffer charset;
        HtmlHelp::getMetaCharset(StringBuffer(page), charset);
        // Page and answer alternate, since the script pairs every even argument with the one after
        // it.
        arguments.insert(arguments.end(), {page, charset.getString()});
    }
    std::istringstream lines(test::outputOf(test::python(kPrescan, arguments)));
    std::size_t index = 0;
    for (std::string prescan, ours; lines >> prescan >> ours; ++index)
        EXPECT_EQ(ours, prescan) << pages.at(index);
    // The loop ends when the output does, so without this check a script that failed or stopped
    // early would pass.
    EXPECT_EQ(index, pages.size());
}

TEST(HtmlHelp, ReencodesAPage) {
    // A charset that the page declares wins over the assumed one: D1 is я in KOI8-R, not a valid
    // text in the assumed utf-8. A declared utf-16 is read as UTF-8, and so is a page with
    // neither. In windows-1251 the same letter is FF.
    const struct {
        const char* meta;
        const char* assumed;
        const char* body;
    } cases[] = {
        {"<meta http-equiv=content-type content='text/html; charset=KOI8-R'>", "utf-8", "\xD1"},
        {"<meta http-equiv=content-type content='text/html; charset=utf-16'>", nullptr, "я"},
        {"", "koi8-r", "\xD1"},
        {"", nullptr, "я"},
    };
    for (const auto& [meta, assumed, body] : cases) {
        // The zero byte lies between the head and the body text, and the result has a blank in its
        // place, so the conversion must not stop there.
        DataBuffer page(std::string("<head>") + meta + "</head>" + '\0' + body);
        LogNull log;
        EXPECT_TRUE(HtmlHelp::convertHtmlCharset(page, "windows-1251", assumed, log));
        EXPECT_EQ(page.text(),
                  R"(<html><head><META http-equiv="Content-Type" content="text/html;charset=windows-1251">)"
                  "</head><body> \xFF</body></html>");
    }
}

TEST(HtmlHelp, ReencodesAPageLabelledGbkAsABrowserReadsIt) {
    // Browsers read these labels in GB18030, which also reads the euro sign that page 936 writes as 0x80.
    const std::string comment = "<!-- <meta charset=utf-8> -->";
    // The last field names the encoding that the bytes are written in. The comment in front names
    // utf-8; if it counted, the Chinese text would be read in the wrong encoding.
    const std::vector<test::WrittenPage> pages = test::writtenPages({
        {comment + R"(<meta charset="gb2312"><p>)", "中 😀", "gb18030"},
        {comment + R"(<meta charset="GBK"><p>)", "中文 丂 €", "CP936"},
        {comment + R"(<meta charset="chinese"><p>)", "中 € 😀", "gb18030"},
        {comment + R"(<meta charset="x-gbk"><p>)", "€ 丂", "CP936"},
    });
    for (const auto& [bytes, text] : pages) {
        DataBuffer page(bytes);
        LogNull log;
        EXPECT_TRUE(HtmlHelp::convertHtmlCharset(page, "utf-8", nullptr, log));
        // The pages end after their text, and the conversion adds the end tags of body and html.
        EXPECT_THAT(std::string(page.text()), testing::EndsWith("<p>" + text + "</body></html>")) << text;
    }
}

TEST(Html, FindsTagsThatHaveAttributes) {
    Html page = pageOf(R"(<a><A href=x><abbr b><a title="1>2"">)");
    ExtPtrArray<StringBuffer> tags;
    page.findAllTags("a", true, tags);
    page.findAllTags("a", false, tags);
    // The second call appends to the same array. The bare a has no attributes and abbr is another
    // name, so neither is found. The page itself now holds the cleaned tag in lower case.
    ASSERT_EQ(tags.getSize(), 4);
    EXPECT_EQ(tags.elementAt(0)->view(), R"(<a href="x">)");
    EXPECT_EQ(tags.elementAt(3)->view(), R"(<a title="1>2"")");
    EXPECT_TRUE(page.getPage().beginsWith("<a><a href"));
}

TEST(Html, TakesOnlyTheHrefAttributeOfAnchors) {
    const Html page = pageOf(R"(<a data-href="no" href='one'><a data-href="no"><a href=""><a name=x>
        <a title='see href="no"' download _x HREF=t\wo?a=b>)");
    // An empty href is left out, and so are data-href and the href inside the quoted title. The
    // unquoted value keeps its question mark and equals sign, and its backslash becomes a slash.
    EXPECT_THAT(collected(page, &Html::getHrefs), ElementsAre("one", "t/wo?a=b"));
}

TEST(Html, CollectsLinksAndTheirHosts) {
    const Html page = pageOf(R"(<a href="HTTP://me@a.com/x?y">(http://b%2Ecom) http://local <a href="/x.htm">
        mailto:you%40c.org, http://a.com)");
    // Links are cut to scheme and host: the user, path and query of the first go, and %2E and %40
    // are decoded. The host local has no dot and is missing here. Repeats are kept, whereas the
    // map of hosts below holds each name once.
    EXPECT_THAT(collected(page, &Html::collectLinks),
                ElementsAre("http://a.com", "http://b.com", "http://a.com", "http://a.com", "you@c.org"));
    EXPECT_THAT(collected(page, &Html::getHrefDomains), ElementsAre("a.com/x", "/x.htm"));

    HashMap<> hosts(7);
    page.getLinkHosts(hosts);
    std::vector<std::string> names;
    hosts.forEachKey([&](const char* name) { names.emplace_back(name); });
    // The map hands out its keys in no fixed order, so the comparison ignores the order.
    EXPECT_THAT(names, testing::UnorderedElementsAre("a.com", "b.com", "c.org"));
}

// An escape of a byte outside ASCII stays as it is, as does one cut short. So do references to 0,
// to the surrogate 55296 and to a number too large for a character. A number sign without an
// ampersand starts no reference, even right after é.
TEST(Html, DecodesUrlEscapesWithoutDamagingUtf8) {
    expectEdits(Html::decodeUrlEscapes, {
                                            {"%2f%41%C3%A9%4", "/A%C3%A9%4"},
                                            {"&#65;&#66xC&amp;&#x41;&#67", "ABC&amp;&#x41;C"},
                                            {"&#233;&#26085;&#128512é", "é日😀é"},
                                            {"&#0;&#55296;&#99999999999;", "&#0;&#55296;&#99999999999;"},
                                            {"\xC3\xA9#233;x#65", "\xC3\xA9#233;x#65"},
                                        });
}

TEST(Html, EditsThePage) {
    Html page = pageOf("<!--a -->1<!--/a --><!--b -->2<!--/b --><!--/c -->%41<A x=%41>3<!--c --><!open");
    page.setMarkedRegion("a", "new");
    page.removeMarkedRegion("b");
    // The end mark of c stands before its start mark, so there is no region and the page keeps
    // both. For b the marks go together with the text between them, while setting a keeps its
    // marks.
    page.removeMarkedRegion("c");
    EXPECT_EQ(page.getPage().view(), "<!--a -->new<!--/a --><!--/c -->%41<A x=%41>3<!--c --><!open");
    // Only the escape inside the anchor tag is decoded, not the %41 in the text before it. The
    // comments and the unfinished declaration at the end are dropped in the same call.
    page.decodeAnchorTags();
    EXPECT_EQ(page.getPage().view(), "new%41<A x=A>3");
    StringBuffer text;
    page.getPlainText(text);
    EXPECT_EQ(text.view(), "new%413");
}

} // namespace
} // namespace Zandrel
