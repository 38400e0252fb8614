/*
 * Checks ClsGzip against the system's gzip program and against members spelled out byte by byte.
 * The tests share a fixture whose gzip object keeps its name, comment and extra data between
 * calls: compressing writes them into the header and reading a member replaces them, so the order
 * of calls within a test matters. Relative paths resolve in a temporary directory that the fixture
 * makes current. Where the kind of failure matters, it is told from the text log.
 */
#include "compress/ClsGzip.h"

#include "GzipHeaders.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;
using test::fromHex;
using testing::ElementsAre;
using testing::HasSubstr;

class ClsGzipTest : public testing::Test {
protected:
    static XString x(std::string_view text) { return XString::fromUtf8(text); }

    std::string compressed(std::string_view plain) {
        DataBuffer out;
        EXPECT_TRUE(gzip.CompressMemory(DataBuffer(plain), out));
        return std::string(out.text());
    }

    // Failure gives nullopt rather than an empty string, because a member with no content is valid
    // and expands to "".
    std::optional<std::string> uncompressed(std::string_view member) {
        DataBuffer out;
        return gzip.UncompressMemory(DataBuffer(member), out) ? std::optional(std::string(out.text())) : std::nullopt;
    }

    /// The name, the comment and the extra data.
    std::vector<std::string> fields() const {
        XString name;
        XString comment;
        // Filled beforehand, so that a getter that appended, or did nothing when there are no
        // extra data, would leave "stale" in the result.
        DataBuffer extra("stale"s);
        gzip.get_Filename(name);
        gzip.get_Comment(comment);
        gzip.get_ExtraData(extra);
        return {name.getUtf8(), comment.getUtf8(), std::string(extra.text())};
    }

    std::string log() const {
        StringBuffer text;
        gzip.GetTextLog(text);
        return std::string(text.view());
    }

    // Ten bytes: magic, method 8, flags, four bytes of time, then 00 and 0b. A time of zero means
    // that none is stored. The caller appends the optional fields that the flags announce, the
    // body and the trailer.
    static std::string header(std::string_view flags) {
        return fromHex("1f8b08") + fromHex(flags) + fromHex("00000000 000b");
    }

    // Flag 08 announces a name that runs up to a zero byte; without that byte the reader would
    // take the body for more of the name.
    std::string named(const std::string& name) const { return header("08") + name + '\0' + hello; }

    static std::int64_t timeOf(const char* path) { return std::stoll(test::outputOf({"stat", "-c%Y", path})); }

    // The deflated text, then its CRC-32 and its length of 5, both little-endian.
    const std::string hello = fromHex("cb48cdc9c90700 86a61036 05000000");
    test::TempDirectory directory;
    // Has to follow directory, as members are initialised in the order of their declaration and
    // this one needs its path.
    test::CurrentDirectory current{directory.path()};
    ClsGzip gzip;
};

TEST_F(ClsGzipTest, ExchangesDataWithGzipAtEveryLevel) {
    for (const std::string& plain :
         {""s, "a"s, std::string(300'000, 'x'), test::randomBytes(100'000), test::sampleFeed(200)}) {
        // Comparing inside EXPECT_TRUE keeps a failure from printing 300,000 bytes; the size names
        // the sample instead.
        EXPECT_TRUE(test::outputOf({"gzip", "-dc"}, compressed(plain)) == plain) << plain.size();
        for (int level = 1; level <= 9; ++level) {
            const std::string member = test::outputOf({"gzip", "-c" + std::to_string(level)}, plain);
            EXPECT_TRUE(uncompressed(member) == plain) << plain.size() << " bytes, level " << level;
        }
    }
}

TEST_F(ClsGzipTest, WritesItsPropertiesAndReadsThemBack) {
    // An empty deflate block, then a CRC-32 and a length that are both zero when there is no
    // input.
    const std::string emptyData = fromHex("0300 00000000 00000000");
    const std::string bare = compressed("");
    EXPECT_EQ(bare, header("00") + emptyData);

    gzip.put_Filename(x("café"));
    gzip.put_Comment(x("note"));
    gzip.put_ExtraData(DataBuffer("x\0y"s));
    // This is 1,000,000,000 seconds after the epoch, or 0x3b9aca00, which the header holds
    // little-endian as 00ca9a3b.
    gzip.put_LastMod({.year = 2001, .month = 9, .day = 9, .hour = 1, .minute = 46, .second = 40});
    const std::string full = compressed("");
    // Flags 1c are 04 + 08 + 10: extra data, name and comment, stored in that order. 0300 is the
    // length of the extra data, which may therefore contain a zero byte. The name is stored in
    // Latin-1, so é is the single byte e9.
    EXPECT_EQ(full, fromHex("1f8b081c 00ca9a3b 000b 0300") + "x\0ycaf\xe9\0note\0"s + emptyData);

    // Reading a member without optional fields must empty the properties set above, or the next
    // compression would write them again.
    EXPECT_EQ(uncompressed(bare), "");
    EXPECT_THAT(fields(), ElementsAre("", "", ""));
    // A time before 1970 does not fit the unsigned header field and is written as zero, the same
    // as no time.
    gzip.put_LastMod({.year = 1969, .month = 1, .day = 1});
    EXPECT_EQ(compressed(""), bare);
    EXPECT_EQ(uncompressed(full), "");
    EXPECT_THAT(fields(), ElementsAre("café", "note", "x\0y"s));
}

