/*
 * Exercises the in-memory ends of the data streams: a ring buffer, sinks that write to memory or
 * just count, a source that reads from a block, and a seekable output over a DataBuffer. The tests
 * check how much is accepted when space runs short, and that byte counts and progress agree with
 * what was really moved.
 */
#include "base/DataBufferSink.h"
#include "base/FixedMemorySink.h"
#include "base/MemoryDataSink.h"
#include "base/MemoryDataSource.h"
#include "base/NullDataSink.h"
#include "base/OutputDataBuffer.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

// The buffer has the requested size, but only the part that fread reports as filled is returned,
// so a short read shows up as a shorter string.
std::string readUpTo(DataSource& source, std::size_t count) {
    std::vector<std::uint8_t> buffer(count);
    return std::string(asText(buffer).substr(0, source.fread(buffer)));
}

TEST(StreamingBuffer, BehavesAsABoundedQueue) {
    StreamingBuffer ring;
    EXPECT_EQ(ring.write(asBytes("no storage")), 0U);
    ring.allocate(8);
    // This plain string is the reference queue: writes append to it, reads erase from its front,
    // and it stays at or below the ring's 8 bytes.
    std::string model;
    const std::string dice = test::randomBytes(2000);
    // Each round uses two random bytes as lengths, offering 0 to 10 bytes and asking for 0 to 9,
    // so both overfull writes and reads beyond the content occur. The margin of 12 keeps the
    // slices inside the data.
    for (std::size_t at = 0; at + 12 < dice.size(); at += 2) {
        const std::string offered = dice.substr(at, asBytes(dice)[at] % 11U);
        const std::string fitting = offered.substr(0, 8 - model.size());
        ASSERT_EQ(ring.write(asBytes(offered)), fitting.size());
        model += fitting;

        std::vector<std::uint8_t> buffer(asBytes(dice)[at + 1] % 10U);
        const std::size_t got = ring.read(buffer);
        ASSERT_EQ(asText(buffer).substr(0, got), model.substr(0, buffer.size()));
        model.erase(0, got);
    }
}

TEST(MemoryDataSink, TakesWhatFitsAndShowsItInOrder) {
    ProgressMonitor monitor(nullptr, 100);
    MemoryDataSink sink;
    sink.setCapacity(8);
    sink.setProgressMonitor(&monitor);
    EXPECT_TRUE(sink.writeSink(asBytes("abcdef")));
    sink.consume(4);
    // With "ef" pending there is room for 6 of these 8 bytes. "ghijkl" is stored and counted
    // although the call reports failure.
    EXPECT_FALSE(sink.writeSink(asBytes("ghijklmn")));
    EXPECT_TRUE(sink.writeSink({}));

    // Starts at a value other than 0, so the check below proves that it was written.
    std::size_t room = 1;
    EXPECT_FALSE(sink.getFreeSpace(room));
    EXPECT_EQ(room, 0U);
    EXPECT_EQ(sink.getNumPending(), 8U);
    EXPECT_EQ(sink.getByteCount(), 12U);
    EXPECT_EQ(monitor.getAmountDone(), 12U);
    // The content now wraps: "efgh" reaches the end of the storage and "ijkl" continues at its
    // start.
    EXPECT_EQ(asText(sink.getReadRegions().first), "efgh");
    EXPECT_EQ(asText(sink.getReadRegions().second), "ijkl");

    // Consuming more than is pending just empties the sink, and the next write then fits in one
    // piece from the start.
    sink.consume(99);
    EXPECT_TRUE(sink.writeSink(asBytes("12345678")));
    EXPECT_EQ(asText(sink.getReadRegions().first), "12345678");
}

TEST(FixedMemorySink, StartsOverInANewBlockAndStaysInsideIt) {
    std::array<std::uint8_t, 8> large{};
    std::array<std::uint8_t, 3> small{};
    FixedMemorySink sink;
    sink.setBuffer(large);
    EXPECT_TRUE(sink.writeSink(asBytes("abc")) && sink.writeSink(asBytes("def")));
    sink.setBuffer(small);
    // Three of the four bytes fit. They add to the 6 written to the first block, so the count of 9
    // spans both.
    EXPECT_FALSE(sink.writeSink(asBytes("wxyz")));
    EXPECT_EQ(asText(large), "abcdef\0\0"sv);
    EXPECT_EQ(asText(small), "wxy");
    EXPECT_EQ(sink.getByteCount(), 9U);
}

TEST(NullDataSink, CountsBeyondFourGibibytes) {
    const std::string mebibyte(1 << 20, 'x');
    NullDataSink sink;
    // 5000 MiB is 5,242,880,000 bytes, which a 32-bit counter could not hold.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(sink.writeSink(asBytes(mebibyte)));
    EXPECT_EQ(sink.getByteCount(), std::uint64_t{5000} << 20);
}

