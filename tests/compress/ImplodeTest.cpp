/*
 * Encodes imploded data with a small writer and checks that the decoder gives back the plain text
 * the writer kept alongside. Stream first emits its code trees and then tokens, adding to data and
 * plain in step. The fixture decodes data in two ways, from a whole buffer and from a source with
 * a known plain size, and can also have unzip judge it inside a one-entry archive. The
 * parameterized tests run for the four combinations of dictionary size and literal tree.
 */
#include "compress/Implode.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "foundation/OutputFile.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "support/TricklingSource.h"

#include <gmock/gmock.h>

#include <bitset>
#include <random>

namespace Zandrel {
namespace {

using test::fromHex;

// Both choices change the token layout, so writer and decoder must be given the same ones. The
// large dictionary sends 7 rather than 6 low distance bits, and the literal tree raises the
// shortest match from 2 to 3.
struct Variant {
    bool largeDictionary;
    bool literalTree;
};

/// Writes imploded data token by token, and keeps what they stand for.
class Stream {
public:
    explicit Stream(Variant variant) : m_variant(variant) {
        // The trees must come before the first token, and in this order: literals if used,
        // lengths, distances. The runs of each add up to a complete code, for the literals 64/512
        // + 160/256 + 32/128 = 1.
        if (variant.literalTree)
            m_literals = describe({{9, 64}, {8, 160}, {7, 32}});
        m_lengths = describe({{6, 16}, {7, 32}, {5, 16}});
        // With every length that there is.
        m_distances = describe({{1, 1},
                                {2, 1},
                                {3, 1},
                                {5, 1},
                                {6, 1},
                                {7, 1},
                                {8, 1},
                                {9, 1},
                                {10, 1},
                                {11, 1},
                                {12, 1},
                                {13, 1},
                                {14, 1},
                                {15, 1},
                                {16, 2},
                                {9, 16},
                                {10, 32}});
    }

    Stream& literals(std::string_view text) {
        for (const std::uint8_t byte : asBytes(text)) {
            put(1, 1);
            m_variant.literalTree ? put(m_literals[byte]) : put(byte, 8);
        }
        plain += text;
        return *this;
    }

    // Distance must lie in 1 to reach() and length in minMatch() to maxMatch(), or the unsigned
    // differences wrap or outgrow their fields. With the small dictionary, distance 100 is sent as
    // 99: low bits 35, then the code of symbol 1.
    Stream& match(unsigned distance, unsigned length) {
        const unsigned lowBits = m_variant.largeDictionary ? 7 : 6;
        const unsigned excess = length - minMatch();
        put(0, 1);
        put(distance - 1, lowBits);
        put(m_distances[(distance - 1) >> lowBits]);
        put(m_lengths[std::min(excess, 63U)]);
        // Symbol 63 means that a byte with the rest follows, even when the rest is 0. With a
        // literal tree, length 70 has an excess of 67, sent as symbol 63 and byte 4.
        if (excess >= 63)
            put(excess - 63, 8);
        // Copies one byte at a time because a match may overlap what it is writing: distance 1
        // repeats the last byte. Positions before the start of the text count as zeros.
        for (unsigned i = 0; i < length; ++i)
            plain += distance > plain.size() ? '\0' : plain[plain.size() - distance];
        return *this;
    }

    unsigned minMatch() const { return m_variant.literalTree ? 3 : 2; }
    // 320 without the literal tree and 321 with it.
    unsigned maxMatch() const { return minMatch() + 63 + 255; }
    unsigned reach() const { return m_variant.largeDictionary ? 8192 : 4096; }

    std::string data;
    std::string plain;

private:
    struct Run {
        unsigned length;
        unsigned count;
    };

    // Sends the lowest bit of the value first and fills each byte from its lowest bit up. Bits of
    // value above count are ignored, which match() relies on for the low part of the distance.
    void put(std::size_t value, unsigned count) {
        for (unsigned bit = 0; bit < count; ++bit, ++m_bitCount) {
            data.resize(m_bitCount / 8 + 1);
            data.back() = static_cast<char>(data.back() | (value >> bit & 1) << m_bitCount % 8);
        }
    }

    // Sends the digits from left to right, so the top bit of a code goes first, unlike the numbers
    // above.
    void put(const std::string& code) {
        for (const char digit : code)
            put(digit == '1' ? 1 : 0, 1);
    }

