/*
 * Runs pages through ClsHtmlToXml and lets independent readers judge the XML: xmllint,
 * ElementTree, minidom and expat for form and encoding, html5lib for what a browser would read. A
 * page goes in as text, as bytes, or from file to file through ConvertFile, and the route helps
 * decide which charset it is read in and which one the XML declares. Several tests gather their
 * documents first, start one Python process for the whole batch and match its printed lines to the
 * cases by order. The tests need xmllint and Python with html5lib.
 */
#include "foundation/ClsStringArray.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "support/WrittenPages.h"
#include "xml/ClsXml.h"
#include "xml/html/ClsHtmlToXml.h"

#include <gmock/gmock.h>

#include <sstream>

namespace Zandrel {
namespace {

using testing::HasSubstr;

// An empty charset gives no tag at all, so such a case is a page that declares nothing.
std::string metaFor(const std::string& charset) {
    return charset.empty() ? "" : "<meta http-equiv=content-type content='text/html; charset=" + charset + "'>";
}

// A failed conversion is recorded but does not stop the test, which goes on with whatever the XML
// holds.
XString converted(const ClsHtmlToXml& converter) {
    XString xml;
    EXPECT_TRUE(converter.ToXml(xml));
    return xml;
}

/// How a page reaches the converter: as bytes, or as text of the UTF-8 or the ANSI view.
enum class View { Bytes, Utf8, Ansi };

/// Converts `page` as it comes by `view`, and writes the XML into `folder` as file `number`, in the view that it was
/// read in; gives the file's path.
std::string writtenConversion(View view, const std::string& page, const test::TempDirectory& folder,
                              std::size_t number) {
    // The two text views are made from c_str(), so a page with a NUL would be cut there; only the
    // byte view passes the string with its length.
    ClsHtmlToXml converter;
    if (view == View::Bytes)
        converter.SetHtmlBytes(DataBuffer(page));
    else
        converter.put_HtmlX(view == View::Ansi ? XString::fromAnsi(page.c_str()) : XString::fromUtf8(page.c_str()));
    const XString xml = converted(converter);
    // The bytes saved must be those of the view whose encoding the XML declares. Saving the UTF-8
    // view of a page read as ANSI would put UTF-8 bytes under the name of another charset, and
    // xmllint would misread them.
    return folder.write("page" + std::to_string(number) + ".xml",
                        view == View::Ansi ? xml.getAnsiSb().view() : xml.utf8View());
}

// The bare `<A>` ends the open anchor and leaves no element of its own, and `<i>` is dropped as
// formatting. `&amp;` is decoded on reading and escaped again on writing, so it looks unchanged.
TEST(HtmlToXml, WritesAPageAsXml) {
    ClsHtmlToXml converter;
    converter.put_Html("<a href=x>caf&eacute;<A><i>a &amp; b");
    EXPECT_EQ(converted(converter).utf8View(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n\r\n<root>\r\n<a href=\"x\">\r\n<text>café</text>\r\n"
              "</a>\r\n<text>a &amp; b</text>\r\n</root>\r\n");
}

// A page set as UTF-8 text is declared as UTF-8 whatever its meta tag or the XML charset says,
// because the caller takes the result as UTF-8. A declaration of koi8-r over those bytes would
// turn each Cyrillic letter into two wrong characters.
TEST(HtmlToXml, DeclaresUtf8ForTextInUtf8) {
    const struct {
        const char* pageCharset;
        const char* xmlCharset;
        const char* text;
    } cases[] = {
        {"iso-8859-1", "", "Café"}, {"windows-1252", "", "Café – €"}, {"koi8-r", "", "Привет"},
        {"Big5", "", "é 日本"},     {"", "koi8-r", "Привет"},         {"euc-jp", "iso-8859-1", "日本 é"},
    };
    std::vector<std::string> documents;
    std::string expected;
    for (const auto& [pageCharset, xmlCharset, text] : cases) {
        ClsHtmlToXml converter;
        converter.put_Html((metaFor(pageCharset) + "<p>" + text).c_str());
        converter.put_XmlCharsetX(XString::fromUtf8(xmlCharset));
        documents.emplace_back(converted(converter).utf8View());
        expected.append(text).append("\n");
    }
    // A strict reader takes the bytes as the declaration says.
    const char* reader = R"(
import sys, xml.etree.ElementTree as tree
for document in sys.argv[1:]:
    text = tree.fromstring(document.encode('utf-8', 'surrogateescape')).find('.//text').text
    sys.stdout.buffer.write(f'{text}\n'.encode()))";
    // Python turns argument bytes that are not UTF-8 into lone surrogates, and encoding with
    // surrogateescape restores them, so the XML parser sees the bytes as they were written.
    EXPECT_EQ(test::outputOf(test::python(reader, documents)), expected);
}

TEST(HtmlToXml, WritesNoControlThatXmlCannotCarry) {
    ClsHtmlToXml converter;
    // The literals are split because a hex escape takes as many hex digits as follow: `\x0Bb` in
    // one piece would be a single escape and not a control character before a `b`.
    converter.put_Html("<p title='t\x01'>a\x0B"
                       "b\x0C"
                       "c</p><pre>d\x02"
                       "e</pre><script>f\x03<g</script>"
                       "<p>&#160;h\x04</p>");
    // Mode 1 writes a non-breaking space as a numeric reference, and the one in the page must come
    // through as the literal text `&#160;`.
    converter.put_Nbsp(1);
    const std::string xml(converted(converter).utf8View());
    const test::RunResult lint = test::run({"xmllint", "--noout", "-"}, xml);
    EXPECT_EQ(lint.status, 0) << lint.errors;
    const char* reader = R"(
import sys, xml.etree.ElementTree as tree
root = tree.fromstring(sys.stdin.buffer.read())
print(ascii([root.find('p').get('title')] + [e.text for e in root.iter() if e.tag in ('text', 'script')]))
)";
    // Controls vanish without leaving a blank, so `a`, `b` and `c` become `abc`. The lone line
    // break is the script element's own text, the layout before its `text` child, which then holds
    // `f<g`.
    EXPECT_EQ(test::outputOf(test::python(reader), xml), "['t', 'abc', 'de', '\\n', 'f<g', '&#160;h']\n");
}

/// The pages, or the documents, each after a separator that none of them holds, for a peer to read on its input.
std::string joined(const std::vector<std::string>& texts) {
    // The separator comes before each text, not between them, so the readers skip the empty first
    // piece of the split, and an empty text still counts. Standard input can carry a NUL, which a
    // process argument cannot.
    std::string all;
    for (const std::string& text : texts)
        all.append("\x1E").append(text);
    return all;
}

TEST(HtmlToXml, KeepsTheTextThatBrowsersRead) {
    using namespace std::string_literals;
    // The `s` suffix makes a std::string of full length; as a plain literal, the page with NULs
    // would end at its first one.
    const std::vector<std::string> pages = {
        // A `<` that opens no markup
        "<p>if a < b and c > d then done</p>",
        "<p>x <3 y, a <= b, c >= d</p><p>< p>z</p><div>q<</div>",
        "<p>a</ x>b</>c</3>d</p><p>e</",
        // A NUL
        "<p>x\0y z</p><p>after</p><pre>a\0b</pre><p title='t\0u'>c &\0lt; &l\0t;</p>"s,
        // Where comments and scripts end
        "<p>a<!-- c --!><p>b</p><!-- d -->e",
        R"(<script><!-- document.write("<script>x</script>"); --></script><p>after)",
        "<script>a</script >b<script><!-- <script> </script> x</script>y-->z</script>w",
        "<script>a<!--b</script>c<script><!--><p>d</script>e",
        // Entities beside numeric references, which stay as written
        "<p>a &lt; b &#8212; d</p><p>&#65; <b>b</b> &amp; c &gt; &quot;d&quot; &apos;e&apos;</p>",
        "<pre>&lt;pre&gt; &amp; &eacute; &#x41;</pre><p>&amp;lt; &amp;#65;</p>",
    };
    std::vector<std::string> documents;
    for (const std::string& page : pages) {
        ClsHtmlToXml converter;
        // Passes the std::string itself and not c_str(), so that the text after a NUL reaches the
        // converter.
        converter.put_HtmlX(XString::fromUtf8(page));
        documents.emplace_back(converted(converter).utf8View());
    }
    // The text outside comments, scripts and styles, without white space, since the converter joins texts with a
    // blank.
    const char* reader = R"(
import re, sys, xml.etree.ElementTree as tree
for document in sys.stdin.buffer.read().decode().split('\x1e')[1:]:
    root = tree.fromstring(document.encode())
    hidden = {id(e) for code in root.iter() if code.tag in ('script', 'style') for e in code.iter()}
    text = ''.join(e.text or '' for e in root.iter('text') if id(e) not in hidden)
    sys.stdout.buffer.write((re.sub(r'\s', '', text) + '\n').encode()))";
    // A browser decodes numeric references, so each is given to it as text.
    const char* browser = R"(
import html5lib, re, sys
def text(element):
    if not isinstance(element.tag, str) or element.tag in ('script', 'style'):
        return element.tail or ''
    return (element.text or '') + ''.join(map(text, element)) + (element.tail or '')
for page in sys.stdin.buffer.read().decode().split('\x1e')[1:]:
    body = html5lib.parse(page.replace('&#', '&amp;#'), namespaceHTMLElements=False).find('body')
    all = (body.text or '') + ''.join(map(text, body))
    sys.stdout.buffer.write((re.sub(r'\s', '', all) + '\n').encode()))";
    // Both sides print one line per page. For example, `a &lt; b &#8212; d` becomes `a<b&#8212;d`
    // on each: the converter leaves the numeric reference as it stands, and the browser script
    // escapes its `&` before parsing.
    EXPECT_EQ(test::outputOf(test::python(reader), joined(documents)),
              test::outputOf(test::python(browser), joined(pages)));
}

