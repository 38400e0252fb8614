/*
 * Checks the deflate compressor of ZeeStream by having gzip and our own inflater read its output,
 * and by reading and matching what gzip writes. The samples cover empty input, short and long
 * matches, and data that do not compress, at each level. Further tests pin exact bytes and block
 * sizes, feed the stream in steps of different sizes, and check the code lengths chosen for
 * Huffman trees.
 */
#include "base/ZipCRC.h"
#include "compress/DeflateFormat.h"
#include "compress/HuffmanLengths.h"
#include "compress/ZeeStream.h"
#include "platform/Endian.h"
#include "support/Deflating.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using test::deflated;
using test::fromHex;
using testing::ElementsAre;

/// Runs of every period and length that a match treats apart, and one that outlasts the window.
std::string repetitions() {
    std::string text(140'000, '\0');
    // A deflate match is at most 258 bytes long, so the periods run from 1, where a match overlaps
    // itself, to just past that length.
    for (unsigned period = 1; period <= 260; ++period)
        text += test::repeated(test::randomBytes(period, period), period < 40 ? 20 : 2);
    return text;
}

std::vector<std::string> samples() {
    // Repeating 32,400 random bytes allows matches only at that distance, close to the 32,768 that
    // deflate can reach back.
    const std::string far = test::randomBytes(32'400);
    return {"", "a", "abcabcabc", test::sampleFeed(80), repetitions(), test::randomBytes(70'000, 2) + far + far};
}

std::string gzipMember(const std::string& compressed, const std::string& plain) {
    std::string trailer(8, '\0');
    storeLittle(&trailer[0], ZipCRC::getCRC(asBytes(plain)));
    // The format keeps the length modulo 2^32, which the cast gives.
    storeLittle(&trailer[4], static_cast<std::uint32_t>(plain.size()));
    return fromHex("1f8b0800 00000000 0003") + compressed + trailer;
}

/// The sizes of the blocks of a stream that has only stored ones, and only its last marked as final.
std::vector<std::size_t> storedSizes(std::string_view stream) {
    std::vector<std::size_t> sizes;
    while (!stream.empty()) {
        const char header = stream[0];
        sizes.push_back(loadLittle<std::uint16_t>(&stream[1]));
        // A stored block has five bytes before its data: the header, the length and the complement
        // of the length. Its data end on a byte boundary, so the next header is a whole byte, 1
        // for the final block and 0 for others.
        stream = stream.substr(5 + sizes.back());
        EXPECT_EQ(header, stream.empty() ? 1 : 0);
    }
    return sizes;
}

class DeflateLevel : public testing::TestWithParam<int> {};

TEST_P(DeflateLevel, GzipReadsWhatWeWrite) {
    for (const std::string& plain : samples()) {
        const std::string compressed = deflated(plain, GetParam());
        // gzip also checks the CRC-32 and the length in the trailer, so it fails on wrong content
        // by itself.
        EXPECT_TRUE(test::outputOf({"gzip", "-d"}, gzipMember(compressed, plain)) == plain) << plain.size();
        EXPECT_TRUE(test::inflated(compressed) == plain) << plain.size();
    }
}

class GzipLevel : public testing::TestWithParam<int> {};

TEST_P(GzipLevel, WeReadWhatGzipWritesAndCompressAsWell) {
    for (const std::string& plain : samples()) {
        const std::string theirs = test::gzipBody(test::outputOf({"gzip", "-" + std::to_string(GetParam())}, plain));
        EXPECT_TRUE(test::inflated(theirs) == plain) << plain.size();
        // Allows two percent more than gzip plus four bytes, which matter for tiny samples: a body
        // of 1000 bytes permits 1024, one of 2 permits 6.
        EXPECT_LE(deflated(plain, GetParam()).size(), theirs.size() * 102 / 100 + 4) << plain.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Every, DeflateLevel, testing::Range(0, 10));
// Starts at 1 because gzip has no level 0; Range leaves out its end.
INSTANTIATE_TEST_SUITE_P(Every, GzipLevel, testing::Range(1, 10));

TEST(Deflate, WritesTheShortestEmptyStreams) {
    // Three header bits and a seven-bit end code fill two bytes, while a stored block needs five
    // even when empty.
    EXPECT_EQ(deflated("", 6), fromHex("0300"));
    EXPECT_EQ(deflated("", 0), fromHex("01 0000 ffff"));
}

TEST(Deflate, TakesAnUnknownLevelForSix) {
    const std::string plain = test::sampleFeed(40);
    const std::string six = deflated(plain, 6);
    EXPECT_TRUE(deflated(plain, -1) == six);
    EXPECT_TRUE(deflated(plain, 10) == six);
    // Shows that this sample does tell levels apart, without which the two checks above would
    // prove nothing.
    EXPECT_FALSE(deflated(plain, 5) == six);
}

TEST(Deflate, LevelZeroStoresWhatTheWindowHolds) {
    const std::string plain(140'000, 'a');
    // 65,535 is the most that the 16-bit length of a stored block can hold.
    EXPECT_THAT(storedSizes(deflated(plain, 0, plain.size())), ElementsAre(65'535, 32'768, 32'768, 8929));
    // With input in pieces of 60,000 the first block ends sooner, but the second makes up for it:
    // 60,000 + 38,303 = 65,535 + 32,768.
    EXPECT_THAT(storedSizes(deflated(plain, 0, 60'000)), ElementsAre(60'000, 38'303, 32'768, 8929));
    EXPECT_THAT(storedSizes(deflated(plain.substr(0, 32'505), 0)), ElementsAre(32'505));
    // At 32,506 bytes the block goes out before the end is known, so an empty one must follow to
    // carry the final mark.
    EXPECT_THAT(storedSizes(deflated(plain.substr(0, 32'506), 0)), ElementsAre(32'506, 0));
}

TEST(Deflate, SettingLevelZeroLaterStoresToo) {
    const std::string plain(100, 'a');
    std::vector<std::uint8_t> area(200);
    ZeeStream stream(6);
    stream.setLevel(0);
    stream.nextIn = asBytes(plain);
    stream.nextOut = area;
    bool done = false;
    EXPECT_TRUE(stream.deflateStep(true, done));
    // Final stored block, length 0x0064 = 100, and its complement 0xff9b.
    EXPECT_EQ(asText(area).substr(0, stream.totalOut()), fromHex("01 6400 9bff") + plain);
}

TEST(Deflate, TheSizeOfTheStepsDoesNotChangeTheOutput) {
    const std::string plain = test::sampleFeed(70) + test::randomBytes(30'000) + std::string(9000, 'a');
    for (const int level : {1, 6}) {
        const std::string atOnce = deflated(plain, level, plain.size(), plain.size());
        EXPECT_TRUE(deflated(plain, level, 1, 1) == atOnce) << level;
        EXPECT_TRUE(deflated(plain, level, 333, 50) == atOnce) << level;
    }
}

TEST(Deflate, RefusesStepsThatCanDoNothing) {
    std::array<std::uint8_t, 20> area{};
    ZeeStream stream(6);
    bool done = false;
    const auto step = [&](std::string_view input, std::size_t room, bool finish) {
        stream.nextIn = asBytes(input);
        // Output continues behind what earlier steps wrote, so the pieces join up in area.
        stream.nextOut = ByteSpan(area).subspan(stream.totalOut(), room);
        return stream.deflateStep(finish, done);
    };

    // A step without new input, or without room, makes no progress and is refused.
    EXPECT_FALSE(step("", 10, false));
    EXPECT_FALSE(step("hello", 0, true));
    EXPECT_TRUE(step("hello", 10, false));
    EXPECT_FALSE(step("", 10, false));

    // Two bytes cannot hold the seven-byte stream, so the step succeeds without being done. From
    // then on finish must stay set and no input may be added; the refused steps leave the stream
    // intact, and five more bytes complete it.
    EXPECT_TRUE(step("", 2, true));
    EXPECT_FALSE(done);
    EXPECT_FALSE(step("", 10, false));
    EXPECT_FALSE(step("late", 10, true));
    EXPECT_TRUE(step("", 5, true));
    EXPECT_TRUE(done);
    EXPECT_EQ(asText(area).substr(0, stream.totalOut()), fromHex("cb48cdc9c90700"));
}

TEST(HuffmanLengths, StayWithinTheLimitAndComplete) {
    // Fibonacci numbers make the deepest tree.
    std::vector<std::uint32_t> counts = {1, 1};
    // With 19 such counts an unlimited tree would be 18 deep, beyond both limits below.
    while (counts.size() < 19)
        counts.push_back(counts.back() + counts[counts.size() - 2]);

    std::vector<std::uint8_t> lengths(counts.size());
    std::vector<std::uint16_t> codes(counts.size());
    for (const unsigned limit : {7, 15}) {
        chooseCodeLengths(counts, limit, lengths);
        // A length of zero would leave a symbol without a code, though each has a count.
        ASSERT_THAT(lengths, testing::Each(testing::AllOf(testing::Ge(1), testing::Le(limit))));
        // Complete means that shortening the codes to the limit left no bit pattern unused.
        EXPECT_EQ(deflate::assignCodes(lengths, codes), deflate::CodeShape::Complete);
    }
}

} // namespace
} // namespace Zandrel
