#include "support/Process.h"

#include <velmora/Atom.h>
#include <velmora/BlogPost.h>
#include <velmora/Rss.h>

#include <gtest/gtest.h>

namespace Velmora {
namespace {

/// The feed text in `codec`, as Python's codecs write it, with its byte-order mark first when `mark` is set.
std::string encoded(const std::string& utf8, const std::string& codec, bool mark) {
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
        EXPECT_EQ(feed.AddEntry(encoded(atomText, each.codec, each.mark)), 0) << label;

        Rss rss;
        ASSERT_TRUE(rss.LoadRssString(encoded(rssText, each.codec, each.mark))) << label;
        EXPECT_EQ(rss.GetChannel(0).GetString("title"), each.title) << label;
    }
}

/// The tags of all elements, as Python's parser reads the text.
std::string tagsOf(const std::string& xml) {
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
    const std::string smuggled = "title><script>alert(1)</script><x";
    Rss rss;
    ASSERT_TRUE(rss.LoadRssString("<rss><channel><item/></channel></rss>"));
    Rss item = rss.GetChannel(0).GetItem(0);
    item.SetString(smuggled, "v");
    item.SetString("title", "t");
    item.SetAttr("title", "x=\"1\" onclick", "v");
    EXPECT_EQ(item.GetAttr("title", "x"), "");
    EXPECT_EQ(tagsOf(rss.ToXmlString()), "rss channel item title\n");

    Atom atom;
    atom.NewEntry();
    EXPECT_EQ(atom.AddElement(smuggled, "v"), -1);
    EXPECT_EQ(atom.AddElementXml(smuggled, "<div/>"), -1);
    atom.AddPerson(smuggled, "n", "", "");
    atom.UpdateElement(smuggled, 0, "v");
    EXPECT_EQ(tagsOf(atom.ToXmlString()), "entry\n");
}

/// Every text and attribute value, as Python's parser reads the feed, one line each; "refused" when it does not.
std::string valuesOf(const std::string& xml) {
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

TEST(FeedText, WritesNothingThatXmlCannotCarry) {
    // The controls, U+FFFE and U+FFFF.
    const std::string value = std::string("v\x01\x08\x0B\x0C\x1F\xEF\xBF\xBE", 9) + "a\xEF\xBF\xBFl";
    struct Setter {
        const char* name;
        void (*set)(const std::string&, Rss&, Atom&);
        /// The value as our own reader reads it from the feed that was written.
        std::string (*read)(const Rss& channel, const Atom& entry);
    };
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
        Rss channel = rss.AddNewChannel();
        Atom atom;
        atom.NewEntry();
        set(value, channel, atom);
        for (const std::string& xml : {rss.ToXmlString(), atom.ToXmlString()}) {
            const Zandrel::test::RunResult lint = Zandrel::test::run({"xmllint", "--noout", "-"}, xml);
            EXPECT_EQ(lint.status, 0) << name << ": " << lint.errors;
            EXPECT_NE(valuesOf(xml), "refused\n") << name;
        }
        const std::string values = valuesOf(rss.ToXmlString()) + valuesOf(atom.ToXmlString());
        EXPECT_NE(values.find("'val'\n"), std::string::npos) << name << ": " << values;

        Rss rssRead;
        ASSERT_TRUE(rssRead.LoadRssString(rss.ToXmlString()));
        Atom atomRead;
        atomRead.LoadXml(atom.ToXmlString());
        EXPECT_EQ(read(rssRead.GetChannel(0), atomRead), "val") << name;
    }
}

TEST(FeedText, WritesAReferenceThatXmlCannotCarryAsText) {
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
    Atom loaded;
    loaded.LoadXml("<entry><title>" + value + "</title></entry>");
    for (const std::string& xml : {rss.ToXmlString(), atom.ToXmlString(), loaded.ToXmlString()}) {
        const Zandrel::test::RunResult lint = Zandrel::test::run({"xmllint", "--noout", "-"}, xml);
        EXPECT_EQ(lint.status, 0) << lint.errors;
        const std::string values = valuesOf(xml);
        EXPECT_NE(values.find("'v&#1;a&#x1F;l&#xFFFE;'\n"), std::string::npos) << values;
    }
}

} // namespace
} // namespace Velmora
