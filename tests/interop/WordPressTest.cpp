/*
 * Takes a live WordPress site through the life of two posts, using the Blogger, MetaWeblog and
 * Movable Type clients in turn. What one client writes is checked in the database, through the
 * other clients or in the RSS and Atom feeds, so an error made the same way in writing and reading
 * still shows. The fixture's steps share one site and the ids of both posts, and each step builds
 * on the state left by those before it.
 */
#include "interop/WordPress.h"

#include "net/http/HttpMan.h"
#include "support/BlogServer.h"
#include "support/TestData.h"

#include <velmora/Atom.h>
#include <velmora/Blogger1.h>
#include <velmora/MetaWeblog.h>
#include <velmora/MovableType.h>
#include <velmora/Rss.h>

#include <gmock/gmock.h>

#include <map>

namespace Velmora {
namespace {

using namespace Zandrel::test;
using testing::HasSubstr;

constexpr const char* kBlog = "1";
// Both kinds of quotes, accented letters and a character of four bytes in UTF-8 put escaping and
// encoding to the test at once.
constexpr const char* kTitle = "It's \"crème brûlée\" 🍮";
// XML itself doesn't define &nbsp; or &copy;, so they must travel as escaped text. The "more"
// comment is where WordPress splits a post in two.
constexpr const char* kBody = "<p>Take 5&nbsp;eggs &copy; Zoë.</p><!--more--><p>Then bake.</p>";

/// The site takes seconds to set up, so one test goes through these steps in turn.
class WordPressSite : public testing::Test {
protected:
    // The member initialisers below call this, so it may use only m_site, which is declared before
    // the clients.
    template <typename Client>
    Client client(const std::string& path = "/xmlrpc.php", const std::string& password = WordPress::kPassword) const {
        return clientOf<Client>(m_site.url(path), WordPress::kLogin, password);
    }

    void findTheAccount() {
        ASSERT_TRUE(m_blogger.GetUsersBlogs());
        // A failed ASSERT leaves only this step. The test wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop the whole run.
        ASSERT_EQ(m_blogger.get_NumBlogs(), 1);
        EXPECT_EQ(m_blogger.GetBlogId(0), kBlog);
        EXPECT_EQ(m_blogger.GetBlogName(0), WordPress::kTitle);
        EXPECT_EQ(m_blogger.GetBlogUrl(0), m_site.url("/"));
        ASSERT_TRUE(m_blogger.GetUserInfo());
        EXPECT_EQ(m_blogger.get_NickName(), WordPress::kLogin);
        EXPECT_EQ(m_blogger.get_UserId(), "1");
    }

    void createDrafts() {
        m_recipe = m_metaWeblog.NewPost(kBlog, "Untitled", "Soon.", false).value();
        // The post starts with plain text and gets the difficult text by an edit, so the edit has
        // to replace both title and body.
        ASSERT_TRUE(m_metaWeblog.EditPost(m_recipe, kTitle, kBody, false));
        EXPECT_EQ(m_site.stored(m_recipe, "post_title"), kTitle);
        EXPECT_EQ(m_site.stored(m_recipe, "post_content"), kBody);
        EXPECT_EQ(m_site.stored(m_recipe, "post_status"), "draft");

        m_note = m_blogger.NewPostWithTitle(kBlog, "Ça va", "First words", false).value();
        EXPECT_EQ(m_site.stored(m_note, "post_title"), "Ça va");
        ASSERT_TRUE(m_blogger.EditPostWithTitle(m_note, "Ça ira", "Second&nbsp;words", false));
        EXPECT_EQ(m_site.stored(m_note, "post_title"), "Ça ira");
        // The entity must be stored as it was typed, not as the space it stands for.
        EXPECT_EQ(m_site.stored(m_note, "post_content"), "Second&nbsp;words");
    }

    void categorise() {
        ASSERT_TRUE(m_movableType.GetCategoryList(kBlog));
        EXPECT_EQ(m_movableType.get_NumCategories(), 3);
        ASSERT_TRUE(m_movableType.GetPostCategories(m_recipe));
        // WordPress puts a new post in its default category. This and the next call change the
        // client's list, which UpdatePostCategories then sends.
        EXPECT_EQ(m_movableType.RemovePostCatByName("Uncategorized"), 1);
        // The lookup by name takes no blog id: it relies on the category list fetched at the start
        // of this step.
        m_movableType.AddPostCategory(m_movableType.GetCategoryIdByName("Recipes"), "", true);
        ASSERT_TRUE(m_movableType.UpdatePostCategories(m_recipe));

        // Fetched anew, so that the checks see what the site kept and not what the client still
        // had.
        ASSERT_TRUE(m_movableType.GetPostCategories(m_recipe));
        ASSERT_EQ(m_movableType.get_NumPostCategories(), 1);
        EXPECT_EQ(m_movableType.GetPostCatName(0), "Recipes");
        EXPECT_TRUE(m_movableType.GetPostCatIsPrimary(0));
    }