TEST(HtmlToXml, WritesNeitherUFFFENorUFFFFInAnyEncoding) {
    // xmllint must take each document, and read in its text, value and script what Python's codec finds in the page's
    // text, less U+FFFE and U+FFFF. In UTF-8 the writer leaves them out; in another encoding the bytes of UTF-8's
    // U+FFFE may be other characters, which stay.
    const struct {
        View view;
        const char* charset;
        // Stands three times in the page, as title, paragraph and script. In the first case the
        // removal of U+FFFE brings `]]` and `>` together, a sequence that XML text and CDATA
        // cannot hold as it is, so the writer must escape what remains after the removal.
        std::string text;
        // The name by which Python decodes the same bytes. In GBK the bytes EF BF BE A9 are two
        // ordinary characters, EF BF and BE A9, so nothing may be removed although the first three
        // look like U+FFFE in UTF-8.
        const char* codec;
    } cases[] = {
        {View::Utf8, "utf-8",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF]]\xEF\xBF\xBE>c",
         "utf-8"},
        {View::Bytes, "utf-8", "\xEF\xBF\xBF]]\xEF\xBF\xBF>\xEF\xBF\xBD", "utf-8"},
        {View::Ansi, "utf-8",
         "a\xEF\xBF\xBE"
         "b",
         "utf-8"},
        {View::Ansi, "gb18030",
         "a\x84\x31\xA4\x38"
         "b\x84\x31\xA4\x39",
         "gb18030"},
        {View::Ansi, "gbk", "\xEF\xBF\xBE\xA9", "gbk"},
        {View::Ansi, "windows-1252", "\xEF\xBF\xBE \xEF\xBF\xBF", "cp1252"},
    };
    // Declared outside the loop, since Python opens the files only after the last one has been
    // written.
    const test::TempDirectory folder;
    std::vector<std::string> arguments;
    for (const auto& [view, charset, text, codec] : cases) {
        const std::string page = std::string("<meta charset=") + charset + "><p title='" + text + "'>" + text +
                                 "</p><script>" + text + "</script>";
        // The size before the insertion numbers the file, so the names run page0, page3, page6,
        // without a clash. The text goes as hex, which keeps bytes that are not UTF-8 intact on
        // the way to Python, where the script takes the arguments three at a time.
        arguments.insert(arguments.end(),
                         {writtenConversion(view, page, folder, arguments.size()), test::toHex(text), codec});
    }
    const char* readers = R"py(
