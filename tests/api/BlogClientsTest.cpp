// The three XML-RPC clients against Python's server, which tells how it read each call.

#include "api/Examples.h"
#include "support/BlogServer.h"
#include "support/FailingReads.h"
#include "support/Process.h"

#include <velmora/Blogger1.h>
#include <velmora/MetaWeblog.h>
#include <velmora/MovableType.h>

#include <gmock/gmock.h>

#include <functional>
#include <tuple>

namespace Velmora {
namespace {

using namespace Zandrel::test;
using testing::HasSubstr;

// The test framework builds a new fixture for each test, so each starts with a server of its own,
// whose first post gets the id 101. The server is declared before the clients because they need
// its address when they are made; it also outlives them.
class BlogClients : public testing::Test {
protected:
    BlogServer m_server;
    Blogger1 m_blogger = clientOf<Blogger1>(m_server.url());
    MetaWeblog m_metaWeblog = clientOf<MetaWeblog>(m_server.url());
    MovableType m_movableType = clientOf<MovableType>(m_server.url());
};

// The server's record of a call shows its name and its arguments in order. An application key set
// with put_AppKey replaces the first of them.
TEST_F(BlogClients, BloggerReadsTheAccountAndForgetsItAfterAFailure) {
    ASSERT_TRUE(m_blogger.GetUsersBlogs());
    EXPECT_EQ(m_server.lastCall(), "blogger.getUsersBlogs ['F0E1D2C3B4A59687', 'ann', 'secret']");
    ASSERT_EQ(m_blogger.get_NumBlogs(), 1);
    EXPECT_EQ(m_blogger.GetBlogId(0), "1");
    EXPECT_EQ(m_blogger.GetBlogName(0), "Notes & queries");
    EXPECT_EQ(m_blogger.GetBlogUrl(0), "http://blog.example/");
    // One past the last blog: an empty text, not a failure.
    EXPECT_EQ(m_blogger.GetBlogId(1), "");

    m_blogger.put_AppKey("Mine");
    ASSERT_TRUE(m_blogger.GetUserInfo());
    EXPECT_EQ(m_server.lastCall(), "blogger.getUserInfo ['Mine', 'ann', 'secret']");
    EXPECT_THAT((std::vector{m_blogger.get_UserId(), m_blogger.get_FirstName(), m_blogger.get_LastName(),
                             m_blogger.get_NickName(), m_blogger.get_Email(), m_blogger.get_UserUrl()}),
                testing::ElementsAre("7", "Zoë", "Marsh", "zm", "zm@blog.example", "http://blog.example/zm"));

    // The failing calls must also discard what the successful ones had stored, so that a caller
    // who ignores the result does not read the old account.
    m_blogger.put_Password("wrong");
    EXPECT_FALSE(m_blogger.GetUsersBlogs());
    EXPECT_FALSE(m_blogger.GetUserInfo());
    EXPECT_EQ(m_blogger.NewPost("1", "Plain", false), std::nullopt);
    EXPECT_EQ(m_blogger.get_NumBlogs(), 0);
    EXPECT_EQ(m_blogger.get_FirstName(), "");
}

// This interface has no field for a title, so the WithTitle forms put it in a title tag before the
// body, even when it is empty. The plain forms send the content as it is.
TEST_F(BlogClients, BloggerCarriesTheTitleInsideTheContent) {
    const std::string key = "['F0E1D2C3B4A59687', ";
    EXPECT_EQ(m_blogger.NewPostWithTitle("1", "", "Body", true), "101");
    EXPECT_EQ(m_server.lastCall(), "blogger.newPost " + key + "'1', 'ann', 'secret', '<title></title>Body', True]");
    EXPECT_EQ(m_blogger.NewPost("1", "Plain", false), "102");
    EXPECT_EQ(m_server.lastCall(), "blogger.newPost " + key + "'1', 'ann', 'secret', 'Plain', False]");
    EXPECT_TRUE(m_blogger.EditPost("102", "Plainer", true));
    EXPECT_EQ(m_server.lastCall(), "blogger.editPost " + key + "'102', 'ann', 'secret', 'Plainer', True]");
    EXPECT_TRUE(m_blogger.EditPostWithTitle("101", "Hi", "Text", true));

    ASSERT_EQ(m_blogger.GetRecentPosts("1", 5), 2);
    // The newest post comes first, so index 0 is 102, which was sent without a title tag. For 101
    // the tag is taken out again: its description is just "Text".
    EXPECT_EQ(m_blogger.GetPostTitle(0), "");
    EXPECT_EQ(m_blogger.GetPostId(1), "101");
    EXPECT_EQ(m_blogger.GetPostTitle(1), "Hi");
    EXPECT_EQ(m_blogger.GetPostDescription(1), "Text");
    EXPECT_EQ(m_blogger.GetPost(1).value().get_UserId(), "7");
    // Out of range, above or below, gives no value.
    EXPECT_EQ(m_blogger.GetPostId(2), std::nullopt);
    EXPECT_FALSE(m_blogger.GetPost(-1));

    EXPECT_TRUE(m_blogger.DeletePost("101", false));
    EXPECT_EQ(m_server.lastCall(), "blogger.deletePost " + key + "'101', 'ann', 'secret', False]");
    // The post is gone after the first deletion, so the server refuses the second.
    EXPECT_FALSE(m_blogger.DeletePost("101", false));
}

TEST_F(BlogClients, KeepOnlyTheEscapesThatXmlKnows) {
    // Of the references, only those that XML defines and that are complete are decoded:
    // "&lt;&amp;&#65;&#x42;" arrives as "<&AB". HTML names such as "&nbsp;", the malformed "&#zz"
    // and the unterminated "&#65" arrive as the characters typed.
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "THE_DESCRIP ]]> é🍮", "&nbsp;&copy;&#zz &#65 &lt;&amp;&#65;&#x42;", true));
    EXPECT_EQ(m_server.lastCall(), "metaWeblog.newPost ['1', 'ann', 'secret', {'title': 'THE_DESCRIP ]]> é🍮', "
                                   "'description': '&nbsp;&copy;&#zz &#65 <&AB', 'mt_convert_breaks': True}, True]");

