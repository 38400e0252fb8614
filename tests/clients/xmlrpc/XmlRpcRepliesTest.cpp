// What the clients make of replies that a well-behaved server would not send, and the bytes that they send.

#include "clients/xmlrpc/ClsBlogger1.h"
#include "clients/xmlrpc/ClsMetaWeblog.h"
#include "clients/xmlrpc/ClsMovableType.h"
#include "support/Files.h"
#include "support/ScriptedServer.h"
#include "xml/ClsXml.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using Members = std::initializer_list<std::pair<std::string, std::string>>;

XString x(std::string_view text) {
    return XString::fromUtf8(text);
}

// The line breaks and indents put white space between the elements, which the clients have to step
// over to reach the value.
std::string result(const std::string& value) {
    return "<methodResponse>\n <params>\n  <param>\n   <value>" + value + "</value></param></params></methodResponse>";
}

// The values are inserted as they are, without escaping, so that a test can pass typed values,
// CDATA or character references. A test that needs plain text must escape it itself.
std::string structOf(Members members) {
    std::string xml = "<struct>";
    for (const auto& [name, value] : members)
        xml += "<member><name>" + name + "</name><value>" + value + "</value></member>";
    return xml + "</struct>";
}

std::string arrayOf(std::initializer_list<Members> items) {
    std::string xml = "<array><data>";
    for (const Members& item : items)
        xml += "<value>" + structOf(item) + "</value>";
    return xml + "</data></array>";
}

// Three clients share one server, which gives the same answer to every request until answer() sets
// another. A test therefore sets the answer first, calls one or more clients and then looks at
// their results or at the requests received.
class XmlRpcReplies : public testing::Test {
protected:
    XmlRpcReplies() {
        // The list needs its type spelled out, because the three pointers have different types and
        // only meet in their base class.
        for (XmlRpcAccount* client : std::initializer_list<XmlRpcAccount*>{&m_blogger, &m_metaWeblog, &m_movableType}) {
            client->put_Url(x(m_server.url("/rpc?blog=2")));
            client->put_Login(x("ann"));
            client->put_Password(x("secret"));
        }
    }

    void answer(const std::string& body) {
        // The server's responder reads the body under the same mutex, so a test may change the
        // answer while the server is running.
        const std::lock_guard lock(m_mutex);
        m_body = body;
    }

private:
    // The mutex and the body are declared before the server, so they are ready before its
    // responder can run and are destroyed after it. Moving them below m_server would break both.
    std::mutex m_mutex;
    std::string m_body;

protected:
    ScriptedServer m_server{ScriptedServer::Responder([this](const ReceivedRequest&) {
        const std::lock_guard lock(m_mutex);
        return httpResponse(m_body);
    })};
    ClsBlogger1 m_blogger;
    ClsMetaWeblog m_metaWeblog;
    ClsMovableType m_movableType;
    // Output for whichever call comes last. It keeps its text between calls, so a test that cares
    // about an untouched output has to fill it first.
    XString m_out;
};

