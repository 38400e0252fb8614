/*
 * Feeds the inflater streams that are written out bit by bit or made by gzip, and checks the plain
 * text, the refusal of faulty input and what reaches the sink. The helpers build a dynamic block
 * in the order of its parts: header, code lengths for literals and distances, then the coded
 * symbols as digits. Valid and damaged cases share these helpers, so a damaged one differs by a
 * single fault. The later tests use sinks and sources that fail, to show that success means a
 * complete stream, fully delivered.
 */
#include "base/DataSource.h"
#include "base/FixedMemorySink.h"
#include "base/NullDataSink.h"
#include "compress/InflateState2.h"
#include "support/Deflating.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using test::fromHex;
using test::inflated;
using testing::ElementsAre;

/// Packs '0' and '1', given in the order in which they are sent. Blanks are ignored.
std::string fromBits(std::string bits) {
    std::erase(bits, ' ');
    std::string bytes((bits.size() + 7) / 8, '\0');
    // The first digit goes into the lowest bit of the first byte, and the unused bits of the last
    // byte stay 0.
    for (std::size_t i = 0; i < bits.size(); ++i)
        bytes[i / 8] = static_cast<char>(bytes[i / 8] | (bits[i] - '0') << i % 8);
    return bytes;
}

// Deflate sends plain numbers lowest bit first, so number(1, 5) is 10000. Huffman codes go highest
// bit first, which is why the cases spell them out as digits.
std::string number(std::size_t value, int width) {
    std::string bits;
    for (int bit = 0; bit < width; ++bit)
        bits += value >> bit & 1 ? '1' : '0';
    return bits;
}

/// The start of a final dynamic block. Its header gives the lengths 0 to 12 four bits, and the other six symbols five.
std::string dynamicStart(std::size_t literals, std::size_t distances) {
    // A final block of type 2, then the two counts less 257 and less 1, and 1111 for all 19 header
    // lengths. Those lengths follow in the fixed order that deflate prescribes. 13 codes of four
    // bits and 6 of five bits make 13/16 + 6/32 = 1, a complete code.
    std::string bits = "1 01" + number(literals - 257, 5) + number(distances - 1, 5) + "1111";
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        bits += number(symbol <= 12 ? 4 : 5, 3);
    return bits;
}

std::string headerSymbol(int symbol) {
    // The four-bit codes are 0 to 12, so the five-bit ones start at 26 for symbol 13. Symbol 16
    // gets 29, or 11101. The digits are reversed because number() puts the lowest bit first.
    const std::string bits = symbol <= 12 ? number(symbol, 4) : number(symbol + 13, 5);
    return {bits.rbegin(), bits.rend()};
}

// The values 16 to 18 are repeat instructions rather than lengths, and the caller must append
// their extra bits.
std::string lengths(const std::vector<int>& values) {
    std::string bits;
    for (const int value : values)
        bits += headerSymbol(value);
    return bits;
}

std::string zeros(std::size_t count) {
    return test::repeated(headerSymbol(0), count);
}

/// A block whose only codes are for 'a', the end of the block and the length 3, with lengths in that order.
std::string dynamicBlock(int a, int end, int three, const std::vector<int>& distances) {
    // 97 zeros, the length for 'a', 158 zeros and the last two lengths make 258. With lengths 1, 2
    // and 2 the codes are 0 for 'a', 10 for the end and 11 for the length 3, as the cases below
    // write them.
    return dynamicStart(258, distances.size()) + zeros('a') + lengths({a}) + zeros(255 - 'a') + lengths({end, three}) +
           lengths(distances);
}

std::string deflatedByGzip(const std::string& plain) {
    return test::gzipBody(test::outputOf({"gzip"}, plain));
}

class RecordingSink final : public DataSink {
public:
    bool writeSink(ByteView data) override {
        // Recorded before the decision, so a refused write is counted as well.
        writes.push_back(data.size());
        return writes.size() <= writesToAccept;
    }

    bool getFreeSpace(std::size_t& room) const override {
        room = kAmpleRoom;
        return true;
    }

