/*
 * Runs the built example programs as separate processes and compares what they print. The output
 * of `write-feed` is piped into feedparser, an independent reader, while `read-feed` gets files
 * and the addresses of scripted servers, for good feeds as well as for sources it must refuse.
 */
#include "api/Examples.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

/// Prints what feedparser makes of the feed on its standard input, and fails unless that is well-formed.
constexpr const char* kFeedparser = R"(
import sys, time, feedparser
parsed = feedparser.parse(sys.stdin.buffer.read())
assert not parsed.bozo, parsed.bozo_exception
[entry] = parsed.entries
date = time.strftime("%F %T", entry.get("published_parsed") or entry.updated_parsed)
fields = [parsed.version, parsed.feed.title, parsed.feed.get("author", ""), entry.title, entry.link, entry.summary, date]
sys.stdout.buffer.write("|".join(fields).encode())
)";

std::string written(const char* format) {
    // EST5 is five hours behind UTC and has no daylight saving, so the dates in the output do not
    // depend on the zone of the machine.
    return outputOf({"env", "TZ=EST5", exampleProgram("write-feed"), format});
}

TEST(FeedExamples, FeedparserReadsWhatWeWrite) {
    const std::string post =
        "Peas & beans, café style|https://garden.example/?post=1&lang=en|<p>Sow them <em>early</em> 🌱</p>";
    // The two bars in a row are the empty author: the RSS feed yields none, the Atom feed does.
    EXPECT_EQ(outputOf(python(kFeedparser), written("rss")), "rss20|Garden notes||" + post + "|2024-03-07 19:05:00");
    EXPECT_EQ(outputOf(python(kFeedparser), written("atom")),
              "atom10|Garden notes|Zoë (zoe@garden.example)|" + post + "|2024-03-07 14:05:00");
}

TEST(FeedExamples, TheReaderPrintsTheSample) {
    EXPECT_EQ(outputOf({exampleProgram("read-feed"), fixturePath("../examples/sample-feed.xml")}), R"(The Harbour Log

1. It’s herring season
   https://harbour.example/herring

2. Ropes & knots: a "bowline" in < 5 seconds
   https://harbour.example/?post=41&lang=en

3. The quay café opens again ⚓
   https://harbour.example/cafe
)");
}

TEST(FeedExamples, TheReaderDownloadsEachFormat) {
    // The three layouts differ in where items and links sit: inside the channel, beside it, and as
    // `href` attributes. In the Atom feed the `edit` link comes first, yet "u" is expected, so
    // taking the first link would fail.
    const char* const feeds[] = {
        "<rss><channel><title>T</title><item><title>a</title><link>u</link></item></channel></rss>",
        "<rdf:RDF><channel><title>T</title></channel><item><title>a</title><link>u</link></item></rdf:RDF>",
        "<feed><title>T</title><entry><title>a</title><link rel='edit' href='e'/><link href='u'/></entry></feed>",
    };
    for (const char* feed : feeds) {
        const ScriptedServer server({httpResponse(feed)});
        EXPECT_EQ(outputOf({exampleProgram("read-feed"), server.url()}), "T\n\n1. a\n   u\n") << feed;
    }
}

TEST(FeedExamples, TheReaderRefusesWhatIsNoFeed) {
    const TempDirectory folder;
    const ScriptedServer server({httpResponse("<rss/>", "", "404 Not Found")});
    // Four kinds of refusal: a file that was never written, text without markup, an HTTP error,
    // and a page whose `<title>` alone must not make it a feed.
    for (const std::string& source : {folder / "missing", folder.write("text", "hello"), server.url(),
                                      folder.write("page", "<html><head><title>T</title></head></html>")}) {
        const RunResult result = run({exampleProgram("read-feed"), source});
        EXPECT_EQ(result.status, 1) << source;
        // Standard output stays empty, and the message on the error stream names the source.
        EXPECT_EQ(result.output, "");
        EXPECT_THAT(result.errors, testing::HasSubstr(source));
    }
}

} // namespace
} // namespace Zandrel::test
