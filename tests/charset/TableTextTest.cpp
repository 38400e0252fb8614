/*
 * Checks that a mapping list loads record by record up to where it is cut, and that a text which
 * does not unpack leaves the table as it was.
 */
#include "charset/TableText.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using tabletext::Direction;
using test::fromHex;

TEST(TableText, ReadsOnlyTheWholeRecordsOfAListThatIsCutShort) {
    // Each record adds to the one before: F0 plus 20 wraps to 10, and 0001 plus 0100 gives 0101.
    // The 00 ends the one-byte codes, and A082 is the code 82 A0, low byte first.
    const std::string list = fromHex("F0 0001  20 0100  00  A082 4230  0000");
    for (std::size_t size = 0; size <= list.size(); ++size) {
        // The block ends exactly at size, so a read beyond it cannot quietly find the rest of the
        // list.
        const std::vector<char> exactBlock(list.data(), list.data() + size);
        HashConvert table;
        table.init(5);
        tabletext::loadMappingList({exactBlock.data(), size}, table, Direction::ToUnicode);
        EXPECT_EQ(table.lookup("\xF0"), fromHex(size >= 3 ? "0001" : "")) << size;
        EXPECT_EQ(table.lookup("\x10"), fromHex(size >= 6 ? "0101" : "")) << size;
        EXPECT_EQ(table.lookup("\x82\xA0"), fromHex(size >= 11 ? "4230" : "")) << size;
    }
}

TEST(TableText, IgnoresATextThatDoesNotUnpack) {
    HashConvert table;
    table.init(1);
    tabletext::decodeTableText("xYXUgoAAAAAA=", table, Direction::FromUnicode);
    for (const char* damaged : {"", "x", "c", "xeA==", "cYXUgoAAAAAA="})
        tabletext::decodeTableText(damaged, table, Direction::FromUnicode);
    EXPECT_TRUE(table.isAsciiMode());
    EXPECT_EQ(table.bucketEntryCount(0), 1);
    EXPECT_EQ(table.lookup(fromHex("A000")), " ");
}

} // namespace
} // namespace Zandrel