    // XML has no way to refer to these characters, and a parser refuses the whole call for such a reference.
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "&#0;&#x1;&#9;", "&#xFFFE; &#xD800; &#1114112; &#99999999999;", true));
    // Only "&#9;", a tab, is decoded. The others arrive letter by letter: 0 and 1 are control
    // characters, xFFFE and the surrogate xD800 are excluded from XML, and 1114112 is one above
    // the last code point. The last number does not even fit in 32 bits.
    EXPECT_EQ(m_server.lastCall(), R"(metaWeblog.newPost ['1', 'ann', 'secret', {'title': '&#0;&#x1;\t', )"
                                   R"('description': '&#xFFFE; &#xD800; &#1114112; &#99999999999;', )"
                                   R"('mt_convert_breaks': True}, True])");
}

TEST_F(BlogClients, DoNotSendATextThatXmlCannotCarry) {
    // These three are the control characters that XML allows. The carriage return arrives as a
    // line feed, since a parser normalizes line ends.
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "Tab\t, line\n, return\r", "ok", true));
    const std::string sent = m_server.lastCall();
    EXPECT_THAT(sent, HasSubstr(R"('title': 'Tab\t, line\n, return\n')"));
    // The phrase that the cases below look for must not appear after a call that went out.
    EXPECT_EQ(m_metaWeblog.get_LastErrorText().find("not sent"), std::string::npos);

    // Python's server, like every strict parser, refuses a whole call that holds any of these, even as a reference.
    const std::tuple<std::function<bool()>, std::function<std::string()>, const char*> cases[] = {
        {[&] {
             // The literal is split after "\x01", because a "b" right behind it would be read as
             // another hexadecimal digit.
             return m_metaWeblog
                 .NewPost("1",
                          "a\x01"
                          "b",
                          "text", true)
                 .has_value();
         },
         [&] { return m_metaWeblog.get_LastErrorText(); },
         R"(metaWeblog.newPost was not sent: parameter 4, member "title")"},
        {[&] { return m_metaWeblog.EditPost("101", "title", "a\x1F", true); },
         [&] { return m_metaWeblog.get_LastErrorText(); },
         R"(metaWeblog.editPost was not sent: parameter 4, member "description")"},
        {[&] { return m_blogger.NewPost("1", "Body\x0B", false).has_value(); },
         [&] { return m_blogger.get_LastErrorText(); }, "blogger.newPost was not sent: parameter 5"},
        {[&] { return m_movableType.PublishPost("10\x02"); }, [&] { return m_movableType.get_LastErrorText(); },
         "mt.publishPost was not sent: parameter 1"},
    };
    // The calls and their error texts are kept as functions, since the cases use three different
    // client classes. Parameters are numbered from 1 as they are sent: the struct of
    // metaWeblog.newPost follows the blog id, login and password and so is number 4, while
    // Blogger's key in front makes its content number 5.
    for (const auto& [call, story, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_FALSE(call());
        EXPECT_THAT(story(), HasSubstr(expected));
        // The server still reports the earlier call, which proves that nothing reached it.
        EXPECT_EQ(m_server.lastCall(), sent);
    }

    // Credentials are checked like the other parameters; the password is the third here. This
    // literal is split because "c" is a hexadecimal digit too.
    m_movableType.put_Password("se\x07"
                               "cret");
    EXPECT_FALSE(m_movableType.PublishPost("101"));
    EXPECT_THAT(m_movableType.get_LastErrorText(), HasSubstr("parameter 3 holds a control character"));
    EXPECT_EQ(m_server.lastCall(), sent);
}

