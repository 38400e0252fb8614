/*
 * Checks the gzip reader against gzip itself, against Python and against members built by hand. A
 * hand-built member joins a ten-byte header, optional header fields, raw deflate data and an
 * eight-byte trailer, so that a case can spoil one part alone. The fixture passes its output and
 * log to each decoding, and log.take() empties the log, so a loop that compares lines calls it
 * once per decoding. Where a test also runs gzip -t on the bytes, exit status 0 stands for good
 * data, 1 for an error and 2 for a warning.
 */
#include "compress/Gzip.h"

#include "GzipHeaders.h"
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

    // Takes the flag byte as two hex digits: 02 announces a header CRC, 04 an extra field, 08 a
    // name and 10 a comment. The caller must append the announced fields itself, in the order
    // extra field, name, comment, CRC.
    static std::string header(std::string_view flags) {
        return fromHex("1f8b08") + fromHex(flags) + fromHex("00000000 0003");
    }

    // One final block with fixed codes, seven bytes long. It belongs with the trailer below, which
    // holds the CRC-32 of "hello" and then its length 5, both least significant byte first.
    const std::string hello = fromHex("cb48cdc9c90700");
    const std::string trailer = fromHex("86a61036 05000000");
    // Not empty at the start, so that a test which expects empty output after a failure also
    // proves that old content is dropped.
    DataBuffer output{"stale"s};
    test::LineLog log;
};

