// Headlines FILE-or-URL: prints the day and the title of each item of an RSS feed.

using System;
using Velmora;

static class Headlines
{
    static int Main(string[] args)
    {
        var feed = new Rss();
        if (args.Length != 1 || !(args[0].Contains("://") ? feed.DownloadRss(args[0]) : feed.LoadRssFile(args[0])))
        {
            Console.Error.WriteLine("Name the file or the URL of an RSS feed that can be read.");
            return 1;
        }

        Rss channel = feed.GetChannel(0);
        for (int i = 0; i < channel.NumItems; i++)
        {
            Rss item = channel.GetItem(i);
            Console.WriteLine($"{item.GetDate("pubDate"):yyyy-MM-dd}  {item.GetString("title")}");
        }
        return 0;
    }
}