TEST_F(BlogClients, DoNotSendCharactersOrBytesThatXmlRefuses) {
    // The last character is U+FFFD, which XML allows. The refused cases begin with its direct
    // neighbour, U+FFFE, so the limit is tested from both sides.
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "Grüße, 世界, 🍮, \xEF\xBF\xBD", "ok", true));
    const std::string sent = m_server.lastCall();
    // Prints the name of the exception, or nothing if the call can be read.
    const Command pythonReads = python("import sys, xmlrpc.client\n"
                                       "try:\n"
                                       "    xmlrpc.client.loads(sys.stdin.buffer.read())\n"
                                       "except Exception as error:\n"
                                       "    print(type(error).__name__, end='')");
    // After the two noncharacters come surrogates encoded alone and as a pair, a lone Latin-1
    // byte, an overlong form of "/", and a three-byte character that is cut after two.
    const std::pair<const char*, const char*> cases[] = {
        {"\xEF\xBF\xBE", "U+FFFE or U+FFFF"},
        {"a\xEF\xBF\xBF", "U+FFFE or U+FFFF"},
        {"\xED\xA0\x80", "bytes that are not UTF-8"},
        {"\xED\xBF\xBF z", "bytes that are not UTF-8"},
        {"\xED\xA0\xBD\xED\xB8\x80", "bytes that are not UTF-8"},
        {"caf\xE9", "bytes that are not UTF-8"},
        {"\xC0\xAF", "bytes that are not UTF-8"},
        {"cut \xE4\xB8", "bytes that are not UTF-8"},
    };
    for (const auto& [title, flaw] : cases) {
        SCOPED_TRACE(title);
        // Written by hand, as the client refuses to produce it. That Python's parser rejects it
        // shows that the client is not stricter than it has to be.
        const std::string call = "<?xml version=\"1.0\"?><methodCall><methodName>m</methodName><params><param><value>"
                                 "<string>" +
                                 std::string(title) + "</string></value></param></params></methodCall>";
        EXPECT_EQ(outputOf(pythonReads, call), "ExpatError");
        EXPECT_EQ(m_metaWeblog.NewPost("1", title, "ok", true), std::nullopt);
        EXPECT_THAT(
            m_metaWeblog.get_LastErrorText(),
            HasSubstr(std::string(R"(metaWeblog.newPost was not sent: parameter 4, member "title" holds )") + flaw));
        EXPECT_EQ(m_server.lastCall(), sent);
    }
    // The same check applies to a plain string parameter, not just to the members of a struct.
    EXPECT_FALSE(m_movableType.PublishPost("10\xEF\xBF\xBE"));
    EXPECT_THAT(m_movableType.get_LastErrorText(), HasSubstr("mt.publishPost was not sent: parameter 1 holds U+FFFE"));
}

