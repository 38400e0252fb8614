#include "zip/format/ZipOutput.h"

#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;

struct ZipOutputTest : testing::Test {
    TempDirectory directory;
    std::string path = directory.write("out", "prefix");
    platform::File file = platform::File::open(path, platform::File::Mode::ReadWrite);
    LineLog log;
};

TEST_F(ZipOutputTest, CorrectsAndCutsBytesWhetherOrNotTheyHaveReachedTheFile) {
    for (const std::size_t size : {10, 1'000'000}) {
        ASSERT_TRUE(file.resize(6));
        ZipOutput out(file, log);
        EXPECT_EQ(out.tell(), 6);
        EXPECT_TRUE(out.writeAll(asBytes("head")) && out.writeAll(asBytes(randomBytes(size))));
        EXPECT_TRUE(out.overwrite(7, asBytes("EA")));
        out.cutBack(10);
        EXPECT_TRUE(out.writeAll(asBytes("tail")) && out.flush());
        EXPECT_EQ(readFile(path), "prefixhEAdtail");
    }
}

TEST_F(ZipOutputTest, StaysSpoiledAfterAFailedWrite) {
    ZipOutput out(file, log);
    {
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(out.writeAll(asBytes(randomBytes(1'000'000))));
    }
    out.cutBack(6);
    EXPECT_FALSE(out.writeAll(asBytes("x")) || out.flush());
    EXPECT_THAT(log.take(), testing::ElementsAre("error: File too large", "error: Failed to write Zip data"));
}

TEST_F(ZipOutputTest, RefusesOffsetsBeyond32Bits) {
    ASSERT_TRUE(file.resize(0xFFFF'FFFD));
    ZipOutput out(file, log);
    EXPECT_TRUE(out.writeAll(asBytes("x")));
    EXPECT_FALSE(out.writeAll(asBytes("x")));
    EXPECT_TRUE(out.isSpoiled());
}

} // namespace
} // namespace Zandrel
