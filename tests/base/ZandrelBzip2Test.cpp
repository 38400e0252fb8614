/*
 * Checks a compressed form made of an eight-byte prefix and a bzip2 stream, in both directions,
 * against the bzip2 program. The prefix holds four fixed bytes and the length of the plain data,
 * which limits what decompression accepts.
 */
#include "base/ZandrelBzip2.h"

#include "base/DataBuffer.h"
#include "platform/Endian.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

/// The wrapped form around a stream from the bzip2 program.
std::string wrapped(std::string_view plain, std::size_t storedLength) {
    // The length goes in little-endian order at offset 4, over the zeros. It is a parameter of its
    // own so that a test can store a wrong one.
    std::string prefix = test::fromHex("e1a794b3 00000000");
    storeLittle(&prefix[4], static_cast<std::uint32_t>(storedLength));
    return prefix + test::outputOf({"bzip2", "-3"}, plain);
}

TEST(ZandrelBzip2, ExchangesStreamsWithTheBzip2Program) {
    // The last text is longer than the 300,000 bytes that a block holds at level 3, so its stream
    // needs more than one block.
    for (const std::string& plain : {std::string("abc"), std::string(16 * 1024, 'x'),
                                     test::randomBytes(320'000) + test::repeated("feed ", 9000)}) {
        DataBuffer out("old");
        ASSERT_TRUE(ZandrelBzip2::compressBuffer(DataBuffer(plain), out));
        const std::string theirs = wrapped(plain, plain.size());
        // Twelve bytes cover the prefix and the stream's own four-byte header, whose last digit is
        // the block size.
        EXPECT_EQ(out.text().substr(0, 12), theirs.substr(0, 12));
        EXPECT_TRUE(test::outputOf({"bzip2", "-d"}, out.text().substr(8)) == plain);

        ASSERT_TRUE(ZandrelBzip2::decompressBuffer(DataBuffer(theirs), out));
        EXPECT_TRUE(out.text() == plain);
    }
}

TEST(ZandrelBzip2, EmptyDataIsAnEmptyBuffer) {
    for (const auto convert : {ZandrelBzip2::compressBuffer, ZandrelBzip2::decompressBuffer}) {
        DataBuffer out("old");
        EXPECT_TRUE(convert(DataBuffer(), out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(ZandrelBzip2, WorksInPlace) {
    // Input and output are one object, so the output must not be cleared before the input has been
    // read.
    DataBuffer buffer("abc");
    ASSERT_TRUE(ZandrelBzip2::compressBuffer(buffer, buffer));
    ASSERT_TRUE(ZandrelBzip2::decompressBuffer(buffer, buffer));
    EXPECT_EQ(buffer.text(), "abc");
}

TEST(ZandrelBzip2, RefusesDataTooLongForTheFormBeforeReadingIt) {
    std::uint8_t onlyByte = 0;
    DataBuffer in;
    // The span claims almost 4 GB but has one byte behind it, so the refusal has to come from the
    // length alone.
    in.borrowData({&onlyByte, 0xFE000000});
    DataBuffer out("old");
    EXPECT_FALSE(ZandrelBzip2::compressBuffer(in, out));
    EXPECT_TRUE(out.empty());
}

// A bad prefix leaves the output as it was, while a later failure empties it. The data may exceed
// the stored length by 20 bytes: with 100 bytes, a stored 80 passes and 79 fails. For 0xFFFFFFFF
// that sum no longer fits in 32 bits, and even three bytes are refused.
TEST(ZandrelBzip2, ChecksThePrefixTheStreamAndTheStoredLength) {
    const std::string plain = test::randomBytes(100);
    const std::string sound = wrapped(plain, 100);
    std::string damaged = sound;
    damaged[60] ^= 1;

    const std::tuple<const char*, std::string, bool, std::string> cases[] = {
        {"short prefix", sound.substr(0, 7), false, "old"},
        {"wrong magic", 'x' + sound.substr(1), false, "old"},
        {"no stream", sound.substr(0, 8), false, ""},
        {"cut short", sound.substr(0, sound.size() - 1), false, ""},
        {"damaged", damaged, false, ""},
        {"trailing bytes", sound + "more", true, plain},
        {"20 over", wrapped(plain, 80), true, plain},
        {"21 over", wrapped(plain, 79), false, ""},
        {"far under", wrapped(plain, 4'000'000'000), true, plain},
        {"limit beyond 32 bits", wrapped("abc", 0xFFFFFFFF), false, ""},
    };
    for (const auto& [name, in, succeeds, expected] : cases) {
        DataBuffer out("old");
        EXPECT_EQ(ZandrelBzip2::decompressBuffer(DataBuffer(in), out), succeeds) << name;
        EXPECT_EQ(out.text(), expected) << name;
    }
}

} // namespace
} // namespace Zandrel