TEST_F(BlogClients, SayWhyACallFailed) {
    m_metaWeblog.put_Password("wrong");
    // The error text has to carry both the number and the words of the server's fault.
    EXPECT_EQ(m_metaWeblog.NewPost("1", "Title", "Text", true), std::nullopt);
    EXPECT_THAT(
        m_metaWeblog.get_LastErrorText(),
        HasSubstr(R"(metaWeblog.newPost failed: the server answered with fault 403: "Wrong login or password".)"));

    EXPECT_FALSE(m_movableType.GetPostCategories("999"));
    EXPECT_THAT(m_movableType.get_LastErrorText(),
                HasSubstr(R"(mt.getPostCategories failed: the server answered with fault 404: "No such post".)"));

    // Python's server answers a path of its own choosing, and no other.
    Blogger1 elsewhere = clientOf<Blogger1>(m_server.url() + "/elsewhere");
    // A failure below XML-RPC: there is no fault to quote, so the HTTP status is given instead.
    EXPECT_FALSE(elsewhere.GetUserInfo());
    EXPECT_THAT(elsewhere.get_LastErrorText(),
                HasSubstr("blogger.getUserInfo failed: the server answered with HTTP status 404 Not Found."));

    ASSERT_TRUE(m_blogger.GetUserInfo());
    EXPECT_EQ(m_blogger.get_LastErrorText().find("failed"), std::string::npos);
}

// In a title or a description "&#65;" would be sent as "A". A login or password must arrive
// exactly as typed, or an account with such characters could not be used. The server is given the
// same texts to compare with.
TEST(BlogCredentials, ArriveAsTheyAre) {
    const BlogServer server("a&lt;n", "<&amp;&#65;&");
    EXPECT_TRUE(clientOf<Blogger1>(server.url(), "a&lt;n", "<&amp;&#65;&").GetUserInfo());
}

TEST_F(BlogClients, APostSurvivesBeingFetchedStoredAndUploaded) {
    // Creates post 101, which the edit then fills.
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "Draft", "", false));
    ASSERT_TRUE(
        m_metaWeblog.EditPost("101", "A &amp;amp; B", " &amp;lt;script&amp;gt; &amp;#60;\n<!--more-->\n<b>", true));
    // One level of escaping is taken off by EditPost, so the server holds "A &amp; B". From there
    // on nothing may be decoded again; a second round would show a loss that happens once per
    // trip. Converting to XML and back stands for storing the post.
    for (int round = 0; round < 2; ++round) {
        BlogPost1 post;
        post.FromXmlString(m_metaWeblog.GetPost("101").value().ToXmlString());
        ASSERT_TRUE(m_metaWeblog.UploadChanges(post, false));
        // The text behind the "more" marker travels as a member of its own, and the marker itself
        // is gone. The date is the one that the server gave the post.
        EXPECT_EQ(m_server.lastCall(),
                  R"(metaWeblog.editPost ['101', 'ann', 'secret', {'title': 'A &amp; B', )"
                  R"('description': ' &lt;script&gt; &#60;\n', 'mt_convert_breaks': True, )"
                  R"('dateCreated': ('date', '20050102T10:05:09'), 'mt_text_more': '\n<b>'}, False])");
    }
}