    void publish() {
        ASSERT_TRUE(m_movableType.PublishPost(m_recipe));
        EXPECT_EQ(m_site.stored(m_recipe, "post_status"), "publish");
        EXPECT_TRUE(m_movableType.GetTrackbackPings(m_recipe));
        EXPECT_EQ(m_movableType.get_NumTrackbacks(), 0);
    }

    void fetchAndUploadAgain() {
        // Holds text escaped once and twice. Unescaping once too often would turn &amp;#60; into
        // &#60;, and once more into a bare <, so any slip changes the stored post.
        const std::string quotation = "<code>&lt;script&gt; &amp;#60;</code>";
        const std::string date = m_site.stored(m_recipe, "post_date");
        BlogPost1 post = m_metaWeblog.GetPost(m_recipe).value();
        EXPECT_EQ(post.get_Title(), kTitle);
        // Only the part before the "more" comment comes back as the description.
        EXPECT_EQ(post.get_Description(), "<p>Take 5&nbsp;eggs &copy; Zoë.</p>");
        EXPECT_EQ(post.get_PermaLink(), m_site.url("/?p=" + m_recipe));
        // stoi stops at the first hyphen of the stored date and so gives the year.
        EXPECT_EQ(post.get_DateCreated().value().year, std::stoi(date));
        post.put_Description(quotation + post.get_Description());
        ASSERT_TRUE(m_metaWeblog.UploadChanges(post, true));

        // Sends back a post that was fetched and not changed. This must alter nothing: neither the
        // escaping nor the date.
        ASSERT_TRUE(m_metaWeblog.UploadChanges(m_metaWeblog.GetPost(m_recipe).value(), true));
        EXPECT_EQ(m_site.stored(m_recipe, "post_title"), kTitle);
        // The second half was never part of the description, so the client has to carry it along
        // and return it. Otherwise the upload would cut the post at the "more" comment.
        EXPECT_EQ(m_site.stored(m_recipe, "post_content"), quotation + kBody);
        EXPECT_EQ(m_site.stored(m_recipe, "post_date"), date);
    }

    void list() {
        // Posts of the same second come in any order.
        using Titles = std::map<std::optional<std::string>, std::optional<std::string>>;
        Titles byBlogger;
        Titles byMetaWeblog;
        Titles byMovableType;
        ASSERT_EQ(m_blogger.GetRecentPosts(kBlog, 10), 2);
        ASSERT_EQ(m_metaWeblog.GetRecentPosts(kBlog, 10), 2);
        ASSERT_EQ(m_movableType.GetRecentPosts(kBlog, 10), 2);
        for (const int index : {0, 1}) {
            // Keyed by post id, so the order of the listing doesn't matter, while a missing or
            // repeated id makes the map differ from the expected one.
            byBlogger[m_blogger.GetPostId(index)] = m_blogger.GetPostTitle(index);
            byMetaWeblog[m_metaWeblog.GetRecentPostId(index)] = m_metaWeblog.GetRecentPostTitle(index);
            byMovableType[m_movableType.GetRecentPostId(index)] = m_movableType.GetRecentPostTitle(index);
            EXPECT_TRUE(m_movableType.GetRecentPostDate(index));
        }
        const Titles expected = {{m_recipe, kTitle}, {m_note, "Ça ira"}};
        EXPECT_EQ(byBlogger, expected);
        EXPECT_EQ(byMetaWeblog, expected);
        EXPECT_EQ(byMovableType, expected);
    }