TEST_F(ClsGzipTest, RefusesExtraDataThatDoNotFitBeforeTouchingTheOutput) {
    // The length field has 16 bits, so 65,535 bytes are the most that fit and one more must be
    // refused.
    gzip.put_ExtraData(DataBuffer(std::string(65'535, 'e')));
    EXPECT_EQ(test::outputOf({"gzip", "-dc"}, compressed("text")), "text");

    gzip.put_ExtraData(DataBuffer(std::string(65'536, 'e')));
    directory.write("in", "text");
    directory.write("out", "kept");
    EXPECT_FALSE(gzip.CompressMemToFile(DataBuffer("text"s), x("out")));
    EXPECT_FALSE(gzip.CompressFile(x("in"), x("out")));
    // Had either call opened its output before checking the extra data, the old content would be
    // gone.
    EXPECT_EQ(test::readFile("out"), "kept");
}

TEST_F(ClsGzipTest, CarriesTheNameAndTimeOfAFile) {
    test::outputOf({"touch", "-d@1000000000", directory.write("sub/a.txt", "text")});
    EXPECT_TRUE(gzip.CompressFile(x("sub/a.txt"), x("ours.gz")));
    // Compressing a file sets the name property to the path as it was passed, directory included.
    EXPECT_EQ(fields()[0], "sub/a.txt");
    // Output is appended to a buffer, so what it already holds must survive.
    DataBuffer buffer("kept"s);
    EXPECT_TRUE(gzip.CompressFileToMem(x("sub/a.txt"), buffer));
    EXPECT_EQ(buffer.text(), "kept" + test::readFile("ours.gz"));

    // With -N gzip restores the stored time and the last part of the stored name, hence a.txt in
    // the current directory and not in sub.
    test::outputOf({"gzip", "-dN", "ours.gz"});
    EXPECT_EQ(timeOf("a.txt"), 1'000'000'000);
    test::outputOf({"gzip", "a.txt"});
    EXPECT_TRUE(gzip.UncompressFile(x("a.txt.gz"), x("b.txt")));
    EXPECT_EQ(test::readFile("b.txt"), "text");
    EXPECT_EQ(timeOf("b.txt"), 1'000'000'000);

    EXPECT_TRUE(gzip.UncompressFileToMem(x("a.txt.gz"), buffer));
    EXPECT_THAT(buffer.text(), testing::AllOf(testing::StartsWith("kept"), testing::EndsWith("text")));
    // The member has a zero time, so the file must get the present time, not 1970 and not the time
    // b.txt had before.
    EXPECT_TRUE(gzip.UncompressMemToFile(DataBuffer(named("timeless")), x("b.txt")));
    EXPECT_GT(timeOf("b.txt"), 1'000'000'000);
}

TEST_F(ClsGzipTest, ChoosesAnOutputThatAStoredNameCannotMoveElsewhere) {
    // With no output path, a stored name is cut to its last part, after either kind of slash, and
    // goes to the current directory. Without one, the input path loses its .gz in either case and
    // keeps its directory; an input without that ending gives ungzip.dat.
    const struct {
        const char* input;
        std::string member;
        const char* output;
    } cases[] = {
        {"sub/1.gz", named("..\\x\\y.txt"), "y.txt"},
        {"sub/2.gz", named(directory / "sub/z.txt"), "z.txt"},
        {"sub/a.txt.gz", header("00") + hello, "sub/a.txt"},
        {"sub/B.GZ", test::withHeaderCrc(header("02")) + hello, "sub/B"},
        {"sub/a.bin", header("00") + hello, "ungzip.dat"},
    };
    for (const auto& [input, member, output] : cases) {
        directory.write(input, member);
        EXPECT_TRUE(gzip.UncompressFile(x(input), {})) << input;
        EXPECT_EQ(test::readFile(output), "hello");
    }
    // The property reports the name chosen for the last case, though its member stored none.
    EXPECT_EQ(fields()[0], "ungzip.dat");

    // Neither name leads to a file that can be opened, and the call must fail instead of falling
    // back to another name.
    for (const char* name : {"..", "sub/"}) {
        EXPECT_FALSE(gzip.UncompressMemToFile(DataBuffer(named(name)), {}));
        EXPECT_THAT(log(), HasSubstr("Failed to open output file."));
    }
}

TEST_F(ClsGzipTest, NeverWritesOverItsInput) {
    directory.write("a.gz", named("a.gz"));
    // The other spelling of the path shows that comparing the two strings would not be enough.
    EXPECT_FALSE(gzip.CompressFile(x("a.gz"), x("./a.gz")));
    EXPECT_FALSE(gzip.UncompressFile(x("a.gz"), x("./a.gz")));
    // Here the output is the stored name, which leads back to the input.
    EXPECT_FALSE(gzip.UncompressFile(x("a.gz"), {}));
    EXPECT_EQ(test::readFile("a.gz"), named("a.gz"));
}

TEST_F(ClsGzipTest, SaysWhatIsWrongWithAMember) {
    std::string wrongCrc = test::withHeaderCrc(header("02"));
    wrongCrc.back() ^= 1;
    // The cases follow the order of reading: fixed header, optional fields, header CRC, body. One
    // puts its fault in the second member, whose header must be checked as well. The byte 07 marks
    // a final block of type 3, which deflate reserves.
    const std::pair<std::string, const char*> cases[] = {
        {header("00").substr(0, 9), "Failed to get gzip signature"},
        {fromHex("1f8c0800 00000000 0003"), "Invalid GZip ID"},
        {fromHex("1f8b0900 00000000 0003"), "Invalid GZip compression method"},
        {header("04") + "x", "Failed to get extra length"},
        {header("04") + fromHex("0200 00"), "Failed to get extra data"},
        {header("08") + "name", "Failed to get filename"},
        {header("10") + "note", "Failed to get comment"},
        {header("02") + "x", "Failed to get CRC"},
        {wrongCrc + hello, "Gzip header CRC does not match"},
        {header("00") + hello + wrongCrc + hello, "Gzip header CRC does not match"},
        {header("00"), "Gzip data are cut short"},
        {header("00") + hello.substr(0, 4), "Gzip data are cut short"},
        {header("00") + fromHex("07"), "Failed to inflate to output"},
    };
    for (const auto& [member, error] : cases) {
        EXPECT_EQ(uncompressed(member), std::nullopt) << error;
        EXPECT_THAT(log(), HasSubstr(error));
    }
}

TEST_F(ClsGzipTest, ReadsEveryMemberAndChecksEachTrailerFromFilesAndBuffers) {
    const std::string first = test::sampleFeed(30);
    const std::string second = test::randomBytes(100'000);
    const std::string members = test::outputOf({"gzip", "-c"}, first) + test::outputOf({"gzip", "-1", "-c"}, second);
    std::string damaged = members;
    // Random bytes hardly compress, so this position lies in the second member's data, well before
    // its trailer.
    damaged[damaged.size() - 50'000] ^= 1;
    // Zero bytes after the last member are padding and must not be read as another header.
    directory.write("members.gz", members + std::string(10, '\0'));
    directory.write("damaged.gz", damaged);

    EXPECT_EQ(uncompressed(members), first + second);
    EXPECT_TRUE(gzip.UncompressFile(x("members.gz"), x("out")));
    EXPECT_TRUE(test::readFile("out") == first + second);

    EXPECT_EQ(test::run({"gzip", "-t"}, damaged).status, 1);
    EXPECT_EQ(uncompressed(damaged), std::nullopt);
    EXPECT_FALSE(gzip.UncompressFile(x("damaged.gz"), x("out")));
    EXPECT_THAT(log(), HasSubstr("Gzip data do not match the CRC-32 in their trailer"));
    // Leaves six of the last trailer's eight bytes.
    EXPECT_EQ(uncompressed(members.substr(0, members.size() - 2)), std::nullopt);
    EXPECT_THAT(log(), HasSubstr("Gzip trailer is missing or cut short"));
}

TEST_F(ClsGzipTest, FailsWhereverTheDiskFillsUp) {
    const DataBuffer plain(test::randomBytes(100'000));
    const DataBuffer member(compressed(plain.text()));
    // The member of random bytes is larger than its plain text, so the last limit is too small for
    // the member by one byte but has room for the text: compressing fails each time, expanding
    // succeeds in that round.
    for (const std::size_t room : {std::size_t{5}, std::size_t{50'000}, member.getSize() - 1}) {
        const test::FileSizeLimit limit(room);
        EXPECT_FALSE(gzip.CompressMemToFile(plain, x("out"))) << room;
        EXPECT_EQ(gzip.UncompressMemToFile(member, x("out")), room >= plain.getSize()) << room;
    }
    // A failed call may leave no temporary file behind.
    EXPECT_THAT(test::namesIn("."), ElementsAre("out"));
}

TEST_F(ClsGzipTest, WritesAndReadsPlainFiles) {
    DataBuffer content;
    EXPECT_TRUE(gzip.WriteFileX(x("é"), DataBuffer("text"s)));
    EXPECT_TRUE(gzip.ReadFileX(x("é"), content));
    EXPECT_EQ(content.text(), "text");
    EXPECT_FALSE(gzip.ReadFile("missing", content));
    EXPECT_THAT(log(), HasSubstr("Failed to read file"));
}

} // namespace
} // namespace Zandrel
