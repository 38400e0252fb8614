/*
 * Runs the file, handle and memory calls of `PipelineHelp` on one sample text and compares the
 * results with what the `gzip` tool makes of it. The fixture prepares the text, its raw deflate
 * data and its CRC anew for each test. The tests look at the bytes produced, at the CRC and counts
 * handed back, and at what is left on disk after a failure.
 */
#include "compress/pipeline/PipelineHelp.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "compress/pipeline/PwdProtect.h"
#include "crypto/EasyCrypt.h"
#include "platform/Endian.h"
#include "platform/File.h"
#include "support/Deflating.h"
#include "support/EnvironmentSetting.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "support/SampleFeed.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;
using platform::File;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

class PipelineHelpTest : public testing::Test {
protected:
    const test::TempDirectory directory;
    const std::string text = test::sampleFeed(200);
    // `-n` keeps name and time out of the header, which leaves it ten bytes long; the first test
    // cuts it off by that length.
    const std::string member = test::outputOf({"gzip", "-n"}, text);
    const std::string deflated = test::gzipBody(member);
    // A gzip member ends in eight bytes: the CRC, then the length of the plain data, both
    // little-endian.
    const std::uint32_t textCrc = loadLittle<std::uint32_t>(&member[member.size() - 8]);
    const std::string textPath = directory.write("text", text);
    const std::string deflatedPath = directory.write("deflated", deflated);
    const std::string outPath = directory / "out";

    PipelineHelp help;
    // Starting at 1 lets a test tell results that were left alone from results that were set to
    // zero.
    std::uint32_t crc = 1;
    std::uint64_t written = 1;
    std::uint64_t read = 1;
};

TEST_F(PipelineHelpTest, ConvertsFilesInBothDirections) {
    ASSERT_TRUE(help.deflateFileToFile(textPath.c_str(), outPath.c_str(), crc, written, read, 9));
    const std::string ours = test::readFile(outPath);
    // The output is raw deflate data, so it borrows header and trailer from `member`; `gzip -d`
    // then checks it against the CRC and length there.
    EXPECT_TRUE(test::outputOf({"gzip", "-d"}, member.substr(0, 10) + ours + member.substr(member.size() - 8)) == text);
    EXPECT_EQ(std::tuple(crc, written, read), std::tuple(textCrc, ours.size(), text.size()));

    ASSERT_TRUE(help.inflateFileToFile(deflatedPath.c_str(), outPath.c_str()));
    EXPECT_TRUE(test::readFile(outPath) == text);
}

TEST_F(PipelineHelpTest, ReadsAFileFromItsPositionAndAppendsToABuffer) {
    help.pwdProtect = true; // Copies and CRCs take no notice.
    DataBuffer out("<"sv);
    File file = File::open(textPath, File::Mode::Read);
    ASSERT_TRUE(help.deflateCrcOfHandle(file, crc, 6));
    EXPECT_EQ(crc, textCrc);
    ASSERT_TRUE(file.seek(100));
    ASSERT_TRUE(help.copyHandleToBuffer(file, out, crc, written));
    ASSERT_TRUE(help.inflateFileToBuffer(deflatedPath.c_str(), out));
    ASSERT_TRUE(help.inflateMemoryToBuffer(asBytes(deflated), out));
    ASSERT_TRUE(help.copyMemoryToBuffer(asBytes("123456789"), out, crc));
    EXPECT_TRUE(out.text() == "<" + text.substr(100) + text + text + "123456789");
    EXPECT_EQ(written, text.size() - 100);
    // The well-known CRC-32 of these nine digits. It also shows that the CRC starts afresh and
    // does not go on from the copy before.
    EXPECT_EQ(crc, 0xCBF43926);
}

TEST_F(PipelineHelpTest, RefusesAnOutputThatIsTheInput) {
    // A hard link gives the same file a second path, so comparing paths would not catch it, and
    // truncating the output would empty the input.
    std::filesystem::create_hard_link(deflatedPath, outPath);
    EXPECT_FALSE(help.deflateFileToFile(deflatedPath.c_str(), outPath.c_str(), crc, written, read, 6));
    EXPECT_FALSE(help.inflateFileToFile(deflatedPath.c_str(), outPath.c_str()));
    EXPECT_TRUE(test::readFile(deflatedPath) == deflated);
}