import subprocess, sys, xml.etree.ElementTree as tree
for file, text, codec in zip(*[iter(sys.argv[1:])] * 3):
    linted = subprocess.run(['xmllint', '--encode', 'utf-8', file], capture_output=True)
    if linted.returncode != 0:
        print('refused by xmllint')
        continue
    root = tree.fromstring(linted.stdout)
    found = [root.find('.//p').get('title'), root.find('.//p/text').text, root.find('.//script/text').text]
    wanted = bytes.fromhex(text).decode(codec).replace('\ufffe', '').replace('\uffff', '')
    print('same' if found == [wanted] * 3 else ascii(found), ascii(wanted))
)py";
    std::istringstream lines(test::outputOf(test::python(readers, arguments)));
    std::size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index)
        EXPECT_THAT(line, testing::StartsWith("same")) << cases[index].charset << " " << line;
    // The index moves in step with the cases. If the script stopped early the lines checked so far
    // could still match, and only this count would show the loss.
    EXPECT_EQ(index, std::size(cases));
}

TEST(HtmlToXml, UsesTheAnsiViewOnlyWhenItIsWhole) {
    ClsHtmlToXml converter;
    // As ANSI text the page stays in Windows-1252: é is the byte E9, and the entity becomes 80,
    // the euro's byte in that charset.
    converter.put_HtmlX(XString::fromAnsi("<p>\xE9&euro;"));
    EXPECT_THAT(converted(converter).getAnsi(), testing::AllOf(HasSubstr("windows-1252"), HasSubstr(">\xE9\x80<")));

    // The ANSI view has lost both characters, as the next check shows, so a converter that read it
    // would write an empty paragraph. It has to turn to the UTF-8 view instead.
    const XString page = XString::fromUtf8("<p>日本");
    EXPECT_STREQ(page.getAnsi(), "<p>");
    converter.put_HtmlX(page);
    EXPECT_THAT(converted(converter).getUtf8(), HasSubstr(">日本<"));
}

