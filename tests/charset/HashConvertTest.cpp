/*
 * Exercises a string map with a set number of slots, from lookup and removal to its compressed
 * dump and its slot statistics. The slot count comes from init, and before that call inserts and
 * removals have no effect.
 */
#include "charset/HashConvert.h"

#include "base/DataBuffer.h"
#include "base/ZandrelBzip2.h"
#include "support/Files.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

TEST(HashConvert, AnswersWithTheFirstEntryAndRemovesAll) {
    HashConvert map;
    map.init(7);
    map.insert("long-a", "1");
    map.insert("long-b", "2");
    map.insert("long-a", "3");
    EXPECT_EQ(map.lookup("long-a"), "1");
    EXPECT_EQ(map.lookup("long"), "");

    map.remove("long-a");
    EXPECT_EQ(map.lookup("long-a"), "");
    EXPECT_EQ(map.lookup("long-b"), "2");
}

TEST(HashConvert, StoresNothingWithoutSlotsOrBeyondItsLengths) {
    HashConvert map;
    map.insert("a", "1");
    map.remove("b");
    EXPECT_EQ(map.lookup("a"), "");

    // With a single slot, the count of slot 0 covers whatever was stored, so zero proves that all
    // three inserts were refused.
    map.init(1);
    map.insert("", "1");
    map.insert(std::string(256, 'k'), "1");
    map.insert("k", std::string(256, 'v'));
    EXPECT_EQ(map.bucketEntryCount(0), 0);
}

TEST(HashConvert, DescribesItsSlots) {
    HashConvert map;
    map.init(3);
    map.insert("\x01", "A");
    map.insert("\x04", "");

    DataBuffer dump;
    ASSERT_TRUE(map.serialize(dump));
    ASSERT_TRUE(ZandrelBzip2::decompressBuffer(dump, dump));
    // The last eight bytes are 01 01 01 41, a key and a value each after its length, then 01 04 00
    // with an empty value, and a closing 00.
    EXPECT_EQ(dump.text(), test::fromHex("03000000 0100 08000000 01010141 010400 00"));

    const test::TempDirectory directory;
    ASSERT_TRUE(map.writeStats((directory / "stats").c_str()));
    const std::string stats = test::readFile(directory / "stats");
    // These lines count slots by their number of entries: two slots are empty, none holds one, and
    // one holds both keys.
    EXPECT_THAT(stats, testing::StartsWith("# hash slots = 3\r\n0: 2\r\n1: 0\r\n2: 1\r\n"));
    EXPECT_THAT(stats, testing::EndsWith("\r\n99: 0\r\n"));
    EXPECT_FALSE(map.writeStats((directory / "missing/stats").c_str()));
}

} // namespace
} // namespace Zandrel