TEST_F(BlogClients, AnUploadHasADateAndMoreTextOnlyIfThePostHas) {
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "Draft", "", false));
    BlogPost1 post;
    // Holds nothing but the id, so the expected call has neither a date nor a mt_text_more member,
    // and the conversion of breaks is off.
    post.FromXmlString("<blogPost><postid>101</postid></blogPost>");
    post.put_Title("T");
    // Here the carriage return survives the trip, unlike the one given to NewPost in an earlier
    // test.
    post.put_Description("a\r\nb");
    ASSERT_TRUE(m_metaWeblog.UploadChanges(post, true));
    EXPECT_EQ(m_server.lastCall(), R"(metaWeblog.editPost ['101', 'ann', 'secret', {'title': 'T', )"
                                   R"('description': 'a\r\nb', 'mt_convert_breaks': False}, True])");

    // The half second at the end is not sent.
    post.put_DateCreated({2024, 2, 29, 23, 59, 1, 500});
    // 2023 was not a leap year, so this date is ignored and the one before it is what gets
    // uploaded.
    post.put_DateCreated({2023, 2, 29});
    ASSERT_TRUE(m_metaWeblog.UploadChanges(post, true));
    EXPECT_THAT(m_server.lastCall(), HasSubstr("('date', '2024-02-29T23:59:01Z')"));

    // A text, in contrast, does replace the date: with an hour of 25 it cannot be read, and no
    // date is left.
    post.put_DateCreatedStr("2024-02-29T25:00:00");
    EXPECT_EQ(post.get_DateCreated(), std::nullopt);
}

TEST_F(BlogClients, MetaWeblogListsPostsAndHandsOutCopies) {
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "One", "First", true));
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "Two", "Second", true));
    ASSERT_EQ(m_metaWeblog.GetRecentPosts("1", 5), 2);
    EXPECT_EQ(m_server.lastCall(), "metaWeblog.getRecentPosts ['1', 'ann', 'secret', 5]");
    // The newest post comes first here as well.
    EXPECT_EQ(m_metaWeblog.GetRecentPostId(0), "102");
    EXPECT_EQ(m_metaWeblog.GetRecentPostTitle(1), "One");
    EXPECT_EQ(m_metaWeblog.GetRecentPostDescrip(1), "First");
    EXPECT_EQ(
        outputOf({"xmllint", "--xpath", "/recentPosts/blogPost/title/text()", "-"}, m_metaWeblog.RecentPostsToXml()),
        "Two\nOne\n");
    // Taken before the failing calls below. It has to keep its content when they empty the list it
    // came from.
    const BlogPost1 post = m_metaWeblog.GetRecentPost(1).value();

    m_metaWeblog.put_Login("nobody");
    // A failure gives -1, which sets it apart from a blog without posts, and clears the earlier
    // list.
    EXPECT_EQ(m_metaWeblog.GetRecentPosts("1", 5), -1);
    EXPECT_EQ(m_metaWeblog.get_NumRecentPosts(), 0);
    EXPECT_FALSE(m_metaWeblog.GetPost("101"));
    EXPECT_EQ(post.get_PostId(), "101");
    EXPECT_EQ(post.get_Link(), "http://blog.example/?p=101");
    EXPECT_EQ(post.get_PermaLink(), "http://blog.example/posts/101");
    EXPECT_EQ(post.get_DateCreated(), (DateTime{2005, 1, 2, 10, 5, 9}));
}

TEST_F(BlogClients, MetaWeblogUploadsAFileUnderItsName) {
    const TempDirectory directory;
    // The name sent is the last argument, not the name of the file on disk. The explicit length of
    // 3 keeps the zero byte, which would otherwise end the string, and so shows that the content
    // is carried as binary data.
    EXPECT_EQ(m_metaWeblog.NewMediaObject("1", directory.write("é", std::string("a\0\xFF", 3)), "a&b.png"),
              "http://blog.example/files/a&b.png");
    const std::string call = R"(metaWeblog.newMediaObject ['1', 'ann', 'secret', {'name': 'a&b.png', )"
                             R"('title': 'a&b.png', 'type': 'application/octet-stream', 'bits': b'a\x00\xff'}])";
    EXPECT_EQ(m_server.lastCall(), call);

    // An empty file is no error; it is uploaded with empty bits.
    EXPECT_TRUE(m_metaWeblog.NewMediaObject("1", directory.write("empty", ""), "x"));
    EXPECT_THAT(m_server.lastCall(), HasSubstr("'bits': b''"));
}