TEST(HtmlToXml, ReadsBytesInTheirOwnCharset) {
    // A file whose meta tag can be read as ASCII is not UTF-16, so that label means UTF-8, as in
    // browsers. Under an unknown label the bytes decide: well-formed UTF-8 is read as such, and a
    // lone E9, which is not, as é.
    const struct {
        const char* charset;
        const char* bytes;
        const char* text;
    } cases[] = {{"", "\xE9", "é"},    {"koi8-r", "\xD1", "я"}, {"utf-8", "я", "я"},
                 {"utf-16", "я", "я"}, {"nonsense", "я", "я"},  {"nonsense", "\xE9", "é"}};
    const test::TempDirectory folder;
    ClsHtmlToXml converter;
    XString html;
    for (const auto& [charset, bytes, text] : cases) {
        // The Japanese file name checks that paths are taken as UTF-8. The file is overwritten and
        // the converter reused for each case, so a page must fully replace the one before it.
        ASSERT_TRUE(converter.SetHtmlFromFile(XString::fromUtf8(folder.write("日本.html", metaFor(charset) + bytes))));
        converter.get_HtmlX(html);
        // The text is decoded but the markup is left as it was: the meta tag still names the old
        // charset.
        EXPECT_EQ(html.utf8View(), metaFor(charset) + text);
    }
    EXPECT_FALSE(converter.SetHtmlFromFile(XString::fromUtf8(folder / "missing")));
}

TEST(HtmlToXml, WritesFilesInTheEncodingThatTheyDeclare) {
    // The XML charset is used if it is known and can hold the text, and otherwise the file is
    // UTF-8; without one, the page's charset is kept on the same terms. KOI8-R has no euro, so
    // `\xD1&euro;` goes out in UTF-8, as does я where Latin-1 was asked for. With no label in the
    // page, `\xD1` is read in the XML charset too: koi8-r makes it я.
    const struct {
        const char* pageCharset;
        const char* xmlCharset;
        const char* bytes;
        const char* declaredAndText;
    } cases[] = {
        {"", "", "\xE9", "iso-8859-1 é"},          {"koi8-r", "", "\xD1&euro;", "utf-8 я€"},
        {"", "utf-8", "\xE9", "utf-8 é"},          {"", "koi8-r", "\xD1", "koi8-r я"},
        {"koi8-r", "", "\xD1", "koi8-r я"},        {"koi8-r", "windows-1251", "\xD1", "windows-1251 я"},
        {"koi8-r", "utf-16", "\xD1", "utf-16 я"},  {"koi8-r", "iso-8859-1", "\xD1", "utf-8 я"},
        {"koi8-r", "nonsense", "\xD1", "utf-8 я"}, {"utf-16", "", "я", "utf-8 я"},
    };
    const test::TempDirectory folder;
    std::vector<std::string> files;
    std::string expected;
    for (const auto& [pageCharset, xmlCharset, bytes, declaredAndText] : cases) {
        const std::string page = folder.write("頁.html", metaFor(pageCharset) + "<p>" + bytes);
        // The size before the push gives each output its own name, while the page is overwritten.
        // The outputs must stay apart because minidom reads them together after the loop.
        files.push_back(folder / ("頁" + std::to_string(files.size())));
        ClsHtmlToXml converter;
        converter.put_XmlCharsetX(XString::fromUtf8(xmlCharset));
        ASSERT_TRUE(converter.ConvertFile(XString::fromUtf8(page), XString::fromUtf8(files.back())));
        expected.append(declaredAndText).append("\n");
    }
    const char* reader = R"(
import sys, xml.dom.minidom
for document in map(xml.dom.minidom.parse, sys.argv[1:]):
    text = document.getElementsByTagName('text')[0].firstChild.data
    sys.stdout.buffer.write(f'{document.encoding} {text}\n'.encode()))";
    EXPECT_EQ(test::outputOf(test::python(reader, files)), expected);

    // The folder in this path does not exist, so it serves both as a source that cannot be read
    // and as a target that cannot be created. The other path in each call is a file written above,
    // which leaves one cause for the failure.
    const XString missing = XString::fromUtf8(folder / "missing/file");
    EXPECT_FALSE(ClsHtmlToXml().ConvertFile(missing, XString::fromUtf8(files[0])));
    EXPECT_FALSE(ClsHtmlToXml().ConvertFile(XString::fromUtf8(files[0]), missing));
}