    /// A complete tree has the codes of deflate with every bit inverted.
    std::vector<std::string> describe(const std::vector<Run>& runs) {
        std::vector<unsigned> lengths;
        std::vector<unsigned> bytes;
        for (const auto [length, count] : runs) {
            lengths.insert(lengths.end(), count, length);
            // One byte describes up to 16 symbols of equal length, with their count less 1 in the
            // high half and the length less 1 in the low half. The run {9, 64} becomes four bytes
            // f8, and {16, 2} becomes 1f.
            for (unsigned done = 0; done < count; done += 16)
                bytes.push_back((std::min(count - done, 16U) - 1) << 4 | (length - 1));
        }
        put(bytes.size() - 1, 8);
        for (const unsigned byte : bytes)
            put(byte, 8);

        std::vector<std::string> codes(lengths.size());
        // Codes of one length are consecutive in symbol order, and the next length goes on from
        // twice the following code. For the distances the codes 0, 10 and 110 come first, kept
        // inverted as 1, 01 and 001.
        for (unsigned length = 1, code = 0; length <= 16; ++length, code *= 2) {
            for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] == length)
                    codes[symbol] = std::bitset<16>(~code++).to_string().substr(16 - length);
            }
        }
        return codes;
    }

    Variant m_variant;
    std::vector<std::string> m_literals;
    std::vector<std::string> m_lengths;
    std::vector<std::string> m_distances;
    std::size_t m_bitCount = 0;
};

class ImplodeTest : public testing::TestWithParam<Variant> {
protected:
    static std::string exploded(std::string_view data) {
        Implode decoder;
        // The text already there shows that explode() appends to the buffer; it is cut off again
        // before the return.
        DataBuffer out(std::string_view("kept"));
        decoder.setInput(asBytes(data));
        decoder.explode(GetParam().largeDictionary, GetParam().literalTree, out);
        EXPECT_THAT(out.text(), testing::StartsWith("kept"));
        return std::string(out.text().substr(4));
    }

    static bool explode(DataSource& source, std::size_t size, Output& out) {
        return Implode::explodeSource(source, GetParam().largeDictionary, GetParam().literalTree, size, out);
    }

    // Gives nothing on failure, even if part of the text had been written by then.
    static std::optional<std::string> streamed(std::string_view data, std::size_t size) {
        test::TricklingSource source(asBytes(data), 3);
        DataBuffer plain;
        OutputDataBuffer out(&plain);
        return explode(source, size, out) ? std::optional(std::string(plain.text())) : std::nullopt;
    }

    /// Wraps the data in an archive, with the size and CRC of what they should give.
    static std::string unzipped(const Stream& stream) {
        const test::TempDirectory directory;
        // In the zip header, flag 2 marks the 8K dictionary and flag 4 the literal tree. The entry
        // uses method 6, imploding, and its CRC lets unzip check the result itself.
        const int flags = (GetParam().largeDictionary ? 2 : 0) | (GetParam().literalTree ? 4 : 0);
        const auto wrap = test::python(R"(
import struct, sys, zlib
data, plain = open(sys.argv[1], 'rb').read(), sys.stdin.buffer.read()
entry = struct.pack('<5H3I2H', 10, int(sys.argv[2]), 6, 0, 33, zlib.crc32(plain), len(data), len(plain), 1, 0)
local, central = b'PK\3\4' + entry + b'a' + data, b'PK\1\2\12\0' + entry + bytes(14) + b'a'
sys.stdout.buffer.write(local + central + b'PK\5\6' + struct.pack('<4H2IH', 0, 0, 1, 1, len(central), len(local), 0))
)",
                                       {directory.write("data", stream.data), std::to_string(flags)});
        return test::outputOf({"unzip", "-p", directory.write("a.zip", test::outputOf(wrap, stream.plain))});
    }

    static void expectAllAgree(const Stream& stream) {
        EXPECT_TRUE(unzipped(stream) == stream.plain);
        EXPECT_TRUE(streamed(stream.data, stream.plain.size()) == stream.plain);
        // explode() is not told the plain size, so more may follow the expected text when the
        // padding of the last byte is read as tokens.
        EXPECT_TRUE(exploded(stream.data).starts_with(stream.plain));
    }

    Stream stream{GetParam()};
};

