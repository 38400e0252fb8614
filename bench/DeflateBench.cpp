/*
 * Times inflating and deflating one sample feed, against libdeflate and the gzip program. gzip's
 * output at each level is produced once and kept; at level 6 it is the input of both decoders, and
 * at each level it is the yardstick for the size of our own output. The function-local statics are
 * first reached ahead of the timed loops, so making the feed and the first run of gzip are not
 * timed.
 */
#include "base/DataBuffer.h"
#include "base/DataBufferSink.h"
#include "base/ZipCRC.h"
#include "compress/InflateState2.h"
#include "support/Comparison.h"
#include "support/Deflating.h"
#include "support/Process.h"
#include "support/SampleFeed.h"

#include <libdeflate.h>

#include <memory>

namespace Zandrel::bench {
namespace {

const std::string& feed() {
    static const std::string text = test::sampleFeed(10'000);
    return text;
}

/// The feed's file is written once, so that a run of gzip is not charged for it.
std::string runGzip(int level) {
    static const test::TempDirectory directory;
    static const std::string path = directory.write("feed.xml", feed());
    // -n leaves the file's name and time out of the header; -c writes to standard output, which
    // keeps the input file for the next run.
    return test::outputOf({"gzip", "-nc", "-" + std::to_string(level), path});
}

template <int level>
const std::string& deflatedByGzip() {
    // Has to be a bare deflate stream, as libdeflate_deflate_decompress accepts no gzip header or
    // trailer.
    static const std::string compressed = test::gzipBody(runGzip(level));
    return compressed;
}

// Both decoders write to memory that they have used before.

void ourInflate(benchmark::State& state) {
    const ByteView compressed = asBytes(deflatedByGzip<6>());
    DataBuffer plain(feed().size());
    for ([[maybe_unused]] auto iteration : state) {
        plain.clear();
        DataBufferSink sink(&plain);
        require(InflateState2(sink).inflateBuffer(compressed), "we cannot inflate the feed");
    }
    // Comparing the text after the loop keeps it out of the timing; it sees the output of the last
    // round.
    require(plain.text() == feed(), "we inflate the feed wrongly");
    state.SetBytesProcessed(state.iterations() * std::ssize(feed()));
}

void libdeflateInflate(benchmark::State& state) {
    const std::string& compressed = deflatedByGzip<6>();
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decoder(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::string plain(feed().size(), '\0');
    for ([[maybe_unused]] auto iteration : state) {
        // With no pointer for the actual size, success means that the output filled `plain`
        // exactly; fewer bytes would be an error.
        const auto result = libdeflate_deflate_decompress(decoder.get(), compressed.data(), compressed.size(),
                                                          plain.data(), plain.size(), nullptr);
        require(result == LIBDEFLATE_SUCCESS, "libdeflate cannot inflate the feed");
    }
    require(plain == feed(), "libdeflate inflates the feed wrongly");
    state.SetBytesProcessed(state.iterations() * std::ssize(feed()));
}

/// With the checksum, since gzip computes one too.
template <int level>
void ourDeflate(benchmark::State& state) {
    const std::size_t peerSize = deflatedByGzip<level>().size();
    std::string compressed;
    for ([[maybe_unused]] auto iteration : state) {
        compressed = test::deflated(feed(), level);
        // DoNotOptimize keeps the compiler from dropping a checksum that nothing reads.
        benchmark::DoNotOptimize(ZipCRC::getCRC(asBytes(feed())));
    }
    require(test::inflated(compressed) == feed(), "we deflate the feed wrongly");
    // A limit of 1% in whole numbers: against 1,000,000 bytes from gzip, 1,010,000 pass and
    // 1,010,001 do not.
    require(compressed.size() * 100 <= peerSize * 101, "our output is over 1% larger than gzip's");
    state.counters["size/peer"] = static_cast<double>(compressed.size()) / static_cast<double>(peerSize);
    state.SetBytesProcessed(state.iterations() * std::ssize(feed()));
}

template <int level>
void gzipDeflate(benchmark::State& state) {
    const std::string& expected = deflatedByGzip<level>();
    // Each round also pays for starting the process, reading the feed's file and collecting the
    // output.
    for ([[maybe_unused]] auto iteration : state)
        require(test::gzipBody(runGzip(level)) == expected, "gzip's output varies");
    state.SetBytesProcessed(state.iterations() * std::ssize(feed()));
}

const Registration kInflate({"inflate", "libdeflate", ourInflate, libdeflateInflate});
const Registration kDeflate1({"deflate-1", "gzip -1", ourDeflate<1>, gzipDeflate<1>});
const Registration kDeflate6({"deflate-6", "gzip -6", ourDeflate<6>, gzipDeflate<6>});

} // namespace
} // namespace Zandrel::bench
