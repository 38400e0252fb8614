#include "support/Files.h"
#include "support/Process.h"

#include <velmora/BlogPost.h>

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::ContainsRegex;
using testing::HasSubstr;
using Velmora::BlogPost;
using Velmora::DateTime;

/// The text as Python's strict parser reads it, in canonical form and without white space between the elements.
std::string canonical(const std::string& xml) {
    return outputOf(python("import sys, xml.etree.ElementTree as tree\n"
                           "text = tree.canonicalize(sys.stdin.buffer.read().decode(), strip_text=True)\n"
                           "sys.stdout.buffer.write(text.encode())"),
                    xml);
}

TEST(BlogPost, WritesAnAtomEntry) {
    BlogPost post;
    EXPECT_THAT(post.ToXmlString(), ContainsRegex("<issued>2[0-9-]{9}T[0-9:]{8}Z</issued>"));
    post.put_Issued({2006, 3, 7, 14, 5, 9});
    post.put_Title("Old");
    post.put_Title("Thé & <cake>");
    post.put_AuthorUri("http://a.org/");
    post.put_AuthorName("Ann");
    post.put_AuthorEmail("ann@a.org");
    post.put_Id("7");
    post.put_Content(" One <b>more</b> cup\r\n");
    post.put_Draft(false);
    post.put_Draft(true);
    post.put_Modified({2006, 3, 8});
    post.put_Created({2006, 2, 30});
    post.put_EditUrl("https://a.org/edit");
    post.put_Password("secret");

    EXPECT_EQ(canonical(post.ToXmlString()), canonical(R"(<entry xmlns="http://purl.org/atom/ns#">
        <issued>2006-03-07T14:05:09Z</issued>
        <generator url="https://velmora.example/">Velmora</generator>
        <title mode="escaped" type="text/plain">Thé &amp; &lt;cake&gt;</title>
        <author><uri>http://a.org/</uri><name>Ann</name><email>ann@a.org</email></author>
        <id>7</id>
        <content type="application/xhtml+xml"><div xmlns="http://www.w3.org/1999/xhtml">One <b>more</b> cup</div></content>
        <draft xmlns="http://purl.org/atom-blog/ns#">true</draft>
        <modified>2006-03-08T00:00:00Z</modified></entry>)"));
}

TEST(BlogPost, AnAuthorAddedForAnEmptyAddressHasNoAddress) {
    BlogPost post;
    post.put_AuthorEmail("");
    EXPECT_THAT(canonical(post.ToXmlString()), HasSubstr("<author></author>"));
    post.put_AuthorName("Ann");
    EXPECT_THAT(canonical(post.ToXmlString()), HasSubstr("<author><name>Ann</name></author>"));
}

TEST(BlogPost, WrapsContentUnlessItIsASingleDivAndGivesItBackAsPut) {
    const std::pair<std::string, bool> cases[] = {
        {"<div class=\"a\">One<div>Two</div></div>", false},
        {"<DIV>One</DIV>", false},
        {"<div>One</div><div>Two</div>", true},
        {"<div>One</div>Two", true},
        {"<divider>One</divider>", true},
        {"<p>One</p>", true},
        {"", true},
    };
    BlogPost post;
    for (const auto& [content, wrapped] : cases) {
        post.put_Content("\n " + content + "\t");
        const std::string expected =
            wrapped ? "<div xmlns=\"http://www.w3.org/1999/xhtml\">" + content + "</div>" : content;
        EXPECT_EQ(post.get_Content(), expected);
    }
}

TEST(BlogPost, GivesAStoredDivAsItStands) {
    const std::string div = "<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>One</p>\n <p>two</p></div>";
    const std::string types[] = {"application/xhtml+xml", "xhtml"};
    const TempDirectory directory;
    for (const std::string& type : types) {
        BlogPost post;
        ASSERT_TRUE(post.LoadXmlFile(directory.write("in.xml", "<entry><content type=\"" + type + "\">\r\n  " + div +
                                                                   "\r\n</content></entry>")));
        EXPECT_EQ(post.get_Content(), div) << type;
        ASSERT_TRUE(post.SaveToXmlFile(directory / "out.xml"));
        BlogPost copy;
        ASSERT_TRUE(copy.LoadXmlFile(directory / "out.xml"));
        EXPECT_EQ(copy.get_Content(), div) << type;
    }
}

/// The text of the first element named `tag`, as Python's parser reads it from `xml`.
std::string textAsPythonReadsIt(const std::string& xml, const std::string& tag) {
    return outputOf(python(R"(
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.buffer.read())
element = root if sys.argv[1] in ('*', root.tag.split('}')[-1]) else root.find('.//{*}' + sys.argv[1])
print(ascii(''.join(element.itertext())))
)",
                           {tag}),
                    xml);
}

