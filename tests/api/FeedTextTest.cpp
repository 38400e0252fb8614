/*
 * Tests how feed text survives the way in and out: encodings, names and characters that XML does
 * not allow, and markup with faults. Most checks lean on an outside judge, either Python's XML
 * parser, xmllint or feedparser, so that a mistake shared by our reader and writer cannot hide.
 * The helpers reduce a feed to a few plain lines, and the tests compare those. For the faulty
 * feeds, `readingOf` and `feedparserReadingOf` must keep the same line format, or every comparison
 * between them breaks.
 */
#include "support/Files.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/TestData.h"

#include <velmora/Atom.h>
#include <velmora/BlogPost.h>
#include <velmora/Rss.h>

#include <gtest/gtest.h>

namespace Velmora {
namespace {

using namespace std::string_literals;

/// The feed text in `codec`, as Python's codecs write it, with its byte-order mark first when `mark` is set.
std::string encoded(const std::string& utf8, const std::string& codec, bool mark) {
    // Python's `utf-16-le`, `utf-16-be` and `utf-8` codecs write no mark by themselves, so it is
    // put in front by hand. `marks` knows just these three: asking for a mark with another codec
    // ends the script with a KeyError.
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, codecs
codec, mark = sys.argv[1], sys.argv[2] == '1'
marks = {'utf-16-le': codecs.BOM_UTF16_LE, 'utf-16-be': codecs.BOM_UTF16_BE, 'utf-8': codecs.BOM_UTF8}
text = sys.stdin.buffer.read().decode('utf-8')
sys.stdout.buffer.write((marks[codec] if mark else b'') + text.encode(codec))
)",
                                                         {codec, mark ? "1" : "0"}),
                                   utf8);
}

TEST(FeedEncodings, LoadTextInTheEncodingThatItsMarkOrDeclarationNames) {
    // `declared` is the name put in the XML declaration, `codec` the one that really writes the
    // bytes. All UTF-16 rows declare the same name, so without a mark the byte order can only come
    // from the bytes themselves. Each title uses characters that its codec can write; otherwise
    // Python's `encode` would fail.
    const struct {
        const char* declared;
        const char* codec;
        bool mark;
        const char* title;
    } cases[] = {
        {"ISO-8859-1", "latin-1", false, "Café crème"},
        {"windows-1252", "cp1252", false, "Café – “quotes” €"},
        {"KOI8-R", "koi8-r", false, "Привет, мир"},
        {"GB18030", "gb18030", false, "中文 € 🍪 ḿ"},
        {"UTF-16", "utf-16-le", true, "Café 🍪 Привет"},
        {"UTF-16", "utf-16-le", false, "Café 🍪 Привет"},
        {"UTF-16", "utf-16-be", true, "Café 🍪 Привет"},
        {"UTF-16", "utf-16-be", false, "Café 🍪 Привет"},
        {"utf-8", "utf-8", true, "Café 🍪"},
        // Text that is UTF-8 already stays so, whatever it declares.
        {"ISO-8859-1", "utf-8", false, "Café"},
    };
    for (const auto& each : cases) {
        const std::string declaration = std::string("<?xml version=\"1.0\" encoding=\"") + each.declared + "\"?>";
        const std::string atomText =
            declaration + "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>" + each.title + "</title></feed>";
        const std::string rssText =
            declaration + "<rss version=\"2.0\"><channel><title>" + each.title + "</title></channel></rss>";
        const std::string label = std::string(each.codec) + (each.mark ? " with its mark" : "");

        Atom atom;
        atom.LoadXml(encoded(atomText, each.codec, each.mark));
        EXPECT_EQ(atom.GetElement("title", 0), each.title) << label;
        Atom feed;
        feed.NewFeed();
        // Sends the same bytes in by a second door. Only the result 0 is checked here, not the
        // text.
        EXPECT_EQ(feed.AddEntry(encoded(atomText, each.codec, each.mark)), 0) << label;

        Rss rss;
        ASSERT_TRUE(rss.LoadRssString(encoded(rssText, each.codec, each.mark))) << label;
        EXPECT_EQ(rss.GetChannel(0).GetString("title"), each.title) << label;
    }
}

/// The tags of all elements, as Python's parser reads the text.
std::string tagsOf(const std::string& xml) {
    // ElementTree gives a tag in a namespace as `{uri}name`, and `print` ends the line, so callers
    // compare with plain names and a final newline.
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, xml.etree.ElementTree as ET
print(' '.join(element.tag for element in ET.fromstring(sys.stdin.buffer.read()).iter()))
)"),
                                   xml);
}

