using System;
using System.Collections;
using System.Threading.Tasks;
using Velmora;

static class ValuesTest
{
    public static void TextCrossesWholeAndNullCrossesAsEmpty()
    {
        var feed = new Rss();
        foreach (string text in new[] { "", "é 茶 \U0001F41F", "half a pair: \uD83D.", new string('ж', 100000) })
        {
            feed.SetString("title", text);
            Expect.Equal(feed.GetString("title"), text);
        }
        feed.SetString("title", null);
        Expect.Equal(feed.GetString("title"), "");
        Expect.Equal(feed.GetString(null), "");

        feed.SetString("title", "before\0after");
        Expect.Equal(feed.GetString("title"), "before");

        feed.LoadRssString("<item><title>&#x1F41F;</title></item>");
        Expect.Equal(feed.GetString("title"), "\U0001F41F");
    }

    public static void DatesCrossFieldByField()
    {
        var entry = new Atom();
        entry.AddElementDate("issued", new DateTime(2004, 2, 29, 23, 59, 58, 999, DateTimeKind.Local));
        entry.AddElementDate("issued", DateTime.MaxValue);
        entry.AddElementDate("issued", new DateTime(1601, 1, 1, 0, 0, 1));
        Expect.Equal(entry.GetElement("issued", 0), "2004-02-29T23:59:58Z");
        Expect.Equal(entry.GetElement("issued", 1), "9999-12-31T23:59:59Z");
        Expect.Equal(entry.GetElement("issued", 2), "1601-01-01T00:00:01Z");
        Expect.Equal(entry.GetElementDate("issued", 1), new DateTime(9999, 12, 31, 23, 59, 59));
        Expect.Equal(entry.GetElementDate("issued", 3), DateTime.MinValue);

        var copy = new Atom();
        copy.AddElementDate("issued", entry.GetElementDate("issued", 3));
        Expect.Equal(copy.GetElement("issued", 0), "0001-01-01T00:00:00Z");
        Expect.Equal(copy.GetElementDate("issued", 0), DateTime.MinValue);

        entry.AddElement("modified", "2006-03-07T14:05:09+01:00");
        Expect.Equal(entry.GetElementDate("modified", 0), new DateTime(2006, 3, 7, 13, 5, 9));

        var item = new Rss();
        item.SetDate("pubDate", new DateTime(2006, 3, 7, 14, 5, 9));
        Expect.Contains(item.GetString("pubDate"), "Tue, 07 Mar 2006 14:05:09 ");
    }

    public static void WhatIsAbsentIsNullOrAnEmptyDocument()
    {
        Expect.Equal(new BlogPost().Login, null);
        Expect.Equal(new BlogPost { Login = "" }.Login, "");
        Expect.Equal(new Blogger().GetBlogByIndex(0), null);
        Expect.Equal(new Blog().GetPost(0), null);
        Expect.Equal(new Blog().GetPostTitle(0), null);
        Expect.Equal(new Technorati().TopTags(), null);
        Expect.Equal(new Rss().GetItem(5).ToXmlString(), new Rss().ToXmlString());

        Expect.That(!new Blog().UploadNewPost(null));
        Expect.That(!new MetaWeblog().UploadChanges(null, true));
    }

    public static void SearchResultsComeAsAnArrayList()
    {
        var search = new Search { SearchEngine = "google" };
        using (var server = new SteppedServer())
        {
            Expect.That(ServiceHosts.SetHost(Service.Google, "127.0.0.1", server.Port));
            Task<ArrayList> found = Task.Run(() => search.DoSearch("tea", 2));
            server.AwaitRequest();
            server.Answer("<a href=\"http://a.org/\">A</a> <a href=\"http://b.org/x\">B</a>");
            Expect.Elements(found.Result, new[] { "http://a.org/", "http://b.org/x" });
        }
        Expect.Equal(search.DoSearch("tea", 2).Count, 0);
    }
}