TEST(DataBufferSink, AppendsOnceItHasATarget) {
    DataBuffer target("ab"sv);
    DataBufferSink sink;
    EXPECT_FALSE(sink.writeSink(asBytes("lost")));
    sink.setDataBuffer(&target);
    EXPECT_TRUE(sink.writeSink(asBytes("cd")));
    EXPECT_EQ(target.text(), "abcd");
}

TEST(MemoryDataSource, DeliversPiecesUntilAnEndThatIsNoError) {
    ProgressMonitor monitor(nullptr, 100);
    MemoryDataSource source(asBytes("abcde"));
    source.setProgressMonitor(&monitor);
    EXPECT_EQ(readUpTo(source, 3), "abc");
    EXPECT_FALSE(source.endOfStream());
    EXPECT_EQ(readUpTo(source, 3), "de");
    EXPECT_TRUE(source.endOfStream());
    // A read at the end yields nothing, yet it is not recorded as a read error.
    EXPECT_EQ(readUpTo(source, 3), "");
    EXPECT_FALSE(source.hadReadError());
    EXPECT_EQ(source.getNumBytesRead(), 5U);
    EXPECT_EQ(monitor.getAmountDone(), 5U);
}

TEST(MemoryDataSource, DeliversItsOwnBlockInPlaceOnlyFromTheStart) {
    std::array<std::uint8_t, 4> block = {1, 2, 3, 4};
    MemoryDataSource source(block);
    std::size_t got = 0;
    // Source and destination are the same memory here, which works while nothing has been read.
    EXPECT_TRUE(source.readSource(block, got));
    EXPECT_EQ(got, 4U);

    source.setData(block);
    EXPECT_EQ(readUpTo(source, 1), "\1");
    // After one byte the remaining data would have to shift within its own block, so the call
    // refuses and leaves the block unchanged.
    EXPECT_FALSE(source.readSource(block, got));
    EXPECT_EQ(got, 0U);
    EXPECT_EQ(asText(block), "\1\2\3\4");
}

TEST(MemoryDataSource, SkipsPastEachMarker) {
    // In little-endian order these are the bytes "PK", 3, 4. The first search passes "abPK" and 3,
    // which makes 5 skipped bytes, because the marker itself is not counted.
    constexpr std::uint32_t kMarker = 0x04034B50;
    MemoryDataSource source(asBytes("abPK\3PK\3\4xPK\3\4tail PK\3"));
    std::uint64_t skipped = 0;
    EXPECT_TRUE(source.skipToMarker(kMarker, skipped));
    EXPECT_EQ(skipped, 5U);
    EXPECT_EQ(readUpTo(source, 1), "x");
    EXPECT_TRUE(source.skipToMarker(kMarker, skipped));
    EXPECT_EQ(skipped, 0U);
    // No marker follows. "tail " is skipped, but the final "PK" and 3 could begin a marker, so
    // they stay readable.
    EXPECT_FALSE(source.skipToMarker(kMarker, skipped));
    EXPECT_EQ(skipped, 5U);
    EXPECT_EQ(readUpTo(source, 9), "PK\3");
    // Skipped bytes do not count as read: this is "x" plus the last three.
    EXPECT_EQ(source.getNumBytesRead(), 4U);
}

TEST(OutputDataBuffer, AppendsOverwritesAndFillsGapsWithZeros) {
    DataBuffer target("0123 stale bytes"sv);
    // Cuts the text back to "0123", so the gap filled later lies where old bytes once stood and
    // must be zeroed explicitly.
    target.setSize(4);
    OutputDataBuffer out(&target);
    EXPECT_TRUE(out.writeAll(asBytes("45")));
    EXPECT_TRUE(out.seek(4) && out.writeAll(asBytes("abcd")));
    EXPECT_TRUE(out.seek(10) && out.writeAll(asBytes("!")));
    EXPECT_TRUE(out.seek(1) && out.writeAll(asBytes("_")));
    EXPECT_EQ(out.tell(), 2U);
    // Seeking past the end does not grow the target; the end is still at 11.
    EXPECT_TRUE(out.seek(99) && out.seekToEnd());
    EXPECT_EQ(out.tell(), 11U);
    EXPECT_EQ(target.text(), "0_23abcd\0\0!"sv);
}

TEST(OutputDataBuffer, FailsWithoutATargetAndBeyondAnyBlock) {
    OutputDataBuffer nowhere(nullptr);
    EXPECT_FALSE(nowhere.seek(0) || nowhere.seekToEnd() || nowhere.writeAll(asBytes("x")));

    DataBuffer target;
    OutputDataBuffer out(&target);
    // Adding the 5 bytes to this position would wrap around to 3, so the write must be refused
    // before anything is stored.
    EXPECT_TRUE(out.seek(UINT64_MAX - 1));
    EXPECT_EQ(out.write(asBytes("wraps")), 0U);
    EXPECT_TRUE(target.empty());
}

} // namespace
} // namespace Zandrel
