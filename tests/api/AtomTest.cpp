/*
 * Exercises the Atom class through its public calls: a test loads or starts a small document,
 * edits it by tag and index, and compares the XML that comes out. Most comparisons go through
 * textOf, which drops line breaks; the tests of layout look at the raw output instead. For XHTML
 * content, Python's XML parser and xmllint act as independent judges, so both programs must be
 * installed. Each test builds its own documents and shares no state with the others.
 */
#include "support/Process.h"

#include <velmora/Atom.h>

#include <gmock/gmock.h>

namespace Velmora {
namespace {

using testing::EndsWith;

Atom loaded(const std::string& xml) {
    Atom atom;
    atom.LoadXml(xml);
    return atom;
}

// Removes line breaks inside content as well, so it cannot serve to check whitespace.
std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

std::string textOf(const Atom& atom) {
    return withoutLineBreaks(atom.ToXmlString());
}

// Each New call replaces the whole document: the feed at the end holds nothing of the entry before
// it.
TEST(Atom, StartsFeedsAndEntries) {
    Atom atom;
    EXPECT_EQ(textOf(atom), "<unnamed></unnamed>");
    atom.NewEntry();
    EXPECT_THAT(textOf(atom), testing::MatchesRegex(R"(<\?xml .*standalone="yes" ?\?><entry></entry>)"));
    atom.NewFeed();
    EXPECT_THAT(
        textOf(atom),
        EndsWith(R"(<feed><generator uri="https://velmora.example/" version="2.0">Velmora</generator></feed>)"));
}

TEST(Atom, EntriesShareTheFeed) {
    Atom feed = loaded("<feed/>");
    EXPECT_EQ(feed.AddEntry("<entry><id>1</id></entry>"), 0);
    // The declaration of an added entry is dropped, as the expected text below shows.
    EXPECT_EQ(feed.AddEntry("<?xml version='1.0'?><entry/>"), 1);
    // GetEntry hands out a view of the feed's own tree, so the new id turns up in the feed.
    feed.GetEntry(1).AddElement("id", "2");
    EXPECT_EQ(feed.get_NumEntries(), 2);
    EXPECT_EQ(textOf(feed), "<feed><entry><id>1</id></entry><entry><id>2</id></entry></feed>");
    // An index past the end gives a fresh document, not an error.
    EXPECT_EQ(textOf(feed.GetEntry(2)), "<unnamed></unnamed>");
}

// The add calls return the index of the new element among those with the same tag, whatever their
// kind, hence 0 to 3.
TEST(Atom, AddsEachKindOfContent) {
    Atom entry = loaded("<e/>");
    EXPECT_EQ(entry.AddElement("c", "a<b"), 0);
    EXPECT_EQ(entry.AddElementHtml("c", "<b/>"), 1);
    EXPECT_EQ(entry.AddElementXml("c", "<x/>"), 2);
    EXPECT_EQ(entry.AddElementXHtml("c", "<div>a <b>b</b>, c</div>"), 3);
    EXPECT_EQ(textOf(entry), R"(<e><c>a&lt;b</c><c type="html">&lt;b/&gt;</c><c><x></x></c>)"
                             R"(<c type="application/xhtml+xml"><div>a <b>b</b>, c</div></c></e>)");

    // After the first deletion three elements are left, at 0 to 2, so deleting at 3 does nothing.
    // The HTML element has moved to 0 and reads back unescaped.
    entry.DeleteElement("c", 0);
    entry.DeleteElement("c", 3);
    EXPECT_EQ(entry.GetElementCount("c"), 3);
    EXPECT_EQ(entry.GetElement("c", 0), "<b/>");
    EXPECT_TRUE(entry.HasElement("c"));
    EXPECT_FALSE(entry.HasElement("x"));
}

/// The text of each element named `tag`, as Python's parser reads it from `xml`, one line each.
std::string textsAsPythonReadsThem(const std::string& xml, const std::string& tag) {
    // The search covers only descendants, so the root is added by hand. The ascii call escapes
    // line breaks, which keeps each text on one line, and reading bytes leaves the encoding to the
    // parser.
    return Zandrel::test::outputOf(Zandrel::test::python(R"(
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.buffer.read())
for element in ([root] if root.tag == sys.argv[1] else []) + root.findall('.//' + sys.argv[1]):
    print(ascii(''.join(element.itertext())))
)",
                                                         {tag}),
                                   xml);
}

void expectWellFormed(const std::string& xml) {
    const Zandrel::test::RunResult lint = Zandrel::test::run({"xmllint", "--noout", "-"}, xml);
    EXPECT_EQ(lint.status, 0) << lint.errors << xml;
}

TEST(Atom, WritesXhtmlContentAsItWasGiven) {
    // Fragments in which added or lost whitespace would change the text: "$" next to "100" must
    // not become "$ 100", and the blank between two inline elements must stay.
    const std::pair<const char*, const char*> fragments[] = {
        {"<p><span>$</span><span>100</span></p>", "p"},
        {"<pre><b>a</b> <i>b</i></pre>", "pre"},
        {"<div>\n  <p>One <em>two</em></p>\n\t<p> three </p>\n</div>", "div"},
        {"<p>a<br/>b <a href='x'><b>c</b></a><!-- d -->e</p>", "p"},
        {"<p><b>&lt;</b> <![CDATA[<&>]]> <i>&amp;amp;</i></p>", "p"},
    };
    for (const auto& [fragment, top] : fragments) {
        // The parser's reading of the bare fragment is the standard for all the later comparisons.
        const std::string given = textsAsPythonReadsThem(fragment, top);
        Atom entry = loaded("<entry><title>t</title></entry>");
        entry.AddElementXHtml("content", fragment);
        entry.AddElement("summary", "s");
        const std::string written = entry.ToXmlString();
        expectWellFormed(written);
        EXPECT_EQ(textsAsPythonReadsThem(written, "content"), given) << written;
        EXPECT_THAT(written, testing::HasSubstr("</title>\r\n<content")) << "the rest keeps its layout";

        // Goes through an update and a reload too, as loading could also disturb the whitespace.
        entry.UpdateElementXHtml("content", 0, fragment);
        const Atom reloaded = loaded(entry.ToXmlString());
        EXPECT_EQ(textsAsPythonReadsThem(reloaded.ToXmlString(), "content"), given) << reloaded.ToXmlString();
        EXPECT_EQ(textsAsPythonReadsThem(reloaded.GetElement("content", 0), top), given);
    }
}

TEST(Atom, KeepsTheLayoutOfLoadedXhtmlContent) {
    const std::string feed = "<feed><entry><content type='xhtml'>\n <div><span>$</span><span>1</span>\n"
                             "<pre><b>a</b> <i>b</i></pre></div></content></entry>"
                             "<entry><content type='text'> <span>x</span> </content></entry></feed>";
    const std::string written = loaded(feed).ToXmlString();
    expectWellFormed(written);
    EXPECT_EQ(textsAsPythonReadsThem(written, "div"), textsAsPythonReadsThem(feed, "div"));
    EXPECT_THAT(written, testing::HasSubstr("<content type=\"xhtml\">\n <div>"));
    // Content of type text gets the usual layout, so its blanks around the span turn into line
    // breaks.
    EXPECT_THAT(written, testing::HasSubstr("<entry>\r\n<content type=\"text\">\r\n<span>x</span>\r\n</content>"));

    // A prefixed summary keeps its whitespace, and the type is matched without regard to case. The
    // type alone is not enough: mime-type has an XHTML type and is laid out like other elements.
    const std::pair<const char*, const char*> others[] = {
        {"<e><a:summary type='XHTML'><b>1</b> <i>2</i></a:summary></e>", "<a:summary type=\"XHTML\"><b>1</b> <i>2</i>"},
        {"<mime-type type='application/xhtml+xml'><glob/> <alias/></mime-type>", "\r\n<glob></glob>\r\n<alias>"},
    };
    for (const auto& [text, expected] : others)
        EXPECT_THAT(loaded(text).ToXmlString(), testing::HasSubstr(expected)) << text;
}

TEST(Atom, AnUpdateReplacesAllOfAnElementAndAddsOnlyTheFirst) {
    // Unlike AddElementXml, which writes no type, UpdateElementXml sets text/xml.
    const std::pair<decltype(&Atom::UpdateElement), std::string> cases[] = {
        {&Atom::UpdateElement, "<e><c>&lt;x/&gt;</c></e>"},
        {&Atom::UpdateElementHtml, R"(<e><c type="html">&lt;x/&gt;</c></e>)"},
        {&Atom::UpdateElementXml, R"(<e><c type="text/xml"><x></x></c></e>)"},
        {&Atom::UpdateElementXHtml, R"(<e><c type="application/xhtml+xml"><x></x></c></e>)"},
    };
    for (const auto& [update, expected] : cases) {
        for (const char* before : {"<e/>", "<e><c type='old'>text<a/><b/></c></e>"}) {
            // From "<e/>" the update at 0 adds the element, because 0 is the next free index. The
            // updates at 1 and -1 must then change nothing. From the second text, the old type,
            // text and children all have to go.
            Atom entry = loaded(before);
            (entry.*update)("c", 0, "<x/>");
            (entry.*update)("c", 1, "<y/>");
            (entry.*update)("c", -1, "<y/>");
            EXPECT_EQ(textOf(entry), expected) << before;
        }
    }
}

TEST(Atom, XmlThatHoldsNoElementChangesNothing) {
    const std::string before = R"(<e><c type="html">kept</c></e>)";
    Atom entry = loaded(before);
    for (const char* text : {"", "no markup"}) {
        EXPECT_EQ(entry.AddElementXml("c", text), -1);
        EXPECT_EQ(entry.AddElementXHtml("c", text), -1);
        EXPECT_EQ(entry.AddEntry(text), -1);
        entry.UpdateElementXml("c", 0, text);
        entry.UpdateElementXHtml("c", 0, text);
        // Index 0 would normally add the element; without markup to put in it, none is created.
        entry.UpdateElementXHtml("new", 0, text);
        entry.LoadXml(text);
    }
    EXPECT_EQ(textOf(entry), before);
}

TEST(Atom, ReadsAnElementByItsType) {
    // Plain text has its references decoded. HTML is decoded twice, from "&amp;eacute;" to
    // "&eacute;" to "é". The XML kinds keep references as written, and XHTML yields only the first
    // child element, so the "<p/>" is left out.
    const std::pair<std::string, const char*> cases[] = {
        {"<c>It&#8217;s</c>", "It’s"},
        {"<c type='html'>&lt;i&gt;caf&amp;eacute;</c>", "<i>café"},
        {"<c type='XHTML'><div>a <b>b</b>&#8217;c</div><p/></c>", "<div>a <b>b</b>&#8217;c</div>"},
        {"<c type='text/xml'>It&#8217;s</c>", "It&#8217;s"},
        {"<other/>", ""},
    };
    for (const auto& [element, expected] : cases)
        EXPECT_EQ(withoutLineBreaks(loaded("<e>" + element + "</e>").GetElement("c", 0)), expected) << element;
}

TEST(Atom, WritesAndReadsDatesInUtc) {
    Atom entry = loaded("<e><d>2006-03-07T23:05:09.5-02:00</d><d>2006-03-07Tnoon</d></e>");
    // Two hours behind UTC, 23:05:09.5 is 01:05:09 on the next day; the fraction is dropped.
    EXPECT_EQ(entry.GetElementDate("d", 0), (DateTime{2006, 3, 8, 1, 5, 9}));
    EXPECT_EQ(entry.GetElementDate("d", 1), std::nullopt);
    EXPECT_EQ(entry.GetElementDate("d", 2), std::nullopt);

    entry.UpdateElementDate("d", 0, {2006, 3, 7, 14, 5, 9});
    // There is no month 13, so the date set just before stays.
    entry.UpdateElementDate("d", 0, {2006, 13});
    entry.DeleteElement("d", 1);
    // One date is left after the deletion, so the new one gets index 1. Month and day default to
    // 1, and the year is filled up to four digits.
    EXPECT_EQ(entry.AddElementDate("d", {999}), 1);
    EXPECT_EQ(entry.AddElementDate("d", {2006, 13}), -1);
    EXPECT_EQ(textOf(entry), "<e><d>2006-03-07T14:05:09Z</d><d>0999-01-01T00:00:00Z</d></e>");
}

TEST(Atom, EditsAttributes) {
    Atom feed = loaded("<f lang='&#233;'><c/><c a='&#233;' b='1'/></f>");
    // The attribute of the top element comes back with its reference as written, while that of a
    // child is decoded.
    EXPECT_EQ(feed.GetTopAttr("lang"), "&#233;");
    EXPECT_EQ(feed.GetElementAttr("c", 1, "a"), "é");
    EXPECT_EQ(feed.GetElementAttr("c", 0, "a"), "");

    feed.SetTopAttr("lang", "fr");
    feed.SetElementAttr("c", 1, "b", "2");
    // There are only two such elements, so index 2 changes nothing.
    feed.SetElementAttr("c", 2, "b", "3");
    feed.DeleteElementAttr("c", 1, "a");
    EXPECT_EQ(textOf(feed), R"(<f lang="fr"><c></c><c b="2"></c></f>)");
}

TEST(Atom, EditsPersons) {
    Atom entry = loaded("<e/>");
    // Adding leaves out an empty address but writes an empty name. The update further down
    // differs: it does write the empty email.
    entry.AddPerson("p", "Ann", "", "");
    entry.AddPerson("p", "", "u", "m");
    EXPECT_EQ(textOf(entry), "<e><p><name>Ann</name></p><p><name></name><uri>u</uri><email>m</email></p></e>");
    EXPECT_EQ(entry.GetPersonInfo("p", 1, "email"), "m");
    EXPECT_EQ(entry.GetPersonInfo("p", 0, "email"), "");

    entry.DeletePerson("p", 1);
    entry.UpdatePerson("p", 0, "Bo", "v", "");
    entry.UpdatePerson("p", 1, "Nobody", "", "");
    EXPECT_EQ(textOf(entry), "<e><p><name>Bo</name><uri>v</uri><email></email></p></e>");
}

TEST(Atom, FindsTheNearestLinkByPattern) {
    Atom feed =
        loaded("<f><entry><link rel='alternate' href='deep'/><link rel='service.edit' href='edit'/></entry></f>");
    // Stands after the entry's link in the document but is a direct child of the feed, so it wins
    // over the deeper one.
    feed.AddLink("alternate", "own", "", "");
    feed.AddLink("self", "s", "Title", "text/xml");
    EXPECT_THAT(textOf(feed), EndsWith(R"(<link rel="alternate" href="own"></link>)"
                                       R"(<link rel="self" href="s" title="Title" type="text/xml"></link></f>)"));
    EXPECT_EQ(feed.GetLinkHref("alternate"), "own");
    EXPECT_EQ(feed.GetLinkHref("service.*"), "edit");
    EXPECT_EQ(feed.GetLinkHref("next"), "");
}

// A link without rel is an alternate link (RFC 4287, 4.2.7.2); one with an empty rel is not.
TEST(Atom, TakesALinkWithoutRelForAnAlternateLink) {
    Atom feed = loaded("<feed><link rel='' href='empty'/><entry><link rel='alternate' href='deep'/></entry>"
                       "<link href='bare'/><link rel='self' href='s'/></feed>");
    // "alternate" finds the bare link at the top level before the deeper explicit one. "*" takes
    // the first link, and an empty pattern matches only the empty rel.
    const std::pair<const char*, const char*> cases[] = {
        {"alternate", "bare"}, {"alt*", "bare"}, {"*", "empty"}, {"", "empty"}, {"self", "s"}, {"next", ""},
    };
    for (const auto& [rel, href] : cases)
        EXPECT_EQ(feed.GetLinkHref(rel), href) << rel;
    // Index 1 is the bare link, which leaves the one in the entry as the only alternate.
    feed.DeleteElement("link", 1);
    EXPECT_EQ(feed.GetLinkHref("alternate"), "deep");
}

TEST(Atom, FindsAnElementByTheNameThatItWasAddedUnder) {
    Atom entry = loaded("<entry/>");
    EXPECT_EQ(entry.AddElement("a b", "1"), 0);
    // The blank in front is trimmed and the inner one becomes "_", so both names end up as a_b and
    // this element gets index 1. The lookups below convert their argument in the same way.
    EXPECT_EQ(entry.AddElement(" a b", "2"), 1);
    entry.UpdateElement("a b", 1, "3");
    entry.SetElementAttr("a b", 0, "k", "v");
    EXPECT_EQ(textOf(entry), R"(<entry><a_b k="v">1</a_b><a_b>3</a_b></entry>)");
    EXPECT_EQ(entry.GetElementCount("a b"), 2);
    EXPECT_TRUE(entry.HasElement("a b"));
    EXPECT_EQ(entry.GetElement("a b", 1) + entry.GetElementAttr("a b", 0, "k"), "3v");
    entry.DeleteElement("a b", 0);
    EXPECT_EQ(entry.GetElementCount("a_b"), 1);

    entry.AddPerson("the author", "Ann", "", "");
    entry.UpdatePerson("the author", 0, "", "/ann", "");
    EXPECT_EQ(entry.GetPersonInfo("the author", 0, "uri"), "/ann");
    EXPECT_EQ(entry.GetElementCount("the author"), 1);
}

} // namespace
} // namespace Velmora
