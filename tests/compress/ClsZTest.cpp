#include "compress/ClsZ.h"

#include "base/OutputDataBuffer.h"
#include "foundation/XString.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"
#include "support/TricklingSource.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace Zandrel {
namespace {

using test::fromHex;
using testing::AllOf;
using testing::HasSubstr;

class ClsZTest : public testing::Test {
protected:
    std::string compressed(std::string_view plain) {
        DataBuffer out;
        EXPECT_TRUE(z.CompressMemory(DataBuffer(plain), out));
        return std::string(out.text());
    }

    std::optional<std::string> expanded(std::string_view data) {
        DataBuffer out;
        return z.UncompressMemory(DataBuffer(data), out) ? std::optional(std::string(out.text())) : std::nullopt;
    }

    /// Without -f, data that do not shrink count as a failure.
    static std::string byPeer(std::string_view plain, int bits) {
        return test::outputOf({"compress", "-cf", "-b", std::to_string(bits)}, plain);
    }

    /// The last two fill the dictionary, and the last makes it worth clearing.
    static std::vector<std::string> samples() {
        const std::string feed = test::sampleFeed(300);
        const std::string noise = test::randomBytes(150'000);
        return {"", "a", "abababab", std::string(300'000, 'x'), noise, feed + noise + feed};
    }

    std::string log() const {
        StringBuffer text;
        z.GetTextLog(text);
        return std::string(text.view());
    }

    XString path(std::string_view name) const { return XString::fromUtf8(directory / name); }

    /// Writes the streams of 9-bit codes that compress makes, and gives the name and verdict of each.
    std::vector<std::pair<std::string, std::string>> nineBitSweep() const {
        const std::string sweep = test::readFile(test::fixturePath("support/nine_bit_z_sweep.py"));
        const std::string program = std::filesystem::read_symlink("/proc/self/exe");
        std::istringstream lines(test::outputOf(test::python(sweep, {directory.path(), program})));
        std::vector<std::pair<std::string, std::string>> verdicts;
        for (std::string name, verdict; lines >> name >> verdict;)
            verdicts.emplace_back(name, verdict);
        return verdicts;
    }

    void expectRefused(const std::optional<std::string>& result, const std::string& what) const {
        EXPECT_EQ(result, std::nullopt) << what;
        EXPECT_THAT(log(), AllOf(HasSubstr("UncompressMemory"), HasSubstr("Invalid compressed data"))) << what;
    }

    test::TempDirectory directory;
    ClsZ z;
};

TEST_F(ClsZTest, ExpandsWhatCompressWritesAtEveryWidth) {
    for (const std::string& plain : samples()) {
        for (int bits = 10; bits <= 16; ++bits)
            EXPECT_TRUE(expanded(byPeer(plain, bits)) == plain) << plain.size() << " bytes, " << bits << " bits";
    }
}

/// At 9 bits compress, once its dictionary is full, writes a code that does not fit, which spoils the code after it and
/// reads as a byte; compress itself then expands its own output wrongly. A stream that never fills the dictionary
/// expands; one whose meaning is lost is refused, never expanded to other bytes.
TEST_F(ClsZTest, ExpandsWhatCompressWritesAtNineBitsOrRefusesWhatCannotBeKnown) {
    const std::string text = test::sampleFeed(40);
    const std::pair<std::string, bool> cases[] = {
        {text.substr(0, 250), true},
        {std::string(20'000, '\0'), true},
        {std::string(50'000, '\0'), false},
        {text.substr(0, 3000), false},
        {text, false},
        {test::randomBytes(200'000), false},
    };
    for (const auto& [plain, expands] : cases) {
        const std::string data = byPeer(plain, 9);
        EXPECT_EQ(expanded(data), expands ? std::optional(plain) : std::nullopt) << plain.size();
        EXPECT_TRUE(expands || test::run({"compress", "-dc"}, data).output != plain) << plain.size();
    }
}

/// Where the code after that too-wide code is odd, nothing shows, and compress makes the very same stream from other
/// data too. Every stream of the sweep is judged by 7-Zip and by a reader written from the format, and searched for
/// other data that compress turns into it: those that both read back and in which no code can be a hidden 512 expand
/// exactly, and all others are refused.
TEST_F(ClsZTest, ExpandsANineBitStreamUnlessCompressCouldHaveMadeItFromOtherData) {
    std::map<std::string, int> counts;
    for (const auto& [name, verdict] : nineBitSweep()) {
        ++counts[verdict];
        const std::optional<std::string> result = expanded(test::readFile(directory / (name + ".Z")));
        if (verdict == "expands")
            EXPECT_TRUE(result == test::readFile(directory / name)) << name;
        else
            expectRefused(result, name);
    }
    for (const char* verdict : {"expands", "ambiguous", "broken"})
        EXPECT_GT(counts[verdict], 0) << "no stream " << verdict;
}

TEST_F(ClsZTest, WritesTheVeryBytesThatCompressDoes) {
    for (const std::string& plain : samples()) {
        const std::string data = compressed(plain);
        EXPECT_TRUE(data == byPeer(plain, 16)) << plain.size();
        EXPECT_TRUE(test::outputOf({"compress", "-dc"}, data) == plain) << plain.size();
    }
}

TEST_F(ClsZTest, WithoutBlockModeNoCodeClearsAndTheFirstWidthEndsInPadding) {
    const std::string data = test::outputOf(test::python(R"(
import sys
def pack(codes, width): return sum(c << i * width for i, c in enumerate(codes)).to_bytes(-(-len(codes) // 8) * width, 'little')
sys.stdout.buffer.write(b'\x1f\x9d\x10' + pack([97, 256] + list(range(255)), 9) + pack([512, 256, 300] + [98] * 5, 10))
)"));
    EXPECT_EQ(expanded(data), test::outputOf({"compress", "-dc"}, data));
}

TEST_F(ClsZTest, RefusesInvalidData) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "nothing"},
        {"1f9d", "no flags"},
        {"1f8b90 6100", "other magic"},
        {"1f9d91 6100", "17 bits"},
        {"1f9d88 6100", "8 bits"},
        {"1f9d90 2c01", "the first code is 300"},
        {"1f9d90 0001", "the first code clears"},
        {"1f9d90 610402", "258 comes before 257 is defined"},
        {"1f9d90 610002000000000000 0101", "257 follows a clearing"},
    };
    for (const auto& [digits, fault] : cases) {
        expectRefused(expanded(fromHex(digits)), fault);
    }
    EXPECT_EQ(expanded(fromHex("1f9d89 610202")), "aaa");
}

TEST_F(ClsZTest, MovesBetweenFilesAndBuffersAndAppendsToBuffers) {
    const std::string plain = test::sampleFeed(3);
    const std::string data = byPeer(plain, 16);
    directory.write("plain", plain);

    EXPECT_TRUE(z.CompressFile(path("plain"), path("1.Z")));
    EXPECT_TRUE(z.CompressMemToFile(DataBuffer(plain), path("2.Z")));
    EXPECT_TRUE(z.UncompressFile(path("2.Z"), path("1")));
    EXPECT_TRUE(z.UncompressMemToFile(DataBuffer(data), path("2")));
    EXPECT_EQ(test::readFile(directory / "1") + test::readFile(directory / "2"), plain + plain);

    DataBuffer buffer(plain);
    EXPECT_TRUE(z.CompressMemory(buffer, buffer));
    EXPECT_TRUE(z.CompressFileToMem(path("plain"), buffer));
    EXPECT_TRUE(z.UncompressFileToMem(path("1.Z"), buffer));
    EXPECT_EQ(buffer.text(), plain + data + data + plain);

    EXPECT_TRUE(z.CompressFileNoMagic(path("plain"), path("bare")));
    EXPECT_EQ(test::readFile(directory / "bare"), data.substr(2));
    EXPECT_TRUE(z.UncompressFileNoMagic(path("bare"), path("3")));
    EXPECT_EQ(test::readFile(directory / "3"), plain);
}

TEST_F(ClsZTest, KeepsTheOutputWhenTheInputIsMissingOrTheSameFile) {
    const std::string data = compressed("text");
    std::filesystem::create_hard_link(directory.write("a.Z", data), directory / "link");

    EXPECT_FALSE(z.CompressFile(path("missing"), path("a.Z")));
    EXPECT_FALSE(z.CompressFile(path("link"), path("a.Z")));
    EXPECT_FALSE(z.UncompressFile(path("link"), path("a.Z")));
    EXPECT_FALSE(z.CompressFileNoMagic(path("link"), path("a.Z")));
    EXPECT_FALSE(z.UncompressFileNoMagic(path("link"), path("a.Z")));
    EXPECT_EQ(test::readFile(directory / "a.Z"), data);
}

TEST_F(ClsZTest, FailsWhereverTheDiskFillsUp) {
    const std::string plain = test::randomBytes(100'000);
    const std::string data = compressed(plain);
    testing::internal::CaptureStdout();
    for (const std::size_t room : {std::size_t{1000}, data.size() - 1}) {
        const test::FileSizeLimit limit(room);
        EXPECT_FALSE(z.CompressMemToFile(DataBuffer(plain), path("out")));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "write error 0\nwrite error 1\n");

    for (const std::size_t room : {std::size_t{1000}, plain.size() - 1}) {
        const test::FileSizeLimit limit(room);
        EXPECT_FALSE(z.UncompressMemToFile(DataBuffer(data), path("out")));
    }
    EXPECT_THAT(test::namesIn(directory.path()), testing::ElementsAre("out"));
}

TEST_F(ClsZTest, AFailedReadIsNotTheEndOfTheInput) {
    const std::string data = compressed("text");
    for (const auto code : {&ClsZ::compressStream, &ClsZ::expandStream}) {
        test::TricklingSource source(asBytes(data), 2);
        source.failAtEnd();
        DataBuffer buffer;
        OutputDataBuffer out(&buffer);
        EXPECT_FALSE(code(source, out, true));
    }
}

} // namespace
} // namespace Zandrel