    void readTheFeeds() const {
        // WordPress turns straight quotes into curly ones when it shows a title. The database
        // still has the straight ones.
        const std::string typeset = "It’s “crème brûlée” 🍮";
        Rss rss;
        ASSERT_TRUE(rss.DownloadRss(m_site.url("/?feed=rss2")));
        const Rss channel = rss.GetChannel(0);
        EXPECT_EQ(channel.GetString("title"), WordPress::kTitle);
        // Only one of the two posts is there, because drafts don't appear in feeds.
        ASSERT_EQ(channel.get_NumItems(), 1);
        EXPECT_EQ(channel.GetItem(0).GetString("title"), typeset);
        EXPECT_EQ(channel.GetItem(0).GetString("category"), "Recipes");
        EXPECT_THAT(channel.GetItem(0).GetString("content:encoded"), HasSubstr("Then bake."));

        Atom atom;
        ASSERT_TRUE(atom.DownloadAtom(m_site.url("/?feed=atom")));
        ASSERT_EQ(atom.get_NumEntries(), 1);
        const Atom entry = atom.GetEntry(0);
        EXPECT_EQ(entry.GetElement("title", 0), typeset);
        EXPECT_THAT(entry.GetElement("content", 0), HasSubstr("Take 5 eggs © Zoë."));
        // RSS and Atom write dates in different formats; once parsed, both must give the same
        // moment.
        EXPECT_EQ(entry.GetElementDate("published", 0).value(), channel.GetItem(0).GetDate("pubDate"));
    }

    void uploadAFile() {
        const TempDirectory directory;
        // Random bytes include values that XML can't carry as text, so the upload depends on a
        // binary encoding.
        const std::string bytes = randomBytes(100'000);
        const std::string url = m_metaWeblog.NewMediaObject(kBlog, directory.write("local", bytes), "menu.pdf").value();
        // The address ends in the name given in the call, not in that of the local file.
        EXPECT_THAT(url, testing::EndsWith("/menu.pdf"));
        Zandrel::DataBuffer served;
        ASSERT_TRUE(Zandrel::HttpMan().QuickGet(url.c_str(), served));
        EXPECT_TRUE(served.text() == bytes);
    }

    void expectRefusal(const std::string& path, const std::string& password) const {
        SCOPED_TRACE(path);
        // Each call gets a new client, so the members with the right password play no part.
        EXPECT_FALSE(client<Blogger1>(path, password).GetUserInfo());
        EXPECT_FALSE(client<Blogger1>(path, password).DeletePost(m_recipe, true));
        // Were this post accepted, the count of recent posts in deleteAll would no longer be 0.
        EXPECT_FALSE(client<MetaWeblog>(path, password).NewPost(kBlog, "No", "No", true));
        EXPECT_FALSE(client<MovableType>(path, password).PublishPost(m_note));
    }

    void deleteAll() {
        EXPECT_TRUE(m_blogger.DeletePost(m_recipe, true));
        EXPECT_TRUE(m_blogger.DeletePost(m_note, true));
        // Deleting moves a post to the trash: its row stays in the table, but listings leave it
        // out.
        EXPECT_EQ(m_site.stored(m_recipe, "post_status"), "trash");
        EXPECT_EQ(m_metaWeblog.GetRecentPosts(kBlog, 10), 0);
        EXPECT_FALSE(m_blogger.DeletePost("9999", true));
    }

private:
    // Must stay ahead of the clients, whose initialisers need its address.
    WordPress m_site;
    Blogger1 m_blogger = client<Blogger1>();
    MetaWeblog m_metaWeblog = client<MetaWeblog>();
    MovableType m_movableType = client<MovableType>();
    std::string m_recipe; ///< the id of the post that is published
    std::string m_note;   ///< and of the one that stays a draft
};

TEST_F(WordPressSite, IsRunThroughAllThreeInterfaces) {
    // The first five steps set up what the later ones use, so a fatal failure in them ends the
    // test. The others may fail and let the rest run.
    ASSERT_NO_FATAL_FAILURE(findTheAccount());
    ASSERT_NO_FATAL_FAILURE(createDrafts());
    ASSERT_NO_FATAL_FAILURE(categorise());
    ASSERT_NO_FATAL_FAILURE(publish());
    ASSERT_NO_FATAL_FAILURE(fetchAndUploadAgain());
    list();
    readTheFeeds();
    uploadAFile();
    // This is the right password with its &amp; unescaped once more. It would be accepted if the
    // text were decoded twice on the way.
    expectRefusal("/xmlrpc.php", "a<b&c&d");
    // Here the password is right, but the page is a login form and no XML-RPC service, so its
    // answer must not pass for success.
    expectRefusal("/wp-login.php", WordPress::kPassword);
    expectRefusal("/missing.php", WordPress::kPassword);
    deleteAll();
}

} // namespace
} // namespace Velmora