TEST_F(XmlRpcReplies, RequestsAreOneLineAndNameTheirClient) {
    answer(result("1"));
    ASSERT_TRUE(m_metaWeblog.NewPost("b", "\"T\"", "<p>", false, m_out));
    ASSERT_TRUE(m_blogger.GetUserInfo());
    ASSERT_TRUE(m_movableType.PublishPost(x("1")));
    ASSERT_TRUE(m_movableType.PublishPost(x("2")));
    // A null title or post id is refused before anything is sent: six calls give four requests.
    EXPECT_FALSE(m_metaWeblog.NewPost("b", nullptr, "", false, m_out));
    EXPECT_FALSE(m_blogger.EditPost(nullptr, "", false));

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 4U);
    // The title keeps its quotation marks, while the angle brackets of the description are
    // escaped. The login and password go into the params as well as into the Authorization header.
    EXPECT_EQ(requests[0].body,
              "<?xml version=\"1.0\"?><methodCall><methodName>metaWeblog.newPost</methodName><params>"
              "<param><value><string>b</string></value></param><param><value><string>ann</string></value></param>"
              "<param><value><string>secret</string></value></param><param><value><struct>"
              "<member><name>title</name><value><string>\"T\"</string></value></member>"
              "<member><name>description</name><value><string>&lt;p&gt;</string></value></member>"
              "<member><name>mt_convert_breaks</name><value><boolean>1</boolean></value></member></struct></value>"
              "</param><param><value><boolean>0</boolean></value></param></params></methodCall>");
    EXPECT_EQ(requests[0].target, "/rpc?blog=2");
    EXPECT_EQ(requests[0].field("Authorization"), "Basic YW5uOnNlY3JldA==");
    EXPECT_EQ(requests[0].field("User-Agent"), "VelmoraMetaWeblogAPI/1.1 (+https://velmora.example/)");
    EXPECT_EQ(requests[1].field("User-Agent"), "VelmoraBlogger/1.0 (+https://velmora.example/)");
    EXPECT_EQ(requests[2].field("User-Agent"), "Velmora/1.1 (+https://velmora.example/)");
    // Two calls in a row by the same client use one connection.
    EXPECT_EQ(requests[2].connection, requests[3].connection);
}

TEST_F(XmlRpcReplies, RequestsGoThroughAProxy) {
    answer(result("1"));
    // Names ending in .invalid never resolve, so the calls can succeed only by going through the
    // proxy. A proxy is sent the complete address as the target, which the last two checks look
    // for.
    m_blogger.put_Url(x("http://blog.invalid/a"));
    m_blogger.proxyDomain = x("127.0.0.1");
    m_blogger.proxyPort = m_server.port();
    ASSERT_TRUE(m_blogger.GetUserInfo());
    m_movableType.put_Url(x("http://blog.invalid/b"));
    m_movableType.put_ProxyDomain(x("127.0.0.1"));
    m_movableType.put_ProxyPort(m_server.port());
    ASSERT_TRUE(m_movableType.PublishPost(x("1")));
    EXPECT_EQ(m_server.requests().at(0).target, "http://blog.invalid/a");
    EXPECT_EQ(m_server.requests().at(1).target, "http://blog.invalid/b");
}

TEST_F(XmlRpcReplies, OnlyAMethodResponseWithParamsIsASuccess) {
    // A fault wins over params when a reply has both. Its faultString, if there is one, is decoded
    // and added to the message in quotation marks.
    const std::pair<const char*, std::string> cases[] = {
        {"", "the reply is not XML"},
        {"Not found", "the reply is not XML"},
        {"<html><body><p>Bad gateway</p></body></html>", "the reply is not a methodResponse with params"},
        {"<methodResponse/>", "the reply is not a methodResponse with params"},
        {"<methodCall><params/></methodCall>", "the reply is not a methodResponse with params"},
        {"<methodResponse><fault/><params/></methodResponse>", "the server answered with a fault"},
        {"<methodResponse><fault><value><struct><member><name>faultString</name><value>No &lt;b&gt;</value></member>"
         "</struct></value></fault></methodResponse>",
         R"(the server answered with a fault: "No <b>")"},
    };
    for (const auto& [body, why] : cases) {
        SCOPED_TRACE(body);
        answer(body);
        EXPECT_FALSE(m_blogger.GetUserInfo());
        EXPECT_FALSE(m_blogger.EditPost("1", "", true));
        EXPECT_FALSE(m_blogger.DeletePost("1", true));
        // A method that returns a count reports failure as -1, since 0 means an empty list. The
        // others return false.
        EXPECT_EQ(m_movableType.GetRecentPosts(x("1"), 1), -1);
        EXPECT_FALSE(m_movableType.GetCategoryList(x("1")));
        EXPECT_FALSE(m_movableType.GetPostCategories(x("1")));
        EXPECT_FALSE(m_movableType.UpdatePostCategories(x("1")));
        EXPECT_FALSE(m_movableType.GetTrackbackPings(x("1")));
        EXPECT_FALSE(m_movableType.PublishPost(x("1")));
        // PublishPost was the last call, so the error text names its method. Only the start is
        // compared, because more text follows.
        m_movableType.get_LastErrorText(m_out);
        EXPECT_THAT(m_out.getUtf8(), testing::StartsWith("mt.publishPost failed: " + why + ".\n"));
    }

    // A free port has no listener, so this failure comes before there is any reply to read.
    m_movableType.put_Url(x("http://127.0.0.1:" + std::to_string(freePort()) + "/rpc"));
    EXPECT_FALSE(m_movableType.PublishPost(x("1")));
    m_movableType.get_LastErrorText(m_out);
    EXPECT_THAT(m_out.getUtf8(), testing::StartsWith("mt.publishPost failed: no response came.\n"));
}

