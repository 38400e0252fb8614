#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <velmora/Blogger.h>

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using Velmora::Blog;
using Velmora::BlogPost;

constexpr const char* kAnnsLogin = "Basic YW5uOnM8JmNyZXQ="; // ann:s<&cret

/// An account at a publishing service that speaks TLS, and gives whatever reply the test has set last.
class AtomPublishing : public testing::Test {
protected:
    AtomPublishing() {
        account.put_LoginName("ann");
        account.put_Password("s<&cret");
    }

    void replyWith(const std::string& body, const char* status = "200 OK") {
        const std::scoped_lock lock(m_mutex);
        m_reply = httpResponse(body, "", status);
    }

    std::string link(const std::string& rel, const std::string& target, const std::string& title = "") const {
        return "<link rel=\"" + rel + "\" href=\"" + server.url(target) + "\" title=\"" + title + "\"/>";
    }

    Blog logIn() {
        replyWith("<feed>" + link("service.feed", "/feed", "Thé") +
                  link("Service.Post", "/thé?blog=1&amp;a=%20", "Thé") + "</feed>");
        EXPECT_TRUE(account.Login());
        return account.GetBlogByTitle("Thé").value();
    }

    Blog blogWithPosts() {
        Blog blog = logIn();
        replyWith("<feed><title>Thé</title><entry><title>Bare</title></entry><entry>" +
                  link("service.edit", "/edit?id=7") +
                  "<id>7</id><created>2005-01-01T00:00:00Z</created><issued>2005-01-02T00:00:00Z</issued>"
                  "<modified>2005-01-03T00:00:00Z</modified><generator>Quill</generator>"
                  "<title>It&#8217;s tea</title><content type=\"text/html\">&lt;p&gt;Hot</content></entry></feed>");
        EXPECT_TRUE(blog.DownloadRecentPosts());
        return blog;
    }

    ReceivedRequest lastRequest() const { return server.requests().back(); }
    std::string lastRequestLine() const { return lastRequest().method + ' ' + lastRequest().target; }

private:
    Reply respond() {
        const std::scoped_lock lock(m_mutex);
        return m_reply;
    }

    std::mutex m_mutex;
    std::string m_reply;

protected:
    ScriptedServer server{[this](const ReceivedRequest&) { return respond(); }, TestAuthority::instance().good()};
    ServiceAt service{Service::AtomPublishing, server.port()};
    Velmora::Blogger account;
};

TEST_F(AtomPublishing, ListsTheBlogsOfTheServiceDocument) {
    replyWith("<feed><userid>4</userid>" + link("service.post", "/a", "A") + link("alternate", "/b", "B") +
              link("service.feed", "/untitled") + "<other title=\"C\"/>" + link("service.feed", "/a.xml", "A") +
              "</feed>");
    ASSERT_TRUE(account.Login());
    EXPECT_EQ(lastRequestLine(), "GET /atom");
    EXPECT_EQ(lastRequest().field("Authorization"), kAnnsLogin);
    EXPECT_EQ(account.get_NumBlogs(), 2);
    EXPECT_EQ(account.GetBlogTitle(0) + account.GetBlogTitle(1) + account.GetBlogTitle(2), "AB");
    EXPECT_FALSE(account.GetBlogByIndex(2) || account.GetBlogByIndex(-1) || account.GetBlogByTitle("a"));
    EXPECT_EQ(account.GetBlogByIndex(1).value().ToString(), "Qg==,,,YW5u,czwmY3JldA==");
}

TEST_F(AtomPublishing, SaysWhyTheLastLoginFailed) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"<feed>service.feed</feed>", "401 Unauthorized", 2},
        {"<html>Please log in</html>", "200 OK", 1},
        {"<feed>service.feed</feed>", "307 Elsewhere", 2},
        {"<feed>service.feed</feed>", "200 OK", 0},
    };
    for (const auto& [body, status, reason] : cases) {
        replyWith(body, status);
        EXPECT_EQ(account.Login(), reason == 0) << status;
        EXPECT_EQ(account.get_LoginFailReason(), reason) << status;
    }
}

TEST_F(AtomPublishing, GivesKnownBlogsTheLoginOfALaterVisit) {
    logIn();
    account.put_Password("new");
    EXPECT_TRUE(logIn().DownloadRecentPosts());
    EXPECT_EQ(lastRequest().field("Authorization"), "Basic YW5uOm5ldw==");
    EXPECT_EQ(account.get_NumBlogs(), 1);
}

TEST_F(AtomPublishing, KeepsABlogAsOneLine) {
    Blog blog;
    blog.FromString(logIn().ToString() + ",ignored");
    blog.FromString("QQ==,QQ==,QQ==,QQ==");
    EXPECT_EQ(blog.get_Title(), "Thé");
    EXPECT_TRUE(blog.DownloadRecentPosts());
    EXPECT_EQ(lastRequestLine(), "GET /feed");
    EXPECT_EQ(lastRequest().field("Authorization"), kAnnsLogin);

    blog.FromString("QQ==,,,,");
    EXPECT_EQ(blog.ToString(), "QQ==,,,,");
}

TEST_F(AtomPublishing, HandsOutCopiesOfTheRecentPosts) {
    const Blog blog = blogWithPosts();
    EXPECT_EQ(blog.get_NumPosts(), 2);
    EXPECT_THAT(blog.get_RecentPostsXml(), HasSubstr("<entry><title>Bare</title></entry>"));
    EXPECT_TRUE(blog.HasBlogPost(1));
    EXPECT_FALSE(blog.HasBlogPost(2) || blog.GetPost(2) || blog.GetPostTitle(-1) || blog.GetPostContent(2));

    BlogPost post = blog.GetPost(1).value();
    EXPECT_EQ(post.get_Login(), "ann");
    post.put_Title("Changed");
    EXPECT_EQ(blog.GetPostTitle(1), "It’s tea");
    EXPECT_EQ(blog.GetPostContent(1), "<p>Hot");
}