TEST_F(PipelineHelpTest, RejectedArgumentsLeaveTheResultsAndAFailedRunZeroesThem) {
    File closed;
    DataBuffer out;
    EXPECT_FALSE(help.deflateHandleToBuffer(closed, out, crc, written, read, 6));
    EXPECT_FALSE(help.crcOfHandle(closed, crc));
    EXPECT_FALSE(help.deflateFileToFile(nullptr, outPath.c_str(), crc, written, read, 6));
    EXPECT_FALSE(help.inflateFileToBuffer(outPath.c_str(), out));
    EXPECT_EQ(std::tuple(crc, written, read), std::tuple(1U, 1U, 1U));

    // These arguments are accepted and the failure comes from the output, so the results are
    // zeroed and not left at 1.
    EXPECT_FALSE(help.deflateFileToFile(textPath.c_str(), test::kFullDisk, crc, written, read, 6));
    EXPECT_EQ(std::tuple(crc, written, read), std::tuple(0U, 0U, 0U));
    EXPECT_FALSE(help.inflateFileToFile(deflatedPath.c_str(), test::kFullDisk));

    File unreadable = File::open(outPath, File::Mode::Append);
    EXPECT_FALSE(help.crcOfHandle(unreadable, crc));
}

TEST_F(PipelineHelpTest, HandsOverATemporaryFileOnlyWhenItIsWhole) {
    const test::TempDirectory temp;
    const test::EnvironmentSetting setting("TMPDIR", temp.path());
    LogNull log;
    ASSERT_TRUE(
        EasyCrypt::encryptFile(EasyCrypt::Algorithm::Twofish, 256, "pw", textPath.c_str(), outPath.c_str(), log));

    StringBuffer inflated;
    StringBuffer decrypted;
    EXPECT_FALSE(help.inflateMemoryToTempFile(asBytes(deflated).first(1000), inflated));
    {
        // The limit has to end with this block, as the successful runs below write more than 1000
        // bytes to a file.
        const test::FileSizeLimit limit(1000);
        EXPECT_FALSE(help.inflateMemoryToTempFile(asBytes(deflated), inflated));
        EXPECT_FALSE(help.decryptFileToTempFile(outPath.c_str(), 2, 256, "pw", decrypted));
    }
    EXPECT_THAT(test::namesIn(temp.path()), IsEmpty());

    ASSERT_TRUE(help.inflateMemoryToTempFile(asBytes(deflated), inflated));
    ASSERT_TRUE(help.decryptFileToTempFile(outPath.c_str(), 2, 256, "pw", decrypted));
    EXPECT_TRUE(test::readFile(inflated.getString()) == text);
    EXPECT_TRUE(test::readFile(decrypted.getString()) == text);
    EXPECT_THAT(test::namesIn(temp.path()),
                ElementsAre(MatchesRegex("znzDecrypt_.{4}.dat"), MatchesRegex("znzInflate_.{4}.dat")));
}

TEST_F(PipelineHelpTest, EncryptsAndDecodesBetweenBlocks) {
    ZipCryptParams params;
    params.pwdProtect = true;
    params.password.setString("secret");
    params.pwdCheckValue = textCrc;
    std::vector<std::uint8_t> encrypted(text.size() + PwdProtect::kHeaderSize);
    // One byte too few for header and data is refused.
    EXPECT_FALSE(help.encryptMemoryToMemory(asBytes(text), ByteSpan(encrypted).subspan(1), crc, params));
    ASSERT_TRUE(help.encryptMemoryToMemory(asBytes(text), encrypted, crc, params));
    EXPECT_EQ(crc, textCrc);

    PwdProtect cipher;
    cipher.setPassword("secret");
    cipher.initKeys();
    // Checking the header also runs the cipher over it, which brings the keys to the state the
    // data start from, so it must come before any decoding.
    ASSERT_TRUE(cipher.checkHeader(ByteView(encrypted).first<PwdProtect::kHeaderSize>(), 0, textCrc, false));

    // The cipher goes on from one call to the next.
    const ByteView data = ByteView(encrypted).subspan(PwdProtect::kHeaderSize);
    // The first call overwrites these 100,000 spaces in place; the second appends the rest behind
    // them through `out`.
    DataBuffer plain(std::string(100'000, ' '));
    OutputDataBuffer out(&plain);
    ASSERT_TRUE(help.decodeMemoryToMemory(data.first(100'000), plain.span(), cipher));
    ASSERT_TRUE(help.decodeMemoryToOutput(data.subspan(100'000), out, cipher));
    EXPECT_TRUE(plain.text() == text);
}

} // namespace
} // namespace Zandrel