/// The text of each `p`, as Python's parser reads the feed, one line each.
std::string paragraphsOf(const std::string& xml) {
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, xml.etree.ElementTree as ET
for element in ET.fromstring(sys.stdin.buffer.read()).iter():
    if element.tag.endswith('p'):
        print(''.join(element.itertext()))
)"),
                                   xml);
}

TEST(FeedText, KeepsTheWordsOfXhtmlTogetherOnTheWayOut) {
    // "un" and "real" touch across a tag, while "a" and "b" have a blank between them. Indenting
    // the output would split the first pair, and trimming text would join the second.
    const std::string xhtml = "<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>un<b>real</b></p><p>a <i>b</i></p></div>";
    Atom atom;
    atom.NewEntry();
    EXPECT_EQ(atom.AddElementXHtml("content", xhtml), 0);
    EXPECT_EQ(paragraphsOf(atom.ToXmlString()), "unreal\na b\n");

    BlogPost post;
    post.put_Content(xhtml);
    EXPECT_EQ(paragraphsOf(post.ToXmlString()), "unreal\na b\n");
}

TEST(FeedNames, WriteNoElementOrAttributeThatANameSmuggledIn) {
    // Written as it stands, this name would close its own tag and open a `script` element.
    const std::string smuggled = "title><script>alert(1)</script><x";
    Rss rss;
    ASSERT_TRUE(rss.LoadRssString("<rss><channel><item/></channel></rss>"));
    // `item` works on the tree that `rss` holds: the title set through it is expected in
    // `rss.ToXmlString()` below.
    Rss item = rss.GetChannel(0).GetItem(0);
    item.SetString(smuggled, "v");
    item.SetString("title", "t");
    // Written as it stands, this name would yield two attributes, `x` and `onclick`. That `x`
    // reads back empty shows that the first was not made.
    item.SetAttr("title", "x=\"1\" onclick", "v");
    EXPECT_EQ(item.GetAttr("title", "x"), "");
    EXPECT_EQ(tagsOf(rss.ToXmlString()), "rss channel item title\n");

    Atom atom;
    atom.NewEntry();
    EXPECT_EQ(atom.AddElement(smuggled, "v"), -1);
    EXPECT_EQ(atom.AddElementXml(smuggled, "<div/>"), -1);
    // The results of these two calls are not looked at, so the tags of the written entry have to
    // show that nothing was added.
    atom.AddPerson(smuggled, "n", "", "");
    atom.UpdateElement(smuggled, 0, "v");
    EXPECT_EQ(tagsOf(atom.ToXmlString()), "entry\n");
}

/// Every text and attribute value, as Python's parser reads the feed, one line each; "refused" when it does not.
std::string valuesOf(const std::string& xml) {
    // `ascii` puts quotes round each value and escapes what is not ASCII, so a stray character
    // shows up and a value stays on one line. `sys.exit()` without an argument reports success,
    // which lets "refused" reach the caller as ordinary output.
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, xml.etree.ElementTree as ET
try:
    root = ET.fromstring(sys.stdin.buffer.read())
except ET.ParseError:
    print('refused')
    sys.exit()
for element in root.iter():
    for value in [element.text or ''] + list(element.attrib.values()):
        if value.strip():
            print(ascii(value))
)"),
                                   xml);
}