TEST_F(XmlRpcReplies, EachMethodReadsItsValueInItsOwnWay) {
    // The same reply means different things to different methods. isSuccess is for those that fail
    // only on a false boolean, so <int>0</int> passes; isTrue is for those that want a true value.
    // New posts take their id from text or a number, but not from a boolean. An upload takes its
    // address from text or from the url member of a struct, but not from a number.
    const struct {
        const char* value;
        bool isSuccess;
        bool isTrue;
        const char* id; ///< null for a failure
        const char* url;
    } cases[] = {
        {"<boolean>1</boolean>", true, true, nullptr, nullptr},
        {"\n<boolean> 0 </boolean>\n", false, false, nullptr, nullptr},
        {" true ", true, true, "true", "true"},
        {"<string>a&amp;b</string>", true, false, "a&b", "a&b"},
        {"<int>0</int>", true, false, "0", nullptr},
        {"<i4>42</i4>", true, false, "42", nullptr},
        {"<struct><member><name>url</name><value>u</value></member></struct>", true, false, nullptr, "u"},
        {"<struct/>", true, false, nullptr, nullptr},
    };
    const TempDirectory directory;
    const XString file = x(directory.write("file", "bytes"));
    // The call is made as the first argument, so it has finished before m_out is read here.
    // Afterwards m_out is filled with stale, and a later method that fails without clearing it is
    // caught.
    const auto expectText = [&](bool done, const char* text) {
        EXPECT_EQ(done, text != nullptr);
        EXPECT_EQ(m_out.utf8View(), viewOf(text));
        m_out = x("stale");
    };
    for (const auto& [value, isSuccess, isTrue, id, url] : cases) {
        SCOPED_TRACE(value);
        answer(result(value));
        EXPECT_EQ(m_blogger.EditPost("1", "", true), isSuccess);
        EXPECT_EQ(m_movableType.UpdatePostCategories(x("1")), isSuccess);
        EXPECT_EQ(m_metaWeblog.EditPost("1", "", "", true), isTrue);
        EXPECT_EQ(m_metaWeblog.UpdatePost({}, true), isTrue);
        expectText(m_blogger.NewPost("1", "", true, m_out), id);
        expectText(m_metaWeblog.NewPost("1", "", "", true, m_out), id);
        expectText(m_metaWeblog.UploadMediaObject(x("1"), file, x("name"), m_out), url);
    }
}

TEST_F(XmlRpcReplies, TextIsDecodedExactlyOnce) {
    // A second round of decoding would turn &amp;#60; into <, where &#60; is meant. CDATA is not
    // decoded, and the white space inside <string> is kept while that around it is not. References
    // that name no character stay as written: zero, a surrogate, 1114112, which is one above
    // U+10FFFF, and one without its semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"It&#039;s &#x1F36E;&#233;", "It's 🍮é"},
        {"&amp;#60; &#60; &amp;lt; &#38;lt;", "&#60; < &lt; &lt;"},
        {"<string>&#60;<![CDATA[&#60; &amp;]]>&amp;</string>", "<&#60; &amp;&"},
        {"\n <string> a\r\n</string>\n", " a\r\n"},
        {"&nbsp; &#0; &#xD800; &#1114112; &#60 &", "&nbsp; &#0; &#xD800; &#1114112; &#60 &"},
    };
    for (const auto& [written, meant] : cases) {
        answer(result(structOf({{"postid", "1"}, {"description", written}})));
        const auto post = m_metaWeblog.DownloadPost(x("1"));
        ASSERT_TRUE(post);
        EXPECT_EQ(post->description.utf8View(), meant);
    }
}

