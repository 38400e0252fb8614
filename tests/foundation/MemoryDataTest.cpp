#include "foundation/MemoryData.h"

#include "base/LogBase.h"
#include "foundation/MemDataObjSource.h"
#include "foundation/MemoryDataPool.h"
#include "support/Files.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

constexpr std::uint32_t kOne = 0x2E656E6F; // "one."
constexpr std::uint32_t kTwo = 0x2E6F7774; // "two."

std::string textAt(const std::uint8_t* bytes, std::size_t count) {
    return bytes ? std::string(asText({bytes, count})) : "(null)";
}

/// The parameter tells whether the bytes are in a file.
class MemoryDataOver : public testing::TestWithParam<bool> {
protected:
    void load(std::string_view content) {
        if (GetParam())
            ASSERT_TRUE(m_data.openFile(m_dir.write("data", content).c_str(), m_log));
        else
            m_data.setData(DataBuffer(content));
    }

    test::TempDirectory m_dir;
    LogNull m_log;
    MemoryData m_data;
};

INSTANTIATE_TEST_SUITE_P(, MemoryDataOver, testing::Bool(),
                         [](const auto& run) { return run.param ? "File" : "Block"; });

TEST_P(MemoryDataOver, GivesOnlyBytesThatExist) {
    load("0123456789");
    EXPECT_EQ(m_data.getSize(), 10U);
    EXPECT_EQ(textAt(m_data.getBytes(8, 2), 2), "89");
    EXPECT_FALSE(m_data.getBytes(8, 3));
    EXPECT_FALSE(m_data.getBytes(2, SIZE_MAX));
    EXPECT_FALSE(m_data.getBytes(UINT64_MAX, 2));

    std::size_t got = 0;
    const std::uint8_t* tail = m_data.getBytesUpTo(7, SIZE_MAX, got);
    EXPECT_EQ(textAt(tail, got), "789");
    tail = m_data.getBytesUpTo(7, 1, got);
    EXPECT_EQ(textAt(tail, got), "7");
    EXPECT_EQ(m_data.getBytesUpTo(10, 5, got) != nullptr, GetParam());
    EXPECT_EQ(got, 0U);

    m_data.clear();
    EXPECT_FALSE(m_data.getBytes(0, 1));
}

TEST_P(MemoryDataOver, FindsTheNextSignature) {
    load("one." + std::string(146, 'o') + "two." + std::string(30'000, 't') + "one.two");
    std::uint64_t position = 1;
    EXPECT_EQ(textAt(m_data.findEitherSignature(position, kOne, kTwo), 4), "two.");
    EXPECT_EQ(position, 150U);
    EXPECT_EQ(textAt(m_data.findSignature(position, kOne), 4), "one.");
    EXPECT_EQ(position, 30'154U);
    EXPECT_EQ(textAt(m_data.getBytes(position, 7), 7), "one.two");
    EXPECT_FALSE(m_data.findSignature(position, kTwo));
    position = UINT64_MAX - 1;
    EXPECT_FALSE(m_data.findSignature(position, kOne));
}

TEST_P(MemoryDataOver, AFailureLeavesNoStaleBytes) {
    load("0123456789");
    EXPECT_EQ(textAt(m_data.getBytes(0, 4), 4), "0123");
    EXPECT_FALSE(m_data.getBytes(6, 5));
    EXPECT_EQ(textAt(m_data.getBytes(0, 4), 4), "0123");
    std::uint64_t position = 0;
    EXPECT_FALSE(m_data.findSignature(position, kOne));
    EXPECT_EQ(textAt(m_data.getBytes(0, 4), 4), "0123");
    load("abcdefghij");
    EXPECT_EQ(textAt(m_data.getBytes(0, 4), 4), "abcd");
}

TEST_P(MemoryDataOver, ARangeIsASourceThatNoticesMissingBytes) {
    load("0123456789");
    std::uint8_t chunk[4];
    const auto next = [&](DataSource& source) { return textAt(chunk, source.fread(chunk)); };

    MemDataObjSource source(m_data, 2, 6);
    EXPECT_EQ(next(source), "2345");
    EXPECT_EQ(next(source), "67");
    EXPECT_TRUE(source.endOfStream());
    EXPECT_EQ(next(source), "");
    EXPECT_FALSE(source.hadReadError());

    source.setSource(m_data, 8, 6);
    EXPECT_EQ(next(source), "89");
    EXPECT_EQ(next(source), "");
    EXPECT_TRUE(source.endOfStream());
    EXPECT_TRUE(source.hadReadError());
}

TEST(MemoryData, BorrowsABlockUntilToldToOwnIt) {
    std::string block = "old";
    MemoryData data;
    data.setData(asBytes(block));
    data.setOwnsData(false);
    EXPECT_EQ(data.getBytes(0, 3), asBytes(block).data());
    data.setOwnsData(true);
    block = "new";
    EXPECT_EQ(textAt(data.getBytes(0, 3), 3), "old");
}

TEST(MemoryData, ServesARepeatedRequestFromItsWindow) {
    const test::TempDirectory dir;
    LogNull log;
    MemoryData data;
    ASSERT_TRUE(data.openFile(dir.write("data", "old text").c_str(), log));
    EXPECT_EQ(textAt(data.getBytes(0, 3), 3), "old");
    dir.write("data", "new text");
    EXPECT_EQ(textAt(data.getBytes(0, 2), 2), "ol");
    EXPECT_EQ(textAt(data.getBytes(0, 4), 4), "new ");
}

TEST(MemoryDataPool, KeepsOneObjectForEachExactName) {
    const test::TempDirectory dir;
    LogNull log;
    MemoryDataPool pool;
    EXPECT_FALSE(pool.getForFile((dir / "a").c_str(), log));
    MemoryData* lower = pool.getForFile(dir.write("a", "lower").c_str(), log);
    ASSERT_TRUE(lower);
    EXPECT_NE(pool.getForFile(dir.write("A", "upper").c_str(), log), lower);
    EXPECT_EQ(pool.getForFile((dir / "a").c_str(), log), lower);
    EXPECT_EQ(lower->getFilename(), dir / "a");
    EXPECT_EQ(textAt(lower->getBytes(0, 5), 5), "lower");
}

} // namespace
} // namespace Zandrel