// A label that the page gives and that is known comes first, then UTF-8 if the bytes are well
// formed, and then the XML charset. Under the unknown label `\xC4\xC1` is not UTF-8, since C1
// cannot follow C4, so it is read in Windows-1251. The same two bytes without a label are read in
// KOI8-R where that is the XML charset.
TEST(HtmlToXml, ReadsAFileInItsXmlCharsetOnlyWhereABrowserWouldUseItsDefault) {
    // html5lib's text of the page, with the XML charset as its default encoding and bytes that are UTF-8 likely UTF-8,
    // against ElementTree's of the file written. A page names no UTF-16 by default: that charset names what is written.
    const std::pair<const char*, std::string> cases[] = {
        {"iso-8859-1", "<meta charset=x-bogus><p>caf\xC3\xA9 \xE6\x97\xA5"},
        {"windows-1251", "<p>caf\xC3\xA9"},
        {"windows-1251", "<meta charset=unheard-of><p>\xC4\xC1"},
        {"koi8-r", "<p>\xC4\xC1"},
        {"iso-8859-1", "<p>caf\xE9 \x93q\x94"},
        {"utf-16", "<p>caf\xE9"},
        {"utf-16", "<meta charset=koi8-r><p>\xC4\xC1"},
    };
    const test::TempDirectory folder;
    std::vector<std::string> arguments;
    for (const auto& [xmlCharset, bytes] : cases) {
        const std::string page = folder.write("page" + std::to_string(arguments.size()) + ".html", bytes);
        const std::string xml = page + ".xml";
        ClsHtmlToXml converter;
        converter.put_XmlCharsetX(XString::fromUtf8(xmlCharset));
        ASSERT_TRUE(converter.ConvertFile(XString::fromUtf8(page), XString::fromUtf8(xml)));
        arguments.insert(arguments.end(), {xmlCharset, page, xml});
    }
    // Here html5lib keeps its default namespace, so the body has to be looked up by its qualified
    // name. Without a default encoding, as for UTF-16, html5lib falls back to Windows-1252, which
    // makes E9 an é.
    const char* readers = R"(
import sys, html5lib, xml.etree.ElementTree as tree
args = sys.argv[1:]
for charset, page, xml in zip(args[::3], args[1::3], args[2::3]):
    data = open(page, 'rb').read()
    try:
        likely = data.decode('utf-8') and 'utf-8'
    except UnicodeDecodeError:
        likely = None
    default = None if charset.startswith('utf-16') else charset
    document = html5lib.parse(data, likely_encoding=likely, default_encoding=default)
    browser = ''.join(document.find('.//{http://www.w3.org/1999/xhtml}body').itertext())
    written = ''.join(element.text for element in tree.parse(xml).iter('text'))
    sys.stdout.buffer.write(f'{browser}|{written}\n'.encode()))";
    std::istringstream lines(test::outputOf(test::python(readers, arguments)));
    std::size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        const std::size_t bar = line.find('|');
        // Stops the test if a line has no bar: npos + 1 is 0, so the next check would compare the
        // line with itself and pass.
        ASSERT_NE(bar, std::string::npos) << line;
        EXPECT_EQ(line.substr(bar + 1), line.substr(0, bar)) << cases[index].first << " " << cases[index].second;
    }
    EXPECT_EQ(index, std::size(cases));
}

// The label may be bare or quoted, in single or double quotes or as entities inside the content
// attribute, and may follow a blank. The last page is read in UTF-8 although a tag before names
// windows-1252, in which ü would come out as two characters.
TEST(HtmlToXml, ReadsEachFormOfTheDeclaredCharset) {
    const char* const metas[] = {
        R"(<meta charset="utf-8">)",
        "<meta charset=utf-8>",
        R"(<meta http-equiv="Content-Type" content='text/html; charset="utf-8"'>)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset=&quot;utf-8&quot;">)",
        R"(<meta http-equiv="Content-Type" content="text/html; charset= utf-8">)",
        R"(<meta charset="windows-1252"><meta http-equiv="Content-Type" content="text/html; charset=utf-8">)",
    };
    const test::TempDirectory folder;
    std::vector<std::string> files;
    for (const char* meta : metas) {
        const std::string page = folder.write("page.html", std::string(meta) + "<p>Grüße");
        files.push_back(folder / ("page" + std::to_string(files.size()) + ".xml"));
        ASSERT_TRUE(ClsHtmlToXml().ConvertFile(XString::fromUtf8(page), XString::fromUtf8(files.back())));
    }
    const char* reader = R"(
import sys, xml.etree.ElementTree as tree
for file in sys.argv[1:]:
    sys.stdout.buffer.write(f"{tree.parse(file).find('.//text').text}\n".encode()))";
    std::string expected;
    // Adds one line for each file, since every form has to give the same text.
    for (std::size_t index = 0; index < files.size(); ++index)
        expected += "Grüße\n";
    EXPECT_EQ(test::outputOf(test::python(reader, files)), expected);
}