TEST_F(XmlRpcReplies, PostsAreReadWhateverTheCaseOfTheirMembers) {
    // The post without an id is left out, so one remains. Members whose names differ only in case
    // are joined in order, a and b to ab. TRUE counts as true, yes does not. The members content
    // and categories, given as plain text, do not reach the output.
    answer(result(arrayOf({
        {{"title", "No id"}},
        {{"PostId", "<int> 5 </int>"},
         {"TITLE", "a"},
         {"title", "b"},
         {"content", "c"},
         {"categories", "d"},
         {"mt_allow_comments", "TRUE"},
         {"mt_allow_pings", "yes"},
         {"mt_convert_breaks", "<boolean>1</boolean>"}},
    })));
    ASSERT_EQ(m_metaWeblog.DownloadRecentPosts(x("1"), 9), 1);
    m_metaWeblog.GetPostCopy(0)->ToXmlString(m_out);
    EXPECT_EQ(m_out.utf8View(), "\r\n<blogPost>\r\n<postid>5</postid>\r\n<title>ab</title>\r\n"
                                "<mt_allow_comments>1</mt_allow_comments>\r\n<mt_allow_pings>0</mt_allow_pings>\r\n"
                                "<mt_convert_breaks>1</mt_convert_breaks>\r\n</blogPost>\r\n");

    // A single struct in place of the array is a failure, -1, and not a list of one.
    answer(result(structOf({{"postid", "1"}})));
    EXPECT_EQ(m_metaWeblog.DownloadRecentPosts(x("1"), 9), -1);
}

TEST_F(XmlRpcReplies, BloggerSplitsOnlyAClosedTitleAtTheStart) {
    // Blogger posts have one content member, and a title is taken from it only if it stands at the
    // very start and is closed. The white space after it is dropped. Otherwise the content stays
    // whole in the description.
    const std::array<std::string, 3> cases[] = {
        {"<title>Hello</title>\r\n  Body text", "Hello", "Body text"},
        {"<title>Hello", "", "<title>Hello"},
        {"A <title>B</title>", "", "A <title>B</title>"},
    };
    for (const auto& [content, title, description] : cases) {
        // The CDATA section makes the title tags part of the text; without it they would be
        // elements of the reply.
        answer(result(arrayOf({{{"postid", "1"}, {"content", "<![CDATA[" + content + "]]>"}}})));
        ASSERT_EQ(m_blogger.DownloadRecentPosts(x("1"), 1), 1);
        EXPECT_EQ(m_blogger.GetPostCopy(0)->title.utf8View(), title);
        EXPECT_EQ(m_blogger.GetPostCopy(0)->description.utf8View(), description);
    }
}