    std::vector<std::size_t> writes;
    std::size_t writesToAccept = SIZE_MAX;
};

TEST(Inflate, DecodesUnusualButValidStreams) {
    // In the fixed code 10010001 is 'a', and 11000101 is symbol 285, a match of 258; at distance 1
    // that gives 259 bytes. Distance symbol 29 with 13 extra ones is 32,768, the farthest
    // possible. In the case with lengths 15 and 2, the code 00 belongs to symbol 1, so symbol 0
    // has 01 followed by 13 zeros.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {fromHex("01 0000 ffff"), ""},
        {fromHex("00 0000 ffff  00 0100 feff 61  01 0200 fdff 6263"), "abc"},
        {fromHex("cb48cdc9c90700") + "what follows the final block", "hello"},
        {fromBits("1 10  10010001  11000101 00000  0000000"), std::string(259, 'a')},
        // Before the first byte lie zeros, as far back as a distance reaches.
        {fromBits("1 10  0000001 11101 1111111111111  0000000"), std::string(3, '\0')},
        // No distance code, a single one, and an incomplete one with the longest of codes.
        {fromBits(dynamicBlock(1, 2, 2, {0}) + "0 0 10"), "aa"},
        {fromBits(dynamicBlock(1, 2, 2, {1}) + "0 11 0 10"), "aaaa"},
        {fromBits(dynamicBlock(1, 2, 2, {15, 2}) + "0 11 010000000000000 10"), "aaaa"},
        {fromBits(dynamicBlock(0, 1, 0, {0}) + "0"), ""},
        // A repeat at the very start repeats 0.
        {fromBits(dynamicStart(257, 3) + headerSymbol(16) + "00" + zeros('a' - 3) + lengths({1}) + zeros(255 - 'a') +
                  lengths({1, 17}) + "000" + "0 1"),
         "a"},
    };
    for (const auto& [stream, plain] : cases) {
        EXPECT_EQ(inflated(stream), plain) << test::toHex(stream);
        EXPECT_EQ(test::inflatedInPieces(stream, 1), plain) << test::toHex(stream);
    }
}

TEST(Inflate, RefusesDamagedStreams) {
    // Fixed codes have patterns for the symbols 286 and 30, but these have no meaning. In the
    // repeat case 258 lengths are announced and 257 given, so a run of three zeros overshoots by
    // two. An incomplete code is refused for literals, although the test above accepts one for
    // distances.
    const std::pair<const char*, std::string> cases[] = {
        {"reserved block type", "1 11"},
        {"stored sizes that differ", "1 00 00000" + number(1, 16) + number(1, 16)},
        {"length symbol 286", "1 10  10010001  11000110 00000  0000000"},
        {"distance symbol 30", "1 10  10010001  0000001 11110  0000000"},
        {"empty header code", "1 01 00000 00000 0000  000 000 000 000"},
        {"incomplete header code", "1 01 00000 00000 0000  000 000 010 010"},
        {"oversubscribed header code", "1 01 00000 00000 0000  100 100 100 100"},
        {"repeat past the lengths", dynamicStart(257, 1) + zeros(256) + lengths({1, 17}) + "000" + "0"},
        {"empty literal code", dynamicBlock(0, 0, 0, {1})},
        {"incomplete literal code", dynamicBlock(1, 2, 0, {1}) + "0 10"},
        {"oversubscribed literal code", dynamicBlock(1, 1, 1, {1}) + "0 1"},
        {"oversubscribed distance code", dynamicBlock(1, 2, 2, {1, 1, 1}) + "0 10"},
        {"match without a distance code", dynamicBlock(1, 2, 2, {0}) + "0 11 0 10"},
        {"unused distance pattern", dynamicBlock(1, 2, 2, {1}) + "0 11 1 10"},
    };
    // With bytes to spare, so that none fails merely for being cut off.
    for (const auto& [fault, bits] : cases)
        EXPECT_EQ(inflated(fromBits(bits) + std::string(100, '\0')), std::nullopt) << fault;
}

