/*
 * Times compressing a sample feed to a .Z file and expanding it again, ours against the compress
 * program. Each round must leave the feed at `path` and no .Z file beside it, because the next
 * round reads what the last one wrote. Damage done in one round is thus carried on to the single
 * comparison after the loop.
 */
#include "compress/ClsZ.h"
#include "foundation/XString.h"
#include "support/Comparison.h"
#include "support/Process.h"
#include "support/SampleFeed.h"

#include <filesystem>

namespace Zandrel::bench {
namespace {

/// Both sides go from file to file, and only that is timed.
template <class RoundTrip>
void measure(benchmark::State& state, RoundTrip roundTrip) {
    const test::TempDirectory directory;
    const std::string feed = test::sampleFeed(10'000);
    const std::string path = directory.write("feed.xml", feed);
    for ([[maybe_unused]] auto iteration : state)
        roundTrip(path);
    require(test::readFile(path) == feed, "the feed has changed");
    state.SetBytesProcessed(state.iterations() * std::ssize(feed));
}

void ourLzw(benchmark::State& state) {
    measure(state, [](const std::string& path) {
        const XString plain = XString::fromUtf8(path);
        const XString compressed = XString::fromUtf8(path + ".Z");
        ClsZ z;
        require(z.CompressFile(plain, compressed), "we cannot compress the feed");
        // With the original gone, the expanded file has to come from the .Z file alone.
        std::filesystem::remove(path);
        require(z.UncompressFile(compressed, plain), "we cannot expand the feed");
        std::filesystem::remove(path + ".Z");
    });
}

/// Each run removes the file that it has read.
void ncompress(benchmark::State& state) {
    measure(state, [](const std::string& path) {
        // Two processes are started in each round, and their start-up is part of the time.
        test::outputOf({"compress", path});
        test::outputOf({"compress", "-d", path + ".Z"});
    });
}

const Registration kLzw({"lzw", "ncompress", ourLzw, ncompress});

} // namespace
} // namespace Zandrel::bench