// The emoji has no place in GB2312 or GBK, so the page labelled gb2312 keeps it only when it is
// read in GB18030, which contains both. The last page is encoded in plain GB2312 and must read the
// same under the wider charset.
TEST(HtmlToXml, ReadsAPageAsABrowserDoesAndWritesWhatItDeclares) {
    // A meta tag in a comment is no declaration, and the labels of GB2312 and GBK are read in GB18030.
    const std::vector<test::WrittenPage> pages = test::writtenPages({
        {R"(<!--<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">--><meta charset="utf-8"><p>)",
         "Grüße", "utf-8"},
        {R"(<!-- <meta charset="shift_jis"> --><meta charset="utf-8"><p>)", "Grüße", "utf-8"},
        {R"(<meta charset="gb2312"><p>)", "中 😀", "gb18030"},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=GBK"><p>)", "中文 丂 €", "CP936"},
        {R"(<meta charset="gb_2312-80"><p>)", "中文", "gb2312"},
    });
    const test::TempDirectory folder;
    std::vector<std::string> files;
    std::string expected;
    for (const auto& [bytes, text] : pages) {
        const std::string page = folder.write("page.html", bytes);
        ClsHtmlToXml converter;
        ASSERT_TRUE(converter.SetHtmlFromFile(XString::fromUtf8(page)));
        XString html;
        converter.get_HtmlX(html);
        // Checks the reading on its own, before a file is written, so that a wrong charset shows
        // here and not as a fault of the writer.
        EXPECT_THAT(std::string(html.utf8View()), testing::EndsWith("<p>" + text)) << text;

        files.push_back(folder / ("page" + std::to_string(files.size()) + ".xml"));
        ASSERT_TRUE(converter.ConvertFile(XString::fromUtf8(page), XString::fromUtf8(files.back())));
        ClsXml document;
        // The library's own reader must also follow the declaration in the file, not just the
        // outside tools below.
        ASSERT_TRUE(document.LoadXmlFile(files.back().c_str()));
        const std::unique_ptr<ClsXml> found = document.SearchForTag(nullptr, "text");
        ASSERT_TRUE(found);
        EXPECT_STREQ(found->get_Content(), text.c_str());
        // The text is expected twice on a line because the script prints xmllint's reading and
        // then ElementTree's.
        expected.append(text).append(" ").append(text).append("\n");
    }
    // xmllint reads each file in the encoding that it declares, and so does ElementTree once Python's codec of that
    // name has decoded the bytes, which must all be of that encoding.
    const char* readers = R"py(
import re, subprocess, sys, xml.etree.ElementTree as tree
for file in sys.argv[1:]:
    linted = subprocess.run(['xmllint', '--encode', 'utf-8', file], capture_output=True, check=True).stdout
    data = open(file, 'rb').read()
    declared = re.match(rb'<\?xml[^>]*encoding="([^"]+)"', data).group(1).decode()
    texts = [tree.fromstring(linted).find('.//text').text, tree.fromstring(data.decode(declared)).find('.//text').text]
    sys.stdout.buffer.write((' '.join(texts) + '\n').encode()))py";
    EXPECT_EQ(test::outputOf(test::python(readers, files)), expected);
}

// One ill-formed byte decides for the whole page under an unknown label: with `\xEF` in `na\xEFve`
// the page is not UTF-8, so the two bytes of é before it are read as two Windows-1252 characters
// as well.
TEST(HtmlToXml, WritesTextOfTheEncodingThatItDeclaresWhateverThePage) {
    // xmllint must take each document, and its text must be what Python's codec finds in the page's text: in UTF-8
    // with each ill-formed part replaced, as browsers read it, and in a page's own charset without what is none.
    const struct {
        View view;
        std::string head;
        std::string text;
        const char* codec;
        // How Python treats bytes that are no character. With replace, FF and C3 give one mark
        // each and ED A0 80 gives three. With ignore, undefined bytes vanish, so `]]\x8F><`
        // becomes `]]><`, and again the writer must escape the sequence that forms only after the
        // removal.
        const char* errors;
    } cases[] = {
        {View::Bytes, "<meta charset=x-bogus><p>", "caf\xC3\xA9 na\xEFve", "cp1252", "strict"},
        {View::Bytes, "<meta charset=utf-8><p>", "caf\xE9 \xF0\x9F\x98", "utf-8", "replace"},
        {View::Utf8, "<p>",
         "a\xFF\xC3"
         "b\xED\xA0\x80"
         "c",
         "utf-8", "replace"},
        {View::Ansi, "<script>", "]]\x8F><", "cp1252", "ignore"},
        {View::Ansi, "<script>", "]\x81]\x8D\x90>\x9D]]>", "cp1252", "ignore"},
        {View::Ansi, "<meta charset=koi8-r><p>", "\xC4\xC1 \xFF", "koi8_r", "strict"},
        {View::Ansi, "<meta charset=utf-8><p>", "caf\xE9", "utf-8", "replace"},
    };
    const test::TempDirectory folder;
    std::vector<std::string> arguments;
    // Only the text goes to Python as hex, without its head, since the script compares it with the
    // first `text` element. The arguments grow by four for each case, which keeps the file numbers
    // distinct.
    for (const auto& [view, head, text, codec, errors] : cases)
        arguments.insert(arguments.end(), {writtenConversion(view, head + text, folder, arguments.size()),
                                           test::toHex(text), codec, errors});
    const char* readers = R"py(
import subprocess, sys, xml.etree.ElementTree as tree
args = sys.argv[1:]
for file, text, codec, errors in zip(*[iter(args)] * 4):
    linted = subprocess.run(['xmllint', '--encode', 'utf-8', file], capture_output=True, check=True).stdout
    found = ''.join(tree.fromstring(linted).find('.//text').itertext())
    wanted = bytes.fromhex(text).decode(codec, errors)
    print(ascii(found) if found != wanted else 'same', ascii(wanted))
)py";
    std::istringstream lines(test::outputOf(test::python(readers, arguments)));
    std::size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index)
        EXPECT_THAT(line, testing::StartsWith("same")) << cases[index].head << " " << line;
    // Python raises an error if xmllint refuses a document, which ends the script, so a refusal
    // shows up as too few lines.
    EXPECT_EQ(index, std::size(cases));
}