TEST_F(BlogClients, MetaWeblogSaysWhichFileItCouldNotReadAndWhy) {
    const TempDirectory directory;
    const std::string file = directory.write("photo.png", "bytes");
    const struct {
        std::string path;
        int error; ///< what the system reports, in the words Python has for it
        // The error that reads are made to fail with; 0 lets them work normally. The third case
        // needs it because its file is in fact readable.
        std::uint32_t failingReads;
    } cases[] = {
        {directory / "missing.png", ENOENT, 0},
        {directory.path(), EISDIR, 0},
        {file, EIO, EIO},
    };
    for (const auto& [path, error, failingReads] : cases) {
        // A good upload first, so that the server has a known last call to compare with and the
        // error text has to come from the failing attempt.
        ASSERT_TRUE(m_metaWeblog.NewMediaObject("1", file, "photo.png"));
        const std::string sent = m_server.lastCall();
        std::optional<std::string> url;
        // The path gets a name of its own in the capture, because a structured binding cannot be
        // captured directly before C++20.
        const auto upload = [&, &named = path] { url = m_metaWeblog.NewMediaObject("1", named, "photo.png"); };
        if (failingReads)
            withFailingReads(1, failingReads, upload);
        else
            upload();
        EXPECT_EQ(url, std::nullopt) << path;
        EXPECT_EQ(m_server.lastCall(), sent) << path;
        // Asks the system for its own wording of the error, so that the test does not depend on
        // one platform's messages.
        const std::string why = outputOf(
            python("import os, sys; sys.stdout.write(os.strerror(int(sys.argv[1])))", {std::to_string(error)}));
        EXPECT_THAT(m_metaWeblog.get_LastErrorText(),
                    testing::AllOf(testing::StartsWith("metaWeblog.newMediaObject was not sent: the file \"" + path +
                                                       "\" cannot be read.\n"),
                                   HasSubstr(why)))
            << path;
    }
}

TEST_F(BlogClients, MovableTypeEditsTheCategoriesOfAPost) {
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "One", "", false));
    ASSERT_TRUE(m_movableType.GetCategoryList("1"));
    ASSERT_EQ(m_movableType.get_NumCategories(), 3);
    EXPECT_EQ(m_movableType.GetCategoryName(1), "Tips & tricks");
    EXPECT_EQ(m_movableType.GetCategoryId(1), "2");
    EXPECT_EQ(m_movableType.GetCategoryIdByName("Café"), "3");
    // Names are matched with regard to case: the category is "News".
    EXPECT_EQ(m_movableType.GetCategoryIdByName("news"), "");

    // Of these four calls two show in the result. The one without an id is not sent, and the
    // second one for id 1 changes nothing, not even the primary category. Making 3 primary takes
    // that mark away from 1.
    m_movableType.AddPostCategory("1", "News", true);
    m_movableType.AddPostCategory("", "No id", false);
    m_movableType.AddPostCategory("3", "Café", true);
    m_movableType.AddPostCategory("1", "Again", true);
    // Category 2 exists in the blog but is not among those of the post, so it cannot be made
    // primary.
    EXPECT_EQ(m_movableType.SetPrimaryCat("2"), -1);
    ASSERT_TRUE(m_movableType.UpdatePostCategories("101"));
    EXPECT_EQ(m_server.lastCall(), "mt.setPostCategories ['101', 'ann', 'secret', [{'categoryId': '1', 'isPrimary': "
                                   "False}, {'categoryId': '3', 'isPrimary': True}]]");

    ASSERT_TRUE(m_movableType.GetPostCategories("101"));
    // Unlike the lists of the other two clients, the categories fetched for 101 survive this
    // failure, as the lines below rely on.
    EXPECT_FALSE(m_movableType.GetPostCategories("999"));
    ASSERT_EQ(m_movableType.get_NumPostCategories(), 2);
    EXPECT_EQ(m_movableType.GetPostCatId(1), "3");
    EXPECT_EQ(m_movableType.GetPostCatName(1), "Café");
    EXPECT_TRUE(m_movableType.GetPostCatIsPrimary(1));
    // Moves the mark from 3, at index 1, back to 1.
    EXPECT_EQ(m_movableType.SetPrimaryCat("1"), 2);
    EXPECT_FALSE(m_movableType.GetPostCatIsPrimary(1));

    // Removing the primary category takes the mark along: added again without it, category 1 is
    // not primary, although it was before.
    EXPECT_EQ(m_movableType.RemovePostCatById("1"), 1);
    m_movableType.AddPostCategory("1", "News", false);
    EXPECT_FALSE(m_movableType.GetPostCatIsPrimary(1));
    EXPECT_EQ(m_movableType.RemovePostCatByName("Café"), 1);
    EXPECT_EQ(m_movableType.RemovePostCatById("3"), -1);
    // The result is 1 although the list is now empty, so it does not tell how many are left. A
    // category that is not found gives -1.
    EXPECT_EQ(m_movableType.RemovePostCatByName("News"), 1);
    // An empty list is still sent, which is how a post loses all its categories.
    ASSERT_TRUE(m_movableType.UpdatePostCategories("101"));
    EXPECT_EQ(m_server.lastCall(), "mt.setPostCategories ['101', 'ann', 'secret', []]");
}