TEST_F(AtomPublishing, DropsTheRecentPostsWhenADownloadBringsNoFeed) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"", "200 OK", true},
        {"Try later", "200 OK", false},
        {"<feed><entry/></feed>", "303 See Other", false},
        {"<feed><entry/></feed>", "404 Not Found", false},
    };
    for (const auto& [body, status, succeeds] : cases) {
        Blog blog = blogWithPosts();
        replyWith(body, status);
        EXPECT_EQ(blog.DownloadRecentPosts(), succeeds) << body << status;
        EXPECT_EQ(blog.get_NumPosts(), 0);
        EXPECT_EQ(blog.get_RecentPostsXml(), "");
    }
}

TEST_F(AtomPublishing, CreatesAPost) {
    Blog blog = logIn();
    BlogPost post;
    post.put_Title("Thé");
    replyWith("<entry>" + link("service.edit", "/edit") + link("alternate", "/read") + "</entry>", "201 Created");
    EXPECT_TRUE(blog.UploadNewPost(post));
    EXPECT_EQ(lastRequestLine(), "POST /th%C3%A9?blog=1&a=%20");
    EXPECT_EQ(lastRequest().field("Content-Type"), "application/xml");
    EXPECT_EQ(lastRequest().field("Authorization"), kAnnsLogin);
    EXPECT_EQ(lastRequest().body, post.ToXmlString());

    replyWith("", "302 Found");
    EXPECT_FALSE(blog.UploadNewPost(post));
    EXPECT_EQ(blog.get_UploadedPostUrl(), server.url("/read"));

    replyWith("", "202 Accepted");
    EXPECT_TRUE(blog.UploadNewPost(post));
    EXPECT_EQ(blog.get_UploadedPostUrl(), "");
}

TEST_F(AtomPublishing, UploadsARestampedCopyOfAnEditedPost) {
    BlogPost post = blogWithPosts().GetPost(1).value();
    post.put_Title("Changed");
    post.put_Content("<pre><b>a</b> <i>b</i></pre>");
    const std::string before = post.ToXmlString();
    replyWith("", "204 No Content");
    EXPECT_TRUE(post.UploadEdits());
    EXPECT_EQ(post.ToXmlString(), before);
    EXPECT_EQ(lastRequestLine(), "PUT /edit?id=7");
    EXPECT_EQ(lastRequest().field("Authorization"), kAnnsLogin);

    const std::string sent = lastRequest().body;
    EXPECT_THAT(sent, HasSubstr(">Changed</title>"));
    EXPECT_THAT(sent, HasSubstr("><pre><b>a</b> <i>b</i></pre></div></content>")) << "white space is text in XHTML";
    EXPECT_THAT(sent, Not(ContainsRegex("<id>|<created>|<modified>|2005-")));
    EXPECT_THAT(sent, ContainsRegex("<generator url=[^>]+>Quill<.*<issued>.*<generator>Velmora<"));

    replyWith("", "409 Conflict");
    EXPECT_FALSE(post.UploadEdits());
}

TEST_F(AtomPublishing, DeletesPostsThatHaveAnEditLink) {
    Blog blog = blogWithPosts();
    EXPECT_FALSE(blog.DeletePost(0) || blog.DeletePost(2) || blog.GetPost(0).value().UploadEdits());
    EXPECT_EQ(lastRequestLine(), "GET /feed");

    for (const char* status : {"200 OK", "204 No Content", "404 Not Found"}) {
        replyWith("", status);
        EXPECT_EQ(blog.GetPost(1).value().Delete(), status[0] == '2');
        EXPECT_EQ(blog.DeletePost(1), status[0] == '2');
        EXPECT_EQ(lastRequestLine(), "DELETE /edit?id=7");
        EXPECT_EQ(lastRequest().field("Authorization"), kAnnsLogin);
    }
}

TEST_F(AtomPublishing, NeverWritesWithoutTlsThatItCanTrust) {
    ScriptedServer plain({httpResponse("")});
    ScriptedServer impostor({httpResponse("")}, TestAuthority::instance().misnamed());
    BlogPost post = blogWithPosts().GetPost(1).value();
    for (const std::string& url : {plain.url(), impostor.url()}) {
        post.put_EditUrl(url);
        EXPECT_FALSE(post.Delete()) << url;
    }
    EXPECT_EQ(plain.connectionCount(), 0);
    EXPECT_TRUE(impostor.requests().empty());
}

TEST_F(AtomPublishing, WritesToNoUrlThatCurlRefuses) {
    BlogPost post = blogWithPosts().GetPost(1).value();
    const std::size_t before = server.requests().size();
    const std::string authority = "127.0.0.1:" + std::to_string(server.port());
    for (const std::string& url : {"https://" + authority + "x/edit", "https://" + authority + ";x/edit",
                                   "https://" + authority + ":443/edit", "httpx://" + authority + "/edit"}) {
        EXPECT_NE(run({"curl", "-s", "-k", "-o", "/dev/null", "--max-time", "10", "-X", "DELETE", "--", url}).status, 0)
            << url;
        post.put_EditUrl(url);
        EXPECT_FALSE(post.Delete()) << url;
    }
    EXPECT_EQ(server.requests().size(), before);
}

} // namespace
} // namespace Zandrel