// Each setter gets "v", five controls, U+FFFE, "a", U+FFFF and "l", and exactly "val" must remain.
// The literal is split before "a" because that letter is a hex digit and would otherwise be taken
// into the escape `\xBE`.
TEST(FeedText, WritesNothingThatXmlCannotCarry) {
    // The controls, U+FFFE and U+FFFF.
    const std::string value = std::string("v\x01\x08\x0B\x0C\x1F\xEF\xBF\xBE", 9) + "a\xEF\xBF\xBFl";
    struct Setter {
        const char* name;
        void (*set)(const std::string&, Rss&, Atom&);
        /// The value as our own reader reads it from the feed that was written.
        std::string (*read)(const Rss& channel, const Atom& entry);
    };
    // Each row pairs a way to write the value with the getter for the same place. Rows that change
    // an element or set an attribute on it first create that element, and each row touches only
    // one of the two objects.
    const Setter setters[] = {
        {"Rss::SetString", [](const std::string& v, Rss& rss, Atom&) { rss.SetString("title", v); },
         [](const Rss& rss, const Atom&) { return rss.GetString("title"); }},
        {"Rss::MSetString",
         [](const std::string& v, Rss& rss, Atom&) {
             rss.SetString("title", "");
             EXPECT_TRUE(rss.MSetString("title", 0, v));
         },
         [](const Rss& rss, const Atom&) { return rss.MGetString("title", 0); }},
        {"Rss::SetAttr",
         [](const std::string& v, Rss& rss, Atom&) {
             rss.SetString("title", "t");
             rss.SetAttr("title", "a", v);
         },
         [](const Rss& rss, const Atom&) { return rss.GetAttr("title", "a"); }},
        {"Atom::AddElement", [](const std::string& v, Rss&, Atom& atom) { atom.AddElement("title", v); },
         [](const Rss&, const Atom& atom) { return atom.GetElement("title", 0); }},
        {"Atom::AddElementHtml", [](const std::string& v, Rss&, Atom& atom) { atom.AddElementHtml("content", v); },
         [](const Rss&, const Atom& atom) { return atom.GetElement("content", 0); }},
        {"Atom::UpdateElement",
         [](const std::string& v, Rss&, Atom& atom) {
             atom.AddElement("title", "");
             atom.UpdateElement("title", 0, v);
         },
         [](const Rss&, const Atom& atom) { return atom.GetElement("title", 0); }},
        {"Atom::AddPerson", [](const std::string& v, Rss&, Atom& atom) { atom.AddPerson("author", v, "", ""); },
         [](const Rss&, const Atom& atom) { return atom.GetPersonInfo("author", 0, "name"); }},
        {"Atom::AddLink", [](const std::string& v, Rss&, Atom& atom) { atom.AddLink("alternate", v, "", ""); },
         [](const Rss&, const Atom& atom) { return atom.GetLinkHref("alternate"); }},
        {"Atom::SetTopAttr", [](const std::string& v, Rss&, Atom& atom) { atom.SetTopAttr("a", v); },
         [](const Rss&, const Atom& atom) { return atom.GetTopAttr("a"); }},
        {"Atom::SetElementAttr",
         [](const std::string& v, Rss&, Atom& atom) {
             atom.AddElement("title", "t");
             atom.SetElementAttr("title", 0, "a", v);
         },
         [](const Rss&, const Atom& atom) { return atom.GetElementAttr("title", 0, "a"); }},
    };
    for (const auto& [name, set, read] : setters) {
        Rss rss;
        rss.NewRss();
        // `channel` is a view into `rss`, so what a setter does to it appears when `rss` is
        // written.
        Rss channel = rss.AddNewChannel();
        Atom atom;
        atom.NewEntry();
        set(value, channel, atom);
        // Both documents are checked, though only one holds the value, and by two parsers that do
        // not depend on each other.
        for (const std::string& xml : {rss.ToXmlString(), atom.ToXmlString()}) {
            const Zandrel::test::RunResult lint = Zandrel::test::run({"xmllint", "--noout", "-"}, xml);
            EXPECT_EQ(lint.status, 0) << name << ": " << lint.errors;
            EXPECT_NE(valuesOf(xml), "refused\n") << name;
        }
        // Joined so that one search serves the Rss and the Atom rows alike. The quotes and the
        // newline make it match a whole value: "val" with a leftover beside it would fail.
        const std::string values = valuesOf(rss.ToXmlString()) + valuesOf(atom.ToXmlString());
        EXPECT_NE(values.find("'val'\n"), std::string::npos) << name << ": " << values;

        // Loads the written text into new objects, so `read` sees what went through the file
        // format and not what the setter left in memory.
        Rss rssRead;
        ASSERT_TRUE(rssRead.LoadRssString(rss.ToXmlString()));
        Atom atomRead;
        atomRead.LoadXml(atom.ToXmlString());
        EXPECT_EQ(read(rssRead.GetChannel(0), atomRead), "val") << name;
    }
}

