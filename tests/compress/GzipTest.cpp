#include "compress/Gzip.h"

#include "base/DataBuffer.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;
using test::fromHex;
using testing::ElementsAre;

class GzipTest : public testing::Test {
protected:
    bool unGzip(const std::string& member) { return Gzip::unGzip(DataBuffer(member), output, log); }

    static std::string header(std::string_view flags) {
        return fromHex("1f8b08") + fromHex(flags) + fromHex("00000000 0003");
    }

    const std::string hello = fromHex("cb48cdc9c90700");
    const std::string trailer = fromHex("86a61036 05000000");
    DataBuffer output{"stale"s};
    test::LineLog log;
};

TEST_F(GzipTest, ReadsAFileThatGzipWrote) {
    const test::TempDirectory directory;
    const std::string text = test::repeated("All work and no play. ", 9000) + test::randomBytes(70'000);
    test::outputOf({"gzip", directory.write("text", text)});

    EXPECT_TRUE(Gzip::unGzipData((directory / "text.gz").c_str(), output, log));
    EXPECT_TRUE(output.text() == text);
    EXPECT_FALSE(Gzip::unGzipData((directory / "missing.gz").c_str(), output, log));
}

TEST_F(GzipTest, SkipsOptionalFieldsAndIgnoresReservedFlags) {
    const std::string fields = fromHex("0300 000102") + "name\0comment\0"s + fromHex("ffff");
    for (const std::string& start : {header("00"), header("e1"), header("1e") + fields, header("10") + '\0'}) {
        EXPECT_TRUE(unGzip(start + hello + trailer));
        EXPECT_EQ(output.text(), "hello");
        EXPECT_THAT(log.take(), ElementsAre("CompressedSize=7", "UncompressedSize=5"));
    }
}

TEST_F(GzipTest, SaysWhatIsWrongWithAHeader) {
    const std::pair<std::string, std::string> cases[] = {
        {header("00").substr(0, 9), "Gzip data too small"},
        {fromHex("1f8c0800 00000000 0003"), "Invalid GZip ID"},
        {fromHex("1f8b0900 00000000 0003"), "Invalid GZip compression method"},
        {header("00"), "Not enough data for trailing CRC32 or ISIZE"},
        {header("00") + "1234567", "Not enough data for trailing CRC32 or ISIZE"},
        {header("04") + "x", "Buffer would have been overrun"},
        {header("04") + fromHex("0001") + hello + trailer, "Buffer would have been overrun"},
        {header("08") + "no terminator", "Buffer would have been overrun"},
        {header("10") + "nothing follows\0"s, "Buffer would have been overrun"},
        {header("02") + "xx", "Buffer would have been overrun"},
    };
    for (const auto& [member, error] : cases) {
        EXPECT_FALSE(unGzip(member));
        EXPECT_TRUE(output.empty());
        EXPECT_THAT(log.take(), ElementsAre("error: " + error)) << test::toHex(member);
    }
}

TEST_F(GzipTest, AMemberWithoutDataIsEmpty) {
    EXPECT_TRUE(unGzip(header("00") + trailer));
    EXPECT_TRUE(output.empty());
    EXPECT_THAT(log.take(), ElementsAre());
}

TEST_F(GzipTest, ReadsTheFirstMemberAndTrustsNoTrailer) {
    const std::string member = header("00") + hello + fromHex("00000000 ffffffff");
    EXPECT_TRUE(unGzip(member + member));
    EXPECT_EQ(output.text(), "hello");
    EXPECT_LE(output.getCapacity(), 16U << 20);
}

TEST_F(GzipTest, StopsSoonAfterItPassesTheLimit) {
    const DataBuffer zeros(
        test::outputOf(test::python("import gzip, sys; sys.stdout.buffer.write(gzip.compress(bytes(1000000)))")));
    EXPECT_TRUE(Gzip::unGzip(zeros, output, log, 1'000'000));
    EXPECT_FALSE(Gzip::unGzip(zeros, output, log, 999'999));
    EXPECT_FALSE(Gzip::unGzip(zeros, output, log, 100));
    EXPECT_THAT(output.getSize(), testing::AllOf(testing::Gt(100U), testing::Lt(100'000U)));
}

TEST_F(GzipTest, FailsOnACutOffMember) {
    EXPECT_FALSE(unGzip(header("00") + hello + trailer.substr(1)));
    EXPECT_EQ(log.take().back(), "error: Gzip data is damaged or incomplete");
}

} // namespace
} // namespace Zandrel