TEST_F(GzipTest, ReadsAFileThatGzipWrote) {
    const test::TempDirectory directory;
    // 9000 times 22 bytes and 70,000 random ones make 268,000 bytes, many times the 32 KiB window
    // of deflate, with both compressible and incompressible parts.
    const std::string text = test::repeated("All work and no play. ", 9000) + test::randomBytes(70'000);
    // gzip replaces the file by text.gz beside it, which is the name read next.
    test::outputOf({"gzip", directory.write("text", text)});

    EXPECT_TRUE(Gzip::unGzipData((directory / "text.gz").c_str(), output, log));
    EXPECT_TRUE(output.text() == text);
    EXPECT_FALSE(Gzip::unGzipData((directory / "missing.gz").c_str(), output, log));
}

TEST_F(GzipTest, SkipsOptionalFieldsAndIgnoresReservedFlags) {
    // An extra field of length 3 with its bytes, then a name and a comment, each ended by a zero.
    // Flags 1e announce these three and the header CRC. Flags e1 set the three reserved bits and
    // the text hint, none of which adds a field.
    const std::string fields = fromHex("0300 000102") + "name\0comment\0"s;
    for (const std::string& start :
         {header("00"), header("e1"), test::withHeaderCrc(header("1e") + fields), header("10") + '\0'}) {
        EXPECT_TRUE(unGzip(start + hello + trailer));
        EXPECT_EQ(output.text(), "hello");
        EXPECT_THAT(log.take(), ElementsAre("CompressedSize=7", "UncompressedSize=5"));
    }
}

TEST_F(GzipTest, SaysWhatIsWrongWithAHeader) {
    // The optional fields are read before the room for the trailer is checked, hence the overrun
    // errors for short data. The length 0001 is 256, least significant byte first, while 15 bytes
    // follow. In the last two cases the field is complete but ends exactly where the data end,
    // which counts as an overrun too.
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

TEST_F(GzipTest, ChecksTheHeaderCrcOfEveryMember) {
    const std::string first = test::withHeaderCrc(header("0a") + "name\0"s) + hello + trailer;
    std::string wrong = first;
    // The name takes four bytes and its zero one, so offset 5 is the first byte of the header CRC.
    wrong[wrong.find("name") + 5] ^= 1;
    const std::string plain = header("00") + hello + trailer;
    EXPECT_EQ(test::run({"gzip", "-t"}, first + plain).status, 0);
    EXPECT_TRUE(unGzip(first + plain));
    EXPECT_EQ(output.text(), "hellohello");
    EXPECT_EQ(log.take().back(), "UncompressedSize=10");

    // With a bad first header nothing can be decoded, whatever follows it. The same fault in a
    // later member, as below, gives Damaged instead, since an earlier member did decode.
    for (const std::string& data : {wrong, wrong + plain}) {
        EXPECT_EQ(test::run({"gzip", "-t"}, data).status, 1);
        EXPECT_EQ(Gzip::decode(DataBuffer(data), output, log), GzipMembers::Result::Undecodable);
        EXPECT_THAT(log.take(), ElementsAre("error: Gzip header CRC does not match"));
    }
    EXPECT_EQ(test::run({"gzip", "-t"}, plain + wrong).status, 1);
    EXPECT_EQ(Gzip::decode(DataBuffer(plain + wrong), output, log), GzipMembers::Result::Damaged);
    EXPECT_EQ(log.take().back(), "error: Gzip header CRC does not match");
}

TEST_F(GzipTest, AMemberWithoutDeflateDataIsDamaged) {
    // Eight bytes after the header are enough for a trailer but leave none for deflate data. The
    // shortest valid data are 03 00, an empty final block, for which the CRC and length are
    // rightly zero.
    EXPECT_EQ(test::run({"gzip", "-t"}, header("00") + fromHex("00000000 00000000")).status, 1);
    EXPECT_FALSE(unGzip(header("00") + fromHex("00000000 00000000")));
    EXPECT_TRUE(unGzip(header("00") + fromHex("0300") + fromHex("00000000 00000000")));
    EXPECT_TRUE(output.empty());
}

TEST_F(GzipTest, ReadsEveryMemberAndIgnoresWhatFollowsTheLast) {
    const std::string text = test::repeated("All work and no play. ", 3000);
    const std::string noise = test::randomBytes(40'000);
    const std::string members = test::outputOf({"gzip", "-c"}, text) + test::outputOf({"gzip", "-1", "-c"}, noise);
    const std::string plainSize = test::outputOf(
        test::python("import gzip, sys; print(len(gzip.decompress(sys.stdin.buffer.read())), end='')"), members);
    // Zeros after the last member are padding and pass without a word; anything else is ignored
    // with an info line, where gzip warns with status 2.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {std::string(300, '\0'), {}},
        {"junk", {"info: Ignored data that follow the last gzip member"}},
        {std::string(20, '\0') + "x", {"info: Ignored data that follow the last gzip member"}},
    };
    for (const auto& [after, lines] : cases) {
        EXPECT_TRUE(unGzip(members + after)) << after.size();
        EXPECT_TRUE(output.text() == text + noise) << after.size();
        const std::vector<std::string> logged = log.take();
        // Drops the first and last lines, which give the sizes, and keeps what was said in
        // between.
        EXPECT_EQ(std::vector(logged.begin() + 1, logged.end() - 1), lines);
        EXPECT_EQ(logged.back(), "UncompressedSize=" + plainSize) << after.size();
        EXPECT_EQ(test::run({"gzip", "-t"}, members + after).status, lines.empty() ? 0 : 2) << after.size();
    }
    // The last four bytes of the input need not be a length: "junk" read as one would ask for
    // 1,802,401,130 bytes. The bound catches a reader that reserves memory on such a number.
    EXPECT_LE(output.getCapacity(), 16U << 20);
}

TEST_F(GzipTest, FailsLikeGzipOnADamagedOrCutOffMember) {
    // gzip stores what it cannot compress, so the flipped bit lands in plain data that the inflater cannot doubt.
    const std::string member = test::outputOf({"gzip", "-1", "-c"}, test::randomBytes(3000));
    const std::string other = test::outputOf({"gzip", "-c"}, std::string_view("hello"));
    // Counted from the end of a member, bytes 8 to 5 are the CRC-32 and bytes 4 to 1 the length.
    // So size - 6 spoils the CRC, size - 3 the length, and 1500 the stored data.
    const auto flipped = [&](std::size_t offset) {
        std::string copy = member;
        copy[offset] = static_cast<char>(copy[offset] ^ 0x10);
        return copy;
    };
    const std::pair<std::string, std::string> cases[] = {
        {flipped(1500), "Gzip data do not match the CRC-32 in their trailer"},
        {flipped(member.size() - 6), "Gzip data do not match the CRC-32 in their trailer"},
        {flipped(member.size() - 3), "Gzip data do not match the length in their trailer"},
        {member.substr(0, member.size() - 1), "Gzip trailer is missing or cut short"},
        {member.substr(0, member.size() - 8), "Gzip trailer is missing or cut short"},
        {member + other.substr(0, other.size() - 4), "Gzip trailer is missing or cut short"},
        {other + flipped(member.size() - 3), "Gzip data do not match the length in their trailer"},
        {other + member.substr(0, 9), "Failed to get gzip signature"},
        {other + member.substr(0, 30), "Gzip data are cut short"},
        {member.substr(0, 1500), "Gzip data are cut short"},
        {other + "\x1F", "Failed to get gzip signature"},
        {other + header("00") + fromHex("01 0500 0000") + "hello" + trailer,
         "A later gzip member is damaged or incomplete"},
    };
    for (const auto& [data, error] : cases) {
        EXPECT_EQ(test::run({"gzip", "-t"}, data).status, 1) << error;
        EXPECT_EQ(Gzip::decode(DataBuffer(data), output, log), GzipMembers::Result::Damaged) << error;
        EXPECT_EQ(log.take().back(), "error: " + error);
    }
}

TEST_F(GzipTest, FailsAsUndecodableOnDamagedDeflateData) {
    // A stored block gives its length and then the complement of it. Length 0500 needs faff, not
    // 0000. In a first member this is Undecodable, whereas the same block after a good member is
    // Damaged in the test above.
    const std::string lengthWithoutItsComplement = fromHex("01 0500 0000") + "hello";
    EXPECT_EQ(Gzip::decode(DataBuffer(header("00") + lengthWithoutItsComplement + trailer), output, log),
              GzipMembers::Result::Undecodable);
    EXPECT_EQ(log.take().back(), "error: Gzip data is damaged or incomplete");
}

TEST_F(GzipTest, StopsBeforeItPassesTheLimit) {
    const DataBuffer zeros(
        test::outputOf(test::python("import gzip, sys; sys.stdout.buffer.write(gzip.compress(bytes(1000000)))")));
    // The limit is inclusive: 1,000,000 bytes pass at a limit of 1,000,000 and fail at one less.
    EXPECT_TRUE(Gzip::unGzip(zeros, output, log, 1'000'000));
    EXPECT_FALSE(Gzip::unGzip(zeros, output, log, 999'999));
    EXPECT_EQ(Gzip::decode(zeros, output, log, 100), GzipMembers::Result::TooLarge);
    EXPECT_LE(output.getSize(), 100U);
    EXPECT_EQ(log.take().back(), "error: Gzip data is too large");
}

} // namespace
} // namespace Zandrel
