using System;
using System.IO;
using Velmora;

static class PublishingTest
{
    const string kTitle = "Herring \U0001F41F in \U00020BB7野";

    public static void AnItemIsReadEditedWrittenAndPublished()
    {
        var feed = new Rss();
        Expect.That(feed.LoadRssFile(Runner.InCheckout("examples/sample-feed.xml")));
        Rss item = feed.GetChannel(0).GetItem(0);
        Expect.Equal(item.GetString("title"), "It’s herring season");
        Expect.Equal(item.GetDate("pubDate"), new DateTime(2024, 10, 14, 4, 30, 0));
        item.SetString("title", kTitle);

        string path = Path.Combine(Path.GetTempPath(), $"{Guid.NewGuid()}-\U0001F41F.xml");
        File.WriteAllText(path, feed.ToXmlString());
        var written = new Rss();
        bool loaded = written.LoadRssFile(path);
        File.Delete(path);
        Expect.That(loaded);
        item = written.GetChannel(0).GetItem(0);

        using (var peer = new Program("python3", Runner.InCheckout("tests/support/blog_server.py"), "zoë", "secret"))
        {
            string url = peer.Output.ReadLine().Substring("serving ".Length);
            var blog = new MetaWeblog { ServiceUrl = url, Login = "zoë", Password = "secret" };
            string id = blog.NewPost("1", item.GetString("title"), item.GetString("description"), publish: true);
            Expect.Equal(id, "101");
            Expect.Contains(peer.Output.ReadLine(), $"'{kTitle}'");

            BlogPost1 post = blog.GetPost(id);
            Expect.Equal(post.Title, kTitle);
            Expect.Equal(post.Description, "<p>Eleven boats were out before dawn.</p>");
            Expect.Equal(post.DateCreated, new DateTime(2005, 1, 2, 10, 5, 9));

            post.Title = "\U0001D11E";
            Expect.That(blog.UploadChanges(post, publish: true));
            Expect.Equal(blog.GetRecentPosts("1", 5), 1);
            Expect.Equal(blog.GetRecentPostTitle(0), "\U0001D11E");
            Expect.Equal(blog.GetRecentPostTitle(1), null);

            blog.Password = "wrong";
            Expect.Equal(blog.NewPost("1", "title", "body", publish: true), null);
        }
    }
}