TEST_F(XmlRpcReplies, IncompleteAndRepeatedItemsAreLeftOut) {
    // One answer serves all the methods, as each looks only at its own members. For the blogs, the
    // first item lacks url and the second blogid, which leaves two. The one without a name is kept
    // with an empty name.
    answer(result(arrayOf({
        {{"blogid", "1"}, {"categoryId", "1"}, {"categoryName", "A"}, {"isPrimary", "1"}},
        {{"url", "u"}, {"categoryId", "2"}, {"categoryName", "A"}, {"isPrimary", "true"}},
        {{"url", "u"}, {"blogId", "3"}, {"blogname", "Three"}, {"categoryId", "1"}, {"categoryName", "B"}},
        {{"url", "u"}, {"blogid", "4"}, {"categoryId", "4"}, {"postid", "4"}, {"userid", "1"}, {"title", "No date"}},
        {{"pingTitle", "No address"}, {"pingURL", "u"}},
    })));
    ASSERT_TRUE(m_blogger.GetUsersBlogs());
    EXPECT_EQ(m_blogger.get_NumBlogs(), 2);
    EXPECT_TRUE(m_blogger.GetBlogName(0, m_out) && m_out.equalsUtf8("Three"));
    EXPECT_TRUE(m_blogger.GetBlogName(1, m_out) && m_out.empty());

    EXPECT_EQ(m_movableType.GetRecentPosts(x("1"), 9), 0);
    ASSERT_TRUE(m_movableType.GetTrackbackPings(x("1")));
    EXPECT_EQ(m_movableType.get_NumTrackbacks(), 0);
    ASSERT_TRUE(m_movableType.GetCategoryList(x("1")));
    // Of the categories, the second repeats the name A, the third repeats the id 1 and the fourth
    // has no name. One repeated part is enough to leave an item out, so only the first stays.
    EXPECT_EQ(m_movableType.get_NumCategories(), 1);
    ASSERT_TRUE(m_movableType.GetPostCategories(x("1")));
    EXPECT_EQ(m_movableType.get_NumPostCats(), 2);
    EXPECT_TRUE(m_movableType.GetPostIsPrimary(0));

    answer(result("no array"));
    // Without an array the list of blogs fails, but the list of categories succeeds and is empty,
    // with the earlier entry gone.
    EXPECT_FALSE(m_blogger.GetUsersBlogs());
    EXPECT_TRUE(m_movableType.GetCategoryList(x("1")));
    EXPECT_EQ(m_movableType.get_NumCategories(), 0);
}

TEST(BlogPostXmlForm, KeepsEveryCharacterAndForgivesTwoSpellings) {
    ClsBlogPost1 post;
    // Blanks, a line break, references and a CDATA marker all have to survive being written and
    // read back, so the writer must escape them and the reader must not trim.
    post.categories = x(" &amp; &#60; &nbsp; <![CDATA[ ]]> \r\n");
    post.mt_allow_pings = true;
    XString xml;
    post.ToXmlString(xml);
    ClsBlogPost1 copy;
    copy.FromXmlString(xml);
    EXPECT_EQ(copy.categories.utf8View(), post.categories.utf8View());
    EXPECT_TRUE(copy.mt_allow_pings);

    // The name of the root does not matter, and permalink and datecreated are accepted in lower
    // case. The date is trimmed. Reading replaces the whole post, so mt_allow_pings, which is not
    // mentioned, goes back to false.
    copy.FromXmlString(x("<any><permalink>p</permalink><datecreated> d </datecreated></any>"));
    EXPECT_EQ(copy.permaLink.utf8View(), "p");
    EXPECT_EQ(copy.dateCreated.utf8View(), "d");
    EXPECT_FALSE(copy.mt_allow_pings);

    // A text that is no XML leaves an empty post behind, not the one read before.
    copy.FromXmlString(x("no XML"));
    EXPECT_TRUE(copy.permaLink.empty());
}

TEST(MovableTypeStruct, IsMadeFromTheLeavesOfAnElement) {
    ClsXml element;
    // Only children without children of their own are taken, so deep is left out along with its
    // content. A leaf without attributes becomes a string. One with attributes becomes a struct
    // with its text as _value, followed by the attributes; e has no text and so no _value.
    ASSERT_TRUE(element.LoadXml(R"(<r><a>1</a><deep><c/></deep><b x="2">3</b><e y="4"/></r>)"));
    // The buffer starts with old text to show that the struct replaces it and is not appended.
    StringBuffer written("stale");
    ClsMovableType::xmlToStruct(element, written);
    std::string text(written.view());
    // structOf writes no line breaks, so they are removed before the comparison.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    EXPECT_EQ(text, structOf({{"a", "<string>1</string>"},
                              {"b", structOf({{"_value", "3"}, {"x", "2"}})},
                              {"e", structOf({{"y", "4"}})}}));
}

} // namespace
} // namespace Zandrel