TEST(FeedText, WritesAReferenceThatXmlCannotCarryAsText) {
    // These references name characters that XML forbids even as references, so a parser would
    // reject the feed if they were written unchanged. The ampersand has to go out escaped: `&#1;`
    // written as `&amp;#1;` reads back as the four characters `&#1;`.
    const std::string value = "v&#1;a&#x1F;l&#xFFFE;";
    Rss rss;
    rss.NewRss();
    Rss channel = rss.AddNewChannel();
    channel.SetString("title", value);
    channel.SetAttr("title", "a", value);
    Atom atom;
    atom.NewEntry();
    atom.AddElement("title", value);
    atom.AddLink("alternate", value, "", "");
    // Here the references arrive inside loaded markup and not through a setter, and must end up as
    // the same text.
    Atom loaded;
    loaded.LoadXml("<entry><title>" + value + "</title></entry>");
    for (const std::string& xml : {rss.ToXmlString(), atom.ToXmlString(), loaded.ToXmlString()}) {
        const Zandrel::test::RunResult lint = Zandrel::test::run({"xmllint", "--noout", "-"}, xml);
        EXPECT_EQ(lint.status, 0) << lint.errors;
        const std::string values = valuesOf(xml);
        EXPECT_NE(values.find("'v&#1;a&#x1F;l&#xFFFE;'\n"), std::string::npos) << values;
    }
}
/// The title of the feed, then each item's or entry's title and link joined by a TAB, a line each: what a reader shows.
std::string readingOf(Rss& rss, const std::string& text) {
    std::string lines;
    const auto add = [&lines](const std::string& title, const std::string& link) {
        // An empty link adds no TAB, so the line is the title alone, just as the feedparser script
        // prints it.
        lines.append(title).append(link.empty() ? "" : "\t" + link).append("\n");
    };
    if (rss.get_NumChannels() > 0) {
        const Rss channel = rss.GetChannel(0);
        add(channel.GetString("title"), "");
        // RSS 1.0 places its items beside the channel and not in it. When the channel has none,
        // they are therefore looked for in the root.
        const Rss& items = channel.get_NumItems() > 0 ? channel : rss;
        for (int i = 0; i < items.get_NumItems(); ++i)
            add(items.GetItem(i).GetString("title"), items.GetItem(i).GetString("link"));
        return lines;
    }
    // Without a channel the text is taken for Atom and parsed again, which is why the caller
    // passes the text along with `rss`.
    Atom feed;
    feed.LoadXml(text);
    add(feed.GetElement("title", 0), "");
    for (int i = 0; i < feed.get_NumEntries(); ++i) {
        const Atom entry = feed.GetEntry(i);
        // Takes the `href` of the first link, whatever its `rel`; the feeds compared here must not
        // rely on a later one.
        add(entry.GetElement("title", 0), entry.GetElementAttr("link", 0, "href"));
    }
    return lines;
}

std::string readingOf(const std::string& text) {
    Rss rss;
    // A failed load becomes a line of its own, so it turns up as a difference in the comparison
    // and does not end the test.
    return rss.LoadRssString(text) ? readingOf(rss, text) : "unreadable\n";
}

/// What feedparser reads of each feed, in the form of `readingOf`, a NUL that it keeps left out; the feeds are
/// separated by a line "--".
std::string feedparserReadingOf(const std::vector<std::string>& feeds) {
    // Feeds hold line breaks, NULs and bytes that are not UTF-8. As hex, each is one word on one
    // line, and a single Python process can read them all.
    std::string joined;
    for (const std::string& feed : feeds)
        joined += Zandrel::test::toHex(feed) + "\n";
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, feedparser
for line in sys.stdin.read().split():
    parsed = feedparser.parse(bytes.fromhex(line))
    lines = [parsed.feed.get('title', '')]
    lines += [e.get('title', '') + ('\t' + e['link'] if e.get('link') else '') for e in parsed.entries]
    print(''.join(each.replace('\0', '') + '\n' for each in lines) + '--')
)"),
                                   joined);
}

// Titles and items go in unescaped, so that a test can plant broken markup in them. `after` lands
// behind the closing root tag.
std::string rss(const std::string& channelTitle, const std::string& items, const std::string& after = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>" + channelTitle +
           "</title>" + items + "</channel></rss>" + after;
}

std::string item(const std::string& title, int n, const std::string& description = "d") {
    return "<item><title>" + title + "</title><link>http://example.org/" + std::to_string(n) + "</link><description>" +
           description + "</description></item>";
}

