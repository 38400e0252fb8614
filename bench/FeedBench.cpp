/*
 * Times the reading of title, link and description from every item of an RSS feed, ours against
 * libxml2, and compares our memory use with pugixml's. The reader types share the shape of one
 * static `read`, which loads the text and passes each field to a callback; `readAll` counts
 * through that callback. The scaling comparisons set our reader on 100,000 items against itself on
 * 10,000. The memory comparison uses two plain functions that load from a path.
 */
#include "support/Comparison.h"
#include "support/SampleFeed.h"

#include <velmora/Rss.h>

#include <libxml/parser.h>
#include <malloc.h>
#include <pugixml.hpp>

namespace Zandrel::bench {
namespace {

constexpr int kItems = 10'000;
constexpr int kManyItems = 100'000;
constexpr const char* kFields[] = {"title", "link", "description"};

template <int Items>
const std::string& feed() {
    // One text for each item count, made on first use, which `readAll` reaches before its loop.
    static const std::string text = test::sampleFeed(Items);
    return text;
}

/// Loads the feed, and hands each field of each item to `take`.
struct Ours {
    static void read(const std::string& text, auto take) {
        Velmora::Rss rss;
        require(rss.LoadRssString(text), "the feed does not load");
        const Velmora::Rss channel = rss.GetChannel(0);
        for (int index = 0; index < channel.get_NumItems(); ++index) {
            const Velmora::Rss item = channel.GetItem(index);
            for (const char* field : kFields)
                take(item.GetString(field));
        }
    }
};

/// The heap keeps the memory of a 10 MB feed for the next round, but gives that of a 100 MB feed back to the system, so
/// in `feed-scaling` only the larger one pays for page faults. Here both do.
struct OursOnFreshMemory {
    static void read(const std::string& text, auto take) {
        Ours::read(text, take);
        // `Ours::read` has returned and destroyed its objects by now, so the trim can give their
        // memory back. It is timed for both sizes.
        malloc_trim(0);
    }
};

struct Libxml2 {
    static void read(const std::string& text, auto take) {
        xmlDoc* document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
        require(document, "the feed does not load");
        xmlNode* channel = find(xmlDocGetRootElement(document)->children, "channel");
        // `find` tests the node it is given first, so the search goes on from `item->next`; from
        // `item` it would return the same item for ever.
        for (xmlNode* item = find(channel->children, "item"); item; item = find(item->next, "item")) {
            for (const char* field : kFields) {
                // The content is a new string that the caller must release with xmlFree; `take`
                // gets a copy.
                xmlChar* content = xmlNodeGetContent(find(item->children, field));
                take(std::string(reinterpret_cast<const char*>(content)));
                xmlFree(content);
            }
        }
        xmlFreeDoc(document);
    }

    static xmlNode* find(xmlNode* node, const char* name) {
        // Steps over the blank text nodes that the parser keeps between elements, and ends with
        // null when no sibling matches.
        while (node &&
               !(node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name))))
            node = node->next;
        return node;
    }
};

template <typename Reader, int Items>
void readAll(benchmark::State& state) {
    const std::string& text = feed<Items>();
    for (auto _ : state) {
        std::size_t fields = 0;
        std::size_t bytes = 0;
        // The two sums catch missing and shortened values: 10,000 items must give 30,000 fields
        // that are not empty, and their text must exceed half of the feed.
        Reader::read(text, [&](const std::string& value) {
            fields += !value.empty();
            bytes += value.size();
        });
        require(fields == Items * std::size(kFields) && bytes > text.size() / 2, "not every field was read");
    }
    // Counts items, not bytes, so the rates at both sizes compare directly; equal rates mean that
    // the cost grows in step with the feed.
    state.SetItemsProcessed(state.iterations() * Items);
}

/// Reads every field of every item of the file, and checks that it was all there.
void readFileOurs(const std::string& path) {
    Velmora::Rss rss;
    require(rss.LoadRssFile(path), "the feed does not load");
    const Velmora::Rss channel = rss.GetChannel(0);
    std::size_t fields = 0;
    for (int index = 0; index < channel.get_NumItems(); ++index) {
        const Velmora::Rss item = channel.GetItem(index);
        for (const char* field : kFields)
            fields += !item.GetString(field).empty();
    }
    require(fields == kManyItems * std::size(kFields), "not every field was read");
}

void readFilePugixml(const std::string& path) {
    pugi::xml_document document;
    require(document.load_file(path.c_str()), "the feed does not load");
    std::size_t fields = 0;
    for (const pugi::xml_node item : document.child("rss").child("channel").children("item")) {
        // pugixml gives an empty text for a missing child, so such a field is not counted and the
        // check below fails.
        for (const char* field : kFields)
            fields += !std::string(item.child(field).text().get()).empty();
    }
    require(fields == kManyItems * std::size(kFields), "not every field was read");
}

const Registration reading({"feed-read", "libxml2", readAll<Ours, kItems>, readAll<Libxml2, kItems>});
const Registration scaling({"feed-scaling", "ourselves at 10,000", readAll<Ours, kManyItems>, readAll<Ours, kItems>});
const Registration coldScaling({"feed-scaling-cold", "ourselves at 10,000", readAll<OursOnFreshMemory, kManyItems>,
                                readAll<OursOnFreshMemory, kItems>});
const MemoryRegistration memory({"feed-memory", "pugixml", [] { return feed<kManyItems>(); }, readFileOurs,
                                 readFilePugixml});

} // namespace
} // namespace Zandrel::bench