TEST(BlogPost, WritesContentAsItWasGiven) {
    const char* contents[] = {
        "<p><span>$</span><span>100</span></p>",
        "<pre><b>a</b> <i>b</i></pre>",
        "<div><p>One <em>two</em></p>\n<p>three</p></div>",
    };
    for (const char* content : contents) {
        BlogPost post;
        post.put_Content(content);
        const std::string written = post.ToXmlString();
        const RunResult lint = run({"xmllint", "--noout", "-"}, written);
        EXPECT_EQ(lint.status, 0) << lint.errors;
        EXPECT_EQ(textAsPythonReadsIt(written, "content"), textAsPythonReadsIt(content, "*")) << written;
        const std::string div = "<div xmlns=\"http://www.w3.org/1999/xhtml\">" + std::string(content) + "</div>";
        EXPECT_EQ(post.get_Content(), std::string_view(content).starts_with("<div") ? content : div);
    }
}

TEST(BlogPost, TakesALinkWithoutRelForTheAlternateLink) {
    const TempDirectory directory;
    BlogPost post;
    ASSERT_TRUE(post.LoadXmlFile(
        directory.write("in.xml", R"(<entry><link rel="service.edit" href="/edit"/><link href="/read"/></entry>)")));
    EXPECT_EQ(post.get_AlternateUrl(), "/read");
    post.put_AlternateUrl("/new");
    EXPECT_THAT(post.ToXmlString(), HasSubstr(R"(<link href="/new"></link>)"));
    EXPECT_EQ(post.get_EditUrl(), "/edit");
}

TEST(BlogPost, ReadsAnEntryFromAFileAndSavesItsEdits) {
    const TempDirectory directory;
    BlogPost post;
    EXPECT_FALSE(post.get_Login() || post.get_Password());
    ASSERT_TRUE(post.LoadXmlFile(directory.write("in.xml", R"(<entry><title>It&#8217;s tea</title><id>7</id>
        <link rel="alternate" href="/read"/><link rel="service.edit" href="/edit"/><draft>True</draft>
        <author><name>Ann</name><uri>/ann</uri><email>ann@a.org</email></author>
        <issued>2006-03-07T14:05:09-08:00</issued><modified>soon</modified></entry>)")));
    post.put_AlternateUrl("/thé");
    ASSERT_TRUE(post.SaveToXmlFile(directory / "out.xml"));
    EXPECT_FALSE(post.SaveToXmlFile(directory / "missing/out.xml"));

    BlogPost copy;
    ASSERT_TRUE(copy.LoadXmlFile(directory / "out.xml"));
    EXPECT_FALSE(copy.LoadXmlFile(directory / "missing.xml"));
    EXPECT_EQ(copy.get_Title(), "It’s tea");
    EXPECT_EQ(copy.get_Id(), "7");
    EXPECT_EQ(copy.get_AlternateUrl() + ' ' + copy.get_EditUrl(), "/thé /edit");
    EXPECT_EQ(copy.get_AuthorName() + ' ' + copy.get_AuthorUri() + ' ' + copy.get_AuthorEmail(), "Ann /ann ann@a.org");
    EXPECT_FALSE(copy.get_Draft());
    EXPECT_EQ(copy.get_Issued(), (DateTime{2006, 3, 7, 22, 5, 9}));
    EXPECT_FALSE(copy.get_Modified() || copy.get_Created());
}

TEST(BlogPost, SavesAnEntryDeclaredInLatin1SoThatItReadsBackAsSet) {
    const struct {
        const char* name;
        const char* url;
        const char* declared;
    } cases[] = {
        {"王小明", "http://例え.jp/中", "utf-8"},
        {"José Müller", "http://a.org/thé", "ISO-8859-1"},
    };
    const TempDirectory directory;
    for (const auto& [name, url, declared] : cases) {
        BlogPost post;
        ASSERT_TRUE(post.LoadXmlFile(directory.write(
            "in.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><entry><link rel='alternate' href='/read'/>"
                      "<author><name>Ann</name></author></entry>")));
        post.put_AuthorName(name);
        post.put_AlternateUrl(url);
        const std::string path = directory / "out.xml";
        ASSERT_TRUE(post.SaveToXmlFile(path));
        EXPECT_THAT(readFile(path), HasSubstr(std::string("encoding=\"") + declared + '"'));

        BlogPost copy;
        ASSERT_TRUE(copy.LoadXmlFile(path));
        EXPECT_EQ(copy.get_AuthorName(), name);
        EXPECT_EQ(copy.get_AlternateUrl(), url);
        const char* reader = R"(
import sys, xml.etree.ElementTree as tree
entry = tree.parse(sys.argv[1]).getroot()
sys.stdout.buffer.write((entry.find('author/name').text + ' ' + entry.find('link').get('href')).encode()))";
        EXPECT_EQ(outputOf(python(reader, {path})), std::string(name) + ' ' + url);
    }
}

} // namespace
} // namespace Zandrel
