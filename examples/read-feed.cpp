// read-feed FILE-or-URL: prints the title and the items of an RSS or Atom feed.

#include <velmora/Atom.h>
#include <velmora/Rss.h>

#include <iostream>

namespace {

void printItem(int index, const std::string& title, const std::string& link) {
    std::cout << '\n' << index + 1 << ". " << title << "\n   " << link << '\n';
}

// Shows the first channel alone, and expects main to have checked that there is one.
void printRss(const Velmora::Rss& feed) {
    const Velmora::Rss channel = feed.GetChannel(0);
    std::cout << channel.GetString("title") << '\n';

    // RSS 2.0 keeps its items inside the channel, RSS 1.0 beside it.
    const Velmora::Rss& items = channel.get_NumItems() > 0 ? channel : feed;
    for (int i = 0; i < items.get_NumItems(); ++i) {
        const Velmora::Rss item = items.GetItem(i);
        printItem(i, item.GetString("title"), item.GetString("link"));
    }
}

// Picks the link to the entry's web page. A link without `rel` counts as "alternate", as Atom
// defines it, so with "self" first and "alternate" second the second is taken. Without a match the
// result is empty and the item is printed with a blank link.
std::string pageOf(const Velmora::Atom& entry) {
    for (int i = 0; i < entry.GetElementCount("link"); ++i) {
        const std::string rel = entry.GetElementAttr("link", i, "rel");
        if (rel.empty() || rel == "alternate")
            return entry.GetElementAttr("link", i, "href");
    }
    return {};
}

void printAtom(const Velmora::Atom& feed) {
    std::cout << feed.GetElement("title", 0) << '\n';
    for (int i = 0; i < feed.get_NumEntries(); ++i) {
        const Velmora::Atom entry = feed.GetEntry(i);
        printItem(i, entry.GetElement("title", 0), pageOf(entry));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read-feed FILE-or-URL\n";
        return 2;
    }
    const std::string source = argv[1];
    // Whatever lacks these prefixes, in lower case, is opened as a file.
    const bool isUrl = source.starts_with("http://") || source.starts_with("https://");

    // Rss loads any XML, so one download serves both formats.
    Velmora::Rss rss;
    if (!(isUrl ? rss.DownloadRss(source) : rss.LoadRssFile(source))) {
        std::cerr << "Cannot read a feed from " << source << '\n';
        return 1;
    }
    // An RSS feed has a channel and an Atom feed has none, so this decides the format before Atom
    // is tried.
    if (rss.get_NumChannels() > 0) {
        printRss(rss);
        return 0;
    }

    Velmora::Atom atom;
    atom.LoadXml(rss.ToXmlString());
    // A title is enough, so an Atom feed that has no entries yet is still accepted.
    if (atom.get_NumEntries() == 0 && !atom.HasElement("title")) {
        std::cerr << source << " is neither RSS nor Atom\n";
        return 1;
    }
    printAtom(atom);
}