TEST(Inflate, RefusesAStreamThatIsCutOffAnywhere) {
    const std::string streams[] = {fromHex("00 0100 feff 61  01 0000 ffff"), deflatedByGzip(test::randomBytes(50)),
                                   deflatedByGzip("hello"), deflatedByGzip(test::sampleFeed(0) + "0123456789")};
    for (const std::string& stream : streams) {
        EXPECT_TRUE(inflated(stream));
        // Starts at 1 because an empty input counts as a valid, empty stream.
        for (std::size_t size = 1; size < stream.size(); ++size) {
            EXPECT_EQ(inflated(stream.substr(0, size)), std::nullopt) << size;
            EXPECT_EQ(test::inflatedInPieces(stream.substr(0, size), 7), std::nullopt) << size;
        }
    }
}

TEST(Inflate, ReadsASourceInPiecesOfAnySize) {
    // gzip stores the random bytes, and 150,000 of them exceed both a stored block's limit of
    // 65,535 and the 32 KiB window.
    const std::string plain = test::sampleFeed(200) + test::randomBytes(150'000) + test::sampleFeed(20);
    const std::string stream = deflatedByGzip(plain);
    for (const std::size_t piece : {1, 17, 4096, 1'000'000})
        EXPECT_TRUE(test::inflatedInPieces(stream, piece) == plain) << piece;
}

TEST(Inflate, DeliversWholeWindowsAndTheRestOnlyOnSuccess) {
    const std::string stream = deflatedByGzip(test::sampleFeed(120).substr(0, 100'000));
    RecordingSink whole;
    InflateState2 decoder;
    decoder.setSink(&whole);
    EXPECT_TRUE(decoder.inflateBuffer(asBytes(stream)));
    EXPECT_TRUE(decoder.inflateBuffer(asBytes(stream)));
    EXPECT_THAT(whole.writes, ElementsAre(32'768, 32'768, 32'768, 1696));

    // 100,000 bytes fill three windows, or 98,304 bytes, and leave 1,696. The rest is held back
    // until the stream proves complete, so a stream one byte short never delivers it.
    RecordingSink cutOff;
    EXPECT_FALSE(InflateState2(cutOff).inflateBuffer(asBytes(stream).first(stream.size() - 1)));
    EXPECT_THAT(cutOff.writes, ElementsAre(32'768, 32'768, 32'768));
}

TEST(Inflate, FailsWhenTheSinkDoes) {
    const std::string stream = deflatedByGzip(std::string(40'000, 'a'));
    // The 40,000 bytes come as writes of 32,768 and 7,232, so the sink refuses either the first or
    // the last. The count also shows that no write follows a refused one.
    for (const std::size_t accepted : {0, 1}) {
        RecordingSink refusing;
        refusing.writesToAccept = accepted;
        EXPECT_FALSE(InflateState2(refusing).inflateBuffer(asBytes(stream)));
        EXPECT_EQ(refusing.writes.size(), accepted + 1);
    }

    // One byte too small: the first window fits, and the rest is refused as a whole, so the count
    // stays at 32,768.
    std::vector<std::uint8_t> block(39'999);
    FixedMemorySink tooSmall;
    tooSmall.setBuffer(block);
    EXPECT_FALSE(InflateState2(tooSmall).inflateBuffer(asBytes(stream)));
    EXPECT_EQ(tooSmall.getByteCount(), 32'768U);
    // Without a sink there is nowhere to deliver, which is a failure too.
    EXPECT_FALSE(InflateState2().inflateBuffer(asBytes(stream)));
}

// A source that ends at once is a valid empty stream, so the decoder has to ask whether the end
// came from a read error.
TEST(Inflate, DoesNotTakeAFailedReadForEmptyInput) {
    struct FailingSource final : DataSource {
        FailingSource() { setReadError(true); }
    } source;
    NullDataSink sink;
    EXPECT_FALSE(InflateState2(sink).inflateSource(source));
}

} // namespace
} // namespace Zandrel