TEST_P(ImplodeTest, ReadsATinyStreamAsUnzipDoes) {
    // The match at distance 20 begins when there are only 16 or 17 bytes, so its first 4 or 3
    // bytes are zeros from before the start.
    stream.literals("a").match(1, 10).literals("bc\xff").match(3, stream.minMatch()).match(20, 8);
    expectAllAgree(stream.match(2, stream.maxMatch()));
}

TEST_P(ImplodeTest, ReadsEveryCodeOverManyWindowsAsUnzipDoes) {
    // The engine keeps its default seed, so a failure can be repeated with the same tokens.
    auto random = [engine = std::minstd_rand()]() mutable { return static_cast<unsigned>(engine()); };
    // Fills the dictionary once, so that the longest match at the largest distance has real bytes
    // to copy.
    stream.literals(test::randomBytes(stream.reach())).match(stream.reach(), stream.maxMatch());
    while (stream.plain.size() < 300'000) {
        stream.literals(test::randomBytes(random() % 4, random()));
        const unsigned distance = 1 + random() % stream.reach();
        // 319 is maxMatch() - minMatch() + 1, so the lengths cover the whole range in both cases.
        stream.match(distance, stream.minMatch() + random() % 319);
    }
    expectAllAgree(stream);
}

TEST_P(ImplodeTest, LosesNoTokenWhereverTheLastByteEnds) {
    // A literal x takes 9 bits in each variant, as its code in the literal tree has 8 bits too.
    // The end of the data thus moves one bit per round and passes each position in a byte twice.
    for (int i = 0; i < 16; ++i) {
        stream.literals("x");
        EXPECT_THAT(exploded(stream.data), testing::StartsWith(stream.plain));
        EXPECT_EQ(streamed(stream.data, stream.plain.size()), stream.plain);
    }
}

TEST_P(ImplodeTest, StreamsExactlyTheSizeOrFails) {
    stream.literals("abc").match(3, 100).literals("z");
    // The size can end in the middle of a match: the text has 104 bytes, and 7 of them end inside
    // the copy.
    EXPECT_EQ(streamed(stream.data, 7), "abcabca");
    EXPECT_EQ(streamed(stream.data, stream.plain.size() + 1), std::nullopt);
    for (std::size_t size = 0; size < stream.data.size(); ++size)
        EXPECT_EQ(streamed(stream.data.substr(0, size), stream.plain.size()), std::nullopt) << size;
    // With nothing to produce, even the missing trees are no error.
    EXPECT_EQ(streamed("", 0), "");
    EXPECT_EQ(exploded(""), "");
}

TEST_P(ImplodeTest, FailsWhenAReadOrWriteDoes) {
    // The three literals are all there, yet the call must fail because the source reports an error
    // at its end.
    stream.literals("abc");
    test::TricklingSource failing(asBytes(stream.data), 100);
    failing.failAtEnd();
    DataBuffer plain;
    OutputDataBuffer out(&plain);
    EXPECT_FALSE(explode(failing, 3, out));

    LogNull log;
    MemoryDataSource source(asBytes(stream.data));
    EXPECT_FALSE(explode(source, 3, *OutputFile::createForWrite(test::kFullDisk, log)));
}

INSTANTIATE_TEST_SUITE_P(Variants, ImplodeTest,
                         testing::Values(Variant{false, false}, Variant{false, true}, Variant{true, false},
                                         Variant{true, true}));

// The bytes 00 00 describe a single literal code of one bit. Six bytes f5 describe 96 codes of six
// bits where 64 symbols exist. The final 0d sends 1 0 1 1, two literal tokens with codes 0 and 1,
// and both give a zero byte.
TEST(Implode, SurvivesTreesOfTheWrongSize) {
    // The literal tree has one code, 0, and the others too many. Then come two literals, of which 1 is no code.
    const std::string data = fromHex("00 00") + test::repeated(fromHex("05 f5f5f5f5f5f5"), 2) + fromHex("0d");
    MemoryDataSource source(asBytes(data));
    DataBuffer plain;
    OutputDataBuffer out(&plain);
    EXPECT_TRUE(Implode::explodeSource(source, false, true, 2, out));
    EXPECT_EQ(plain.text(), fromHex("0000"));
}

} // namespace
} // namespace Zandrel