TEST(FeedFaults, ReadAsFeedparserReadsThem) {
    const std::string phpWarning =
        "\n<br />\n<b>Warning</b>:  include(x.php): failed to open stream in <b>x.php</b> on line <b>3</b><br />\n";
    const std::string atom = "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">"
                             "<title>Log</title><entry><title>one</title><link href=\"http://example.org/1\"/>"
                             "<id>1</id><updated>2024-03-07T14:05:00Z</updated></entry></feed>";
    // Many feeds put a good item behind the faulty one: if the fault swallowed too much, that item
    // would be missing from the reading. Strings with a NUL are built with an explicit length or
    // the `s` suffix, since a plain literal would be cut off at the NUL.
    const std::vector<std::string> feeds = {
        // A "<" that cannot start markup is text.
        rss("1 < 2 & 3", item("a <- b", 1) + item("x", 2)),
        rss("1 <2> 3", item("I <3> you", 1) + item("x <1P_JAR> y <.b>", 2)),
        // A NUL is left out.
        rss(std::string("ab\0cd", 5), item("e\0f"s, 1) + item("g", 2)),
        // An end tag closes the element of its name.
        rss("t",
            item("a", 1, "a<br>b") + item("b", 2, "<p>one<p>two") + item("c", 3, "<img src=\"i.png\">") + item("d", 4)),
        // An end tag that names the innermost element but for case or prefix closes it.
        rss("t", "<item><title>a</Title><link>http://example.org/1</link><pubDate>Mon, 04 Mar 2024 10:00:00 GMT"
                 "</pubdate><dc:creator>me</creator><comments>c</wfw:comments></item>" +
                     item("b", 2)),
        rss("t", "<item><title>a</title/><link>http://example.org/1</ link></item>" + item("b", 2)),
        // What follows the root is passed over, and so is a server's warning before it.
        phpWarning + rss("t", item("a", 1)),
        "<b>Notice</b>: x\n" + atom,
        rss("t", item("a", 1), phpWarning),
        atom + phpWarning,
        rss("t", item("a", 1), "<html><body>Not Found</body></html>"),
        // Text that is not UTF-8 under a declaration of UTF-8.
        rss("caf\xE9 \x93q\x94", item("na\xEFve \x96 \x80"
                                      "5",
                                      1)),
    };
    // Loaded from text, and downloaded, where the body goes through the reading of a response's text.
    std::string loaded;
    std::string downloaded;
    for (const std::string& feed : feeds) {
        loaded += readingOf(feed) + "--\n";
        // A server for each feed, with one reply whose Content-Type names no charset.
        const Zandrel::test::ScriptedServer server(
            {Zandrel::test::httpResponse(feed, "Content-Type: application/rss+xml\r\n")});
        Rss rss;
        downloaded += (rss.DownloadRss(server.url()) ? readingOf(rss, feed) : "unreadable\n") + "--\n";
    }
    // Both readings end each feed with "--", as the script does, so one run of feedparser serves
    // for the two comparisons.
    const std::string expected = feedparserReadingOf(feeds);
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(downloaded, expected);
}

// Feeds written by a seeded script that mixes these faults into ordinary RSS and Atom, beside feedparser's reading.
TEST(FeedFaults, SeededFaultyFeedsReadAsFeedparserReadsThem) {
    constexpr int kFeeds = 300;
    const Zandrel::test::TempDirectory directory;
    // Must run before the loop, which expects a numbered pair in the directory for each feed:
    // `0000.xml` with the feed and `0000.txt` with the expected reading.
    Zandrel::test::outputOf(
        Zandrel::test::python(Zandrel::test::readFile(Zandrel::test::fixturePath("support/faulty_feeds.py")),
                              {"8", std::to_string(kFeeds), directory.path()}));
    int agreeing = 0;
    for (int number = 0; number < kFeeds; ++number) {
        // Four digits and the closing NUL fit easily; numbers of more than seven digits would be
        // cut short and name the wrong file.
        char name[8];
        std::snprintf(name, sizeof name, "%04d", number);
        const std::string path = directory / (std::string(name) + ".xml");
        const std::string expected = Zandrel::test::readFile(directory / (std::string(name) + ".txt"));
        Rss rss;
        ASSERT_TRUE(rss.LoadRssFile(path)) << path;
        const std::string ours = readingOf(rss, Zandrel::test::readFile(path));
        EXPECT_EQ(ours, expected) << Zandrel::test::readFile(path);
        // A difference does not stop the loop, so one run shows each feed that disagrees, and the
        // count below gives the total. Only a file that fails to load ends the test at once.
        agreeing += ours == expected ? 1 : 0;
    }
    EXPECT_EQ(agreeing, kFeeds);
}

TEST(FeedText, TextSetAsUtf8LoadsBackAsSet) {
    // The third title is U+FFFD, a no-break space and "and". It is valid UTF-8, so it must come
    // back untouched and not be treated as damage. It is split because the "a" would otherwise
    // extend the escape `\xA0`.
    const std::string titles[] = {"café “q” – €5", "Zoë ✓ 日本 🌊",
                                  "\xEF\xBF\xBD\xC2\xA0"
                                  "and",
                                  "plain"};
    Rss feed;
    Rss channel = feed.AddNewChannel();
    channel.SetString("title", titles[0]);
    for (const std::string& title : titles)
        channel.AddNewItem().SetString("title", title);
    // The first title is expected twice, for the channel and for the first item. No item has a
    // link, so no line has a TAB.
    std::string expected = titles[0] + "\n";
    for (const std::string& title : titles)
        expected += title + "\n";

    const std::string written = feed.ToXmlString();
    EXPECT_EQ(readingOf(written), expected);
    EXPECT_EQ(feedparserReadingOf({written}), expected + "--\n");
}

} // namespace
} // namespace Velmora