TEST(HtmlToXml, DeclaresOnlyAnEncodingNameThatXmlTakes) {
    // An encoding name in XML starts with a letter and holds neither blanks nor slashes, so
    // `8859-1` and `iso 8859-1` cannot be declared and UTF-8 takes their place.
    const struct {
        const char* page;
        const char* xmlCharset;
        const char* declared;
        const char* declaredInFile; ///< where it differs
    } cases[] = {
        // A label that names no encoding of a page is declared as none is: the ANSI page, and Latin-1 in a file.
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=\r\r<x\">", "", "windows-1252", "iso-8859-1"},
        {"<meta http-equiv=content-type content='text/html; charset=koi8-r/x'><p>x", "", "windows-1252", "iso-8859-1"},
        {"<meta charset=iso-646.irv:1991><p>x", "", "windows-1252", "iso-8859-1"},
        {"<meta http-equiv=content-type content='text/html; charset=koi8-r'><p>x", "", "koi8-r"},
        {"<p>x", "iso 8859-1", "utf-8"},
        {"<p>x", "8859-1", "utf-8"},
        {"<p>x", "windows-1251", "windows-1251"},
    };
    const test::TempDirectory folder;
    for (const auto& [page, xmlCharset, declared, declaredInFile] : cases) {
        // ANSI text keeps the name that it is given, where UTF-8 text would declare UTF-8 anyway.
        ClsHtmlToXml converter;
        converter.put_HtmlX(XString::fromAnsi(page));
        converter.put_XmlCharsetX(XString::fromUtf8(xmlCharset));
        const std::string xml(converted(converter).getAnsi());
        EXPECT_THAT(xml, HasSubstr(std::string("encoding=\"") + declared + "\"")) << page;
        // The strict reader must take the declaration; it may not know the encoding it names.
        const test::RunResult lint = test::run({"xmllint", "--noout", "-"}, xml);
        EXPECT_THAT(lint.errors, testing::Not(HasSubstr("parser error"))) << page << lint.errors;

        const std::string html = folder.write("page.html", page);
        const std::string file = folder / "page.xml";
        // The page now comes from the file, but the XML charset is still the one set on this
        // converter above.
        ASSERT_TRUE(converter.ConvertFile(XString::fromUtf8(html), XString::fromUtf8(file)));
        // A case that leaves out the last field has a null there, and then the same name is
        // expected in the file as in the text.
        EXPECT_THAT(test::readFile(file),
                    HasSubstr(std::string("encoding=\"") + (declaredInFile ? declaredInFile : declared) + "\""))
            << page;
    }
}

