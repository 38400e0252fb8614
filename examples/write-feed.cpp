// write-feed rss|atom: prints a feed with one post.

#include <velmora/Atom.h>
#include <velmora/Rss.h>

#include <iostream>

namespace {

const std::string kSite = "https://garden.example/";
const std::string kTitle = "Peas & beans, café style";
const std::string kHtml = "<p>Sow them <em>early</em> 🌱</p>";
// The value carries no zone: 14:05 goes out as local time in rssFeed and as UTC in atomFeed, so
// the two feeds can name different moments.
constexpr Velmora::DateTime kPublished{.year = 2024, .month = 3, .day = 7, .hour = 14, .minute = 5};

std::string rssFeed() {
    Velmora::Rss feed;
    // Only `feed` is rendered at the end, so what is set through `channel` and `item` must reach
    // it although both are held by value.
    Velmora::Rss channel = feed.AddNewChannel();
    channel.SetString("title", "Garden notes");
    channel.SetString("link", kSite);
    channel.SetString("description", "What grows, and what does not");

    Velmora::Rss item = channel.AddNewItem();
    item.SetString("title", kTitle);
    item.SetString("link", kSite + "?post=1&lang=en");
    item.SetString("description", kHtml);
    item.SetDate("pubDate", kPublished); // local time
    item.SetString("guid", "garden-1");
    // RSS readers take a guid for a link unless told otherwise, and "garden-1" is not a URL.
    item.SetAttr("guid", "isPermaLink", "false");
    return feed.ToXmlString();
}

std::string atomFeed() {
    Velmora::Atom feed;
    feed.NewFeed();
    feed.SetTopAttr("xmlns", "http://www.w3.org/2005/Atom");
    // Atom requires an id, a title and an updated time of the feed and of each entry, so both get
    // all three.
    feed.AddElement("id", kSite);
    feed.AddElement("title", "Garden notes");
    feed.AddElementDate("updated", kPublished); // UTC
    feed.AddPerson("author", "Zoë", "", "zoe@garden.example");

    Velmora::Atom entry;
    entry.NewEntry();
    entry.AddElement("id", kSite + "1");
    entry.AddElement("title", kTitle);
    entry.AddLink("alternate", kSite + "?post=1&lang=en", "", "text/html");
    entry.AddElementDate("updated", kPublished);
    entry.AddElementHtml("summary", kHtml);
    // Unlike an RSS item, the entry is a document of its own that joins the feed as text. It must
    // be complete by now, as later changes to it would not show.
    feed.AddEntry(entry.ToXmlString());
    return feed.ToXmlString();
}

} // namespace

int main(int argc, char** argv) {
    // A wrong number of arguments becomes an empty format, which the next test refuses just like
    // an unknown one.
    const std::string format = argc == 2 ? argv[1] : "";
    if (format != "rss" && format != "atom") {
        std::cerr << "usage: write-feed rss|atom\n";
        return 2;
    }
    std::cout << (format == "rss" ? rssFeed() : atomFeed());
}