TEST_F(BlogClients, MovableTypeListsTitlesAndTrackbacksAndPublishes) {
    ASSERT_TRUE(m_metaWeblog.NewPost("1", "One", "", false));
    ASSERT_EQ(m_movableType.GetRecentPosts("1", 3), 1);
    EXPECT_EQ(m_movableType.GetRecentPostId(0), "101");
    EXPECT_EQ(m_movableType.GetRecentPostUserId(0), "7");
    EXPECT_EQ(m_movableType.GetRecentPostTitle(0), "One");
    EXPECT_EQ(m_movableType.GetRecentPostDate(0), (DateTime{2005, 1, 2, 10, 5, 9}));
    // There is one post only, so index 1 has no date.
    EXPECT_EQ(m_movableType.GetRecentPostDate(1), std::nullopt);

    ASSERT_TRUE(m_movableType.GetTrackbackPings("101"));
    // The call carries the post id alone, without login and password.
    EXPECT_EQ(m_server.lastCall(), "mt.getTrackbackPings ['101']");
    ASSERT_EQ(m_movableType.get_NumTrackbacks(), 1);
    EXPECT_EQ(m_movableType.GetTrackbackTitle(0), "A reply");
    EXPECT_EQ(m_movableType.GetTrackbackUrl(0), "http://other.example/?a=1&b=2");
    EXPECT_EQ(m_movableType.GetTrackbackIP(0), "192.0.2.1");

    // Publishing an unknown post must fail, not pass unnoticed.
    EXPECT_TRUE(m_movableType.PublishPost("101"));
    EXPECT_FALSE(m_movableType.PublishPost("999"));
}

TEST_F(BlogClients, TheExamplePublishesAPost) {
    // Runs the compiled example as a user would. The password goes through the environment and the
    // rest through the arguments.
    const auto publish = [&](const std::string& password) {
        return run({"env", "BLOG_PASSWORD=" + password, exampleProgram("publish-post"), m_server.url(), "ann", "Hello",
                    "<p>World</p>"});
    };
    const RunResult published = publish("secret");
    EXPECT_EQ(published.status, 0);
    EXPECT_EQ(published.output, "Published post 101\nhttp://blog.example/posts/101\n");
    // Asks the server through another client, so that the example's own output is not the only
    // evidence.
    EXPECT_EQ(m_metaWeblog.GetPost("101").value().get_Description(), "<p>World</p>");

    const RunResult refused = publish("wrong");
    // A refusal has to show in the exit status and on the error stream, where a calling script
    // would look for it.
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.errors, HasSubstr("did not take the post"));
}

} // namespace
} // namespace Velmora
