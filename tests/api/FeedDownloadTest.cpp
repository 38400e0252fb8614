/*
 * Drives the downloads of `Rss` and `Atom` against local scripted servers and looks at both ends:
 * the feed that the object holds afterwards and the requests that the server received. Replies are
 * set up before the download, and the requests are read after it.
 */
#include "support/HeapPeak.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"

#include <velmora/Atom.h>
#include <velmora/Rss.h>

#include <gmock/gmock.h>

namespace Velmora {
namespace {

using namespace Zandrel::test;
using testing::HasSubstr;

TEST(FeedDownload, FollowsRedirectsAndConvertsToUtf8) {
    const std::string moved = httpResponse("", "Location: /new\r\n", "301 Moved");
    // The bytes C4 E0 are "Да" in windows-1251. The Content-Type names no charset, so only the XML
    // declaration tells the encoding.
    const std::string feed = httpResponse("<?xml version='1.0' encoding='windows-1251'?><f><title>\xC4\xE0</title></f>",
                                          "Content-Type: application/xml\r\n");
    // Each download uses up two replies, the redirect and the feed. Requests 0 and 1 are therefore
    // the Rss ones and 2 and 3 the Atom ones, and the checks at 1 and 3 look at the request after
    // the redirect.
    const ScriptedServer server({moved, feed, moved, feed});

    Rss rss;
    ASSERT_TRUE(rss.DownloadRss(server.url()));
    EXPECT_EQ(rss.GetString("title"), "Да");
    Atom atom;
    ASSERT_TRUE(atom.DownloadAtom(server.url()));
    EXPECT_EQ(atom.GetElement("title", 0), "Да");

    EXPECT_EQ(server.requests().at(1).field("User-Agent"), "RSS API/2.0 (+https://velmora.example/)");
    EXPECT_EQ(server.requests().at(3).field("User-Agent"), "Atom API/2.0 (+https://velmora.example/)");
}

TEST(FeedDownload, GoesThroughAProxy) {
    const ScriptedServer proxy({httpResponse("<a/>"), httpResponse("<b/>")});
    // Names under `.invalid` are reserved and never resolve, so success means that the proxy was
    // asked, with the whole URL as its target.
    EXPECT_TRUE(Rss().DownloadRssByProxy("http://feeds.invalid/rss", "127.0.0.1", proxy.port()));
    EXPECT_TRUE(Atom().DownloadAtomByProxy("http://feeds.invalid/atom", "127.0.0.1", proxy.port()));
    EXPECT_EQ(proxy.requests().at(0).target, "http://feeds.invalid/rss");
    EXPECT_EQ(proxy.requests().at(1).target, "http://feeds.invalid/atom");
}

TEST(FeedDownload, AFailureNeverKeepsTheOldFeed) {
    const Reply failures[] = {
        httpResponse("<rss/>", "", "404 Not Found"),
        httpResponse(""),
        httpResponse("Down for maintenance"),
        httpResponse("<html>Moved</html>", "Location: /new\r\n", "307 Temporary Redirect"),
        httpResponse("<html>Moved</html>", "Location: /\r\n", "302 For Ever"),
        Reply("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n<rss>", Then::Close),
    };
    for (const Reply& failure : failures) {
        SCOPED_TRACE(failure.bytes);
        // The same reply answers every request, so both redirects lead round in a circle and never
        // reach a feed. The last case promises 99 bytes and closes after 5.
        const ScriptedServer server([&](const ReceivedRequest&) { return failure; });
        Rss rss;
        EXPECT_FALSE(rss.DownloadRss(server.url()));
        EXPECT_THAT(rss.ToXmlString(), HasSubstr("<unnamed></unnamed>"));
        Atom atom;
        // Gives the object a feed to lose, so that `<unnamed>` below shows it gone.
        atom.NewFeed();
        EXPECT_FALSE(atom.DownloadAtom(server.url()));
        EXPECT_THAT(atom.ToXmlString(), HasSubstr("<unnamed></unnamed>"));
    }
}

TEST(FeedDownload, StopsInflatingABombAtItsBound) {
    // A quarter of a gigabyte of blanks inside a feed, in some 250 KB of gzip from Python's own compressor.
    const std::string bomb = outputOf(python(R"(
import sys, zlib
packer = zlib.compressobj(9, zlib.DEFLATED, 31)
parts = [packer.compress(b"<rss version='2.0'><channel><title>t</title>")]
blanks = b" " * (1 << 20)
parts += [packer.compress(blanks) for _ in range(256)]
parts += [packer.compress(b"</channel></rss>"), packer.flush()]
sys.stdout.buffer.write(b"".join(parts))
)"));
    ASSERT_LT(bomb.size(), 1U << 20);
    const ScriptedServer server(
        [&](const ReceivedRequest&) { return Reply(httpResponse(bomb, "Content-Encoding: gzip\r\n")); });
    constexpr std::size_t kMiB = 1 << 20;
    Rss rss;
    // Starts after the bomb and the server exist. The whole body would inflate to over 256 MiB, so
    // growth below 192 MiB means that inflating stopped early.
    HeapPeak peak;
    EXPECT_FALSE(rss.DownloadRss(server.url()));
    EXPECT_LT(peak.growth(), 192 * kMiB);
}

} // namespace
} // namespace Velmora