TEST(HtmlToXml, WritesOnlyNamesThatXmlTakes) {
    // A name that XML refuses is left out with its own attribute or tags; what it held stays where it was.
    const struct {
        const char* page;
        // The reader shows text unescaped, so `<9tag>` here is text, since a `<` before a digit
        // opens no tag, whereas `<comment>` is an element, made from the end tag `</9tag>`. In XML
        // a `·` may continue a name but not start it, so `e·f` stays and `·d` goes; `×` may do
        // neither.
        const char* read;
        bool isAnsi = false; ///< names in Windows-1252, the code page that the XML then declares
    } cases[] = {
        {"<p 1a=2 b=3>x</p>", "<p b=3>x</p>"},
        {"<9tag>y</9tag>", "<9tag>y<comment>9tag</comment>"},
        {"<a x\"y\"=1 href=h>z</a>", "<a href=h>z</a>"},
        {"<p -a=1 :b=2 .c=3 _d=4>", "<p :b=2 _d=4></p>"},
        {"<p b=1 ×c=2 ·d=3 e·f=4>w</p>", "<p b=1 e·f=4>w</p>"},
        {"<café été=1 ж=2>v</café>", "<café été=1 ж=2></café>v"},
        {"<div>a<div@x>b<p>c</p>d</div@x>e</div>", "<div>a b<p>c</p>d e</div>"},
        {"<ul><li>f<·x>g</·x></li></ul>", "<ul><li>f<·x>g<comment>·x</comment></li></ul>"},
        {"<p>w<dm/\"><t@d/>x</p>", "<p>w<dm></dm>x</p>"},
        {"<p \xE9t\xE9=1 \xD7"
         "c=2>w</p>",
         "<p été=1>w</p>", true},
        {"<caf\xE9 \x81=1>v", "<café></café>v", true},
    };
    std::vector<std::string> documents;
    std::string expected;
    for (const auto& [page, read, isAnsi] : cases) {
        ClsHtmlToXml converter;
        converter.put_HtmlX(isAnsi ? XString::fromAnsi(page) : XString::fromUtf8(page));
        const XString xml = converted(converter);
        // The view has to be the one that the page came in: only then do the bytes agree with the
        // declaration, Windows-1252 or UTF-8.
        documents.emplace_back(isAnsi ? xml.getAnsi() : xml.getUtf8());
        const test::RunResult lint = test::run({"xmllint", "--noout", "-"}, documents.back());
        EXPECT_THAT(lint.errors, testing::Not(HasSubstr("parser error"))) << page << lint.errors;
        EXPECT_EQ(lint.status, 0) << page;
        // The expected lines are UTF-8 for both kinds of page, since expat has decoded the
        // document by the time the script prints.
        expected.append(read).append("\n");
    }
    // A reader of plain XML, without namespaces, shows the elements under the root, their sorted attributes and
    // their text.
    const char* reader = R"(
import sys, xml.parsers.expat
for document in sys.argv[1:]:
    parts, depth = [], [0]
    def start(tag, attributes):
        depth[0] += 1
        if depth[0] > 1 and tag != 'text':
            parts.append('<' + ' '.join([tag] + [f'{k}={v}' for k, v in sorted(attributes.items())]) + '>')
    def end(tag):
        depth[0] -= 1
        if depth[0] > 0 and tag != 'text':
            parts.append(f'</{tag}>')
    def text(data):
        parts.append(data.strip())
    parser = xml.parsers.expat.ParserCreate()
    parser.StartElementHandler, parser.EndElementHandler, parser.CharacterDataHandler = start, end, text
    parser.Parse(document.encode('utf-8', 'surrogateescape'), True)
    sys.stdout.buffer.write((''.join(parts) + '\n').encode()))";
    EXPECT_EQ(test::outputOf(test::python(reader, documents)), expected);
}

TEST(HtmlToXml, ListsLinksBesideTheirTexts) {
    ClsHtmlToXml converter;
    // The first anchor's address loses its leading blank, `%41` becomes `A` and the reference
    // becomes 日. Its text takes in the image's ALT, and only ASCII letters are lowered, so `CAFÉ`
    // gives `cafÉ`. The anchor without HREF is no link.
    converter.put_Html("<area HREF=map><div><a href=' %41&#26085;'>CAFÉ\n Ж<img ALT=Logo><img></a></div>"
                       "<a name=x>none</a><a href=same></a><a href=same><img alt=Only></a>");
    ClsXml document;
    ASSERT_TRUE(document.LoadXml(converted(converter).getUtf8()));
    ClsStringArray hrefs;
    ClsStringArray texts;
    // Two links share the address `same`. If the list stayed unique, the second would be refused
    // and the addresses would no longer line up with their texts.
    hrefs.put_Unique(true);
    ClsHtmlToXml::getLinks(document, hrefs, texts);

    ASSERT_EQ(hrefs.get_Count(), texts.get_Count());
    std::string links;
    for (int i = 0; i < hrefs.get_Count(); ++i)
        links.append(hrefs.GetString(i)).append("=").append(texts.GetString(i)).append("|");
    // The links do not follow the order of the page: `map` stands first there and last here.
    EXPECT_EQ(links, "same=|same=only|A日=cafÉ Ж logo|map=|");
}

TEST(HtmlToXml, DoesNotRepeatThePageForEachUnclosedAnchor) {
    ClsHtmlToXml converter;
    converter.put_Html(test::repeated("<a href=x>w", 1000).c_str());
    ClsXml document;
    ASSERT_TRUE(document.LoadXml(converted(converter).getUtf8()));
    ClsStringArray hrefs;
    ClsStringArray texts;
    ClsHtmlToXml::getLinks(document, hrefs, texts);

    // Stops the test before an index is used that a shorter list would not have.
    ASSERT_EQ(texts.get_Count(), 1000);
    // The text is cut at 32 words. Uncut texts that ran on to the end of the page would hold 1000
    // + 999 + ... + 1 words, about half a million for a page of a thousand.
    EXPECT_EQ(texts.GetString(0), "w" + test::repeated(" w", 31));
    EXPECT_STREQ(texts.GetString(998), "w w");
}

} // namespace
} // namespace Zandrel
