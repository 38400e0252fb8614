/*
 * Covers the file and directory functions, from names in several encodings to failures, temporary
 * files and file attributes. The fixture makes a fresh temporary directory current, so the tests
 * use short relative names, and it collects log lines for exact comparison. Many messages carry a
 * number that tells which code path failed, so these expectations fix the numbers as well as the
 * text. Functions that create a directory path may also move into it, which affects relative names
 * used later in the same test.
 */
#include "foundation/FileSys.h"

#include "foundation/CF.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/FileInfo.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel {
namespace {

namespace fs = std::filesystem;
using test::kFullDisk;
using test::namesIn;
using test::readFile;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

const ByteView kData = asBytes("data");
// Ends in the system's own wording for the error, as does the line below.
constexpr const char* kNoSuchFile = "osErrorInfo=No such file or directory";
constexpr const char* kNoSpace = "error: No space left on device";

class FileSysTest : public testing::Test {
protected:
    test::TempDirectory m_dir;
    // Initialised from m_dir and therefore declared after it. Being destroyed in reverse order, it
    // goes before the directory does.
    test::CurrentDirectory m_inside{m_dir.path()};
    test::LineLog m_log;
};

TEST_F(FileSysTest, EveryFormOfANameReachesTheSameFile) {
    // One byte E9 in the ANSI form, two bytes in UTF-8 and one UTF-16 unit all have to name "é" on
    // disk.
    ASSERT_TRUE(FileSys::writeFileAnsi("\xE9", kData, m_log));
    ASSERT_TRUE(FileSys::appendFileX(XString::fromUtf8("é"), kData, m_log));
    ASSERT_TRUE(FileSys::writeFileW(u"é😀", kData, m_log));
    ASSERT_TRUE(FileSys::appendFileX(XString::fromUtf8("é😀"), asBytes("!"), m_log));
    EXPECT_EQ(readFile("é"), "datadata");
    EXPECT_EQ(readFile("é😀"), "data!");
    EXPECT_EQ(FileSys::getFileSizeW(u"é", m_log), 8U);
    EXPECT_TRUE(FileSys::deleteFileUtf8("é😀", m_log));
    EXPECT_THAT(namesIn("."), ElementsAre("é"));
    // Successful calls leave no lines.
    EXPECT_THAT(m_log.take(), IsEmpty());
}

TEST_F(FileSysTest, LongPathsAreUsedWhole) {
    // Each part is 50 characters of four bytes, 200 bytes in all; with slashes and the file name
    // the path has 2416 bytes, too long for small fixed buffers.
    const std::string path = test::repeated(test::repeated("😀", 50) + "/", 12) + "file";
    // Creates the missing directories without moving into them, otherwise the relative path would
    // no longer fit the write below.
    ASSERT_TRUE(zdir_ensureFileDirExists(path.c_str(), m_log));
    ASSERT_TRUE(FileSys::writeFileUtf8(path.c_str(), kData, m_log));
    EXPECT_EQ(readFile(path), "data");

    XString full;
    FileSys::getFullPathName(XString::fromUtf8(path), full);
    EXPECT_EQ(full.utf8View(), fs::absolute(path).string());
    const auto loaded = StringBuffer::createFromFile(full, m_log);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->view(), "data");
}

TEST_F(FileSysTest, AFailedOpenIsReportedByTheFormOfTheName) {
    // é has an ANSI form and Ж has not, so the two names take different paths through the code,
    // with different numbers and labels in the log.
    EXPECT_FALSE(FileSys::writeFileUtf8("no/é", kData, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open file (2)", "filename=no/é", kNoSuchFile,
                                          "filename=no/é", "error: Failed to write complete file (7)"));
    EXPECT_FALSE(FileSys::writeFileUtf8("no/Ж", kData, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open file (3)", "utf8Filename=no/Ж", kNoSuchFile,
                                          "utf8Filename=no/Ж", "error: Failed to write complete file (6)"));
    EXPECT_FALSE(CF::createFileW(u"no", platform::File::Mode::Read, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open file (3)", "filename=no", kNoSuchFile));
    EXPECT_FALSE(CF::fopen("no", "rb", m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open file. (1)", "filename=no"));

    // Both calls run, because the first gives false, and together they leave one line.
    EXPECT_FALSE(FileSys::openForWrite({}, m_log) || FileSys::openForRead({}, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Cannot open file, filename is empty."));
}

TEST_F(FileSysTest, AFullDiskGivesFalseAndSaysWhichWriteFailed) {
    // The write is an argument, so it has already run and filled the log when this body starts.
    // The wide forms pass false because they do not log the name.
    const auto expectFailure = [&](bool result, bool namesFile, const std::string& number) {
        std::vector<std::string> expected{kNoSpace, "error: Failed to write complete file (" + number + ")"};
        if (namesFile)
            expected.insert(expected.begin(), "filename=/dev/full");
        EXPECT_FALSE(result);
        EXPECT_EQ(m_log.take(), expected);
    };
    expectFailure(FileSys::writeFileUtf8(kFullDisk, kData, m_log), true, "1");
    expectFailure(FileSys::appendFileAnsi(kFullDisk, kData, m_log), true, "2");
    expectFailure(FileSys::writeFileW(u"/dev/full", kData, m_log), false, "3");
    expectFailure(FileSys::writeFileWithHeaderUtf8(kFullDisk, kData, kData, m_log), true, "4");
    // With an empty header the body is the first thing written, which is why the failure has
    // another number than the one above.
    expectFailure(FileSys::writeFileWithHeader(kFullDisk, {}, kData, m_log), true, "5");
    expectFailure(FileSys::writeFileWithHeaderW(u"/dev/full", kData, kData, m_log), false, "20");
    expectFailure(FileSys::writeFileWithHeaderW(u"/dev/full", {}, kData, m_log), false, "21");

    platform::Stream stream = CF::fopen(kFullDisk, "w", m_log);
    ASSERT_TRUE(stream);
    // The text goes into the stream's buffer and its result is ignored here; the full disk shows
    // when closing flushes it.
    std::fputs("data", stream.get());
    EXPECT_FALSE(CF::fclose(stream));
}

TEST_F(FileSysTest, WritingNothingEmptiesAFileButAppendingNothingIsRefused) {
    m_dir.write("file", "old");
    // Refused without touching the file, whereas writing nothing is a valid way to empty it.
    EXPECT_FALSE(FileSys::appendFileAnsi("file", {}, m_log));
    EXPECT_EQ(readFile("file"), "old");
    EXPECT_TRUE(FileSys::writeFileAnsi("file", {}, m_log));
    EXPECT_EQ(FileSys::getFileSizeUtf8("file", m_log), 0U);
    // A missing file gives no value at all, which keeps it distinct from an empty one with size 0.
    EXPECT_EQ(FileSys::getFileSizeUtf8("missing", m_log), std::nullopt);
}

TEST_F(FileSysTest, AFileOfFourGibibytesIsNeverTakenForASmallOne) {
    // The low 32 bits of this size are 5.
    constexpr std::uint64_t kSize = (4ULL << 30) + 5;
    // The content is a length of 5 followed by one header byte. If the size were cut to 32 bits,
    // the file would look like a complete and valid one of five bytes. The rest is filled by
    // extending it.
    fs::resize_file(m_dir.write("big", std::string("\5\0\0\0x", 5)), kSize);
    EXPECT_EQ(FileSys::getFileSizeUtf8("big", m_log), std::nullopt);
    EXPECT_THAT(m_log.take(), ElementsAre("error: File too large", "filename=big", "error: Failed to get file size"));
    EXPECT_EQ(FileSys::getFileSizeOfHandle(FileSys::openForRead(XString::fromUtf8("big"), m_log), m_log), std::nullopt);

    DataBuffer data;
    DataBuffer header;
    EXPECT_FALSE(data.loadFileUtf8("big", m_log));
    EXPECT_FALSE(data.loadFileWithHeader("big", header, 8000, m_log));
    EXPECT_FALSE(StringBuffer().loadFromFileAnsi("big", m_log));

    FileInfo info;
    ASSERT_TRUE(info.loadFileInfoUtf8("big", m_log));
    // FileInfo keeps the full 64-bit size, so it still describes files that the loaders refuse.
    EXPECT_EQ(info.size, kSize);
}

TEST_F(FileSysTest, OnlyAFileExistsAndCanBeDeleted) {
    // The current directory exists but is no file. The lines this logs are dropped to keep the
    // next expectation exact.
    EXPECT_FALSE(FileSys::fileExistsUtf8(".", m_log));
    m_log.take();
    EXPECT_FALSE(FileSys::deleteFileAnsi("no", m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open file (2)", "filename=no", kNoSuchFile,
                                          "delete_filename=no", "info: Cannot delete file, file does not exist"));
    EXPECT_FALSE(FileSys::deleteFileW(nullptr, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Cannot delete file, filename is null or empty"));
}

TEST_F(FileSysTest, AnEmptyNameIsNoDirectoryToEmpty) {
    m_dir.write("é/file", "");
    // An empty name must not be read as the current directory, whose content would then be
    // deleted.
    FileSys::deleteDirContentsAnsi("");
    EXPECT_TRUE(fs::exists("é/file"));
    FileSys::deleteDirContentsAnsi("\xE9\\");
    // The content is gone while the directory itself remains. The trailing backslash is accepted
    // as a separator.
    EXPECT_THAT(namesIn("é"), IsEmpty());
}

TEST_F(FileSysTest, TemporaryNamesAreTakenAtOnceAndPrivately) {
    // The extension of the prefix is kept and .tmp is the default; an empty prefix becomes "x". A
    // slash is added unless the directory already ends in a separator.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"znz", ".", "out:\\./znz_[A-Z0-9]{4}\\.tmp"},
        {"wz.dat", ".\\", "out:\\.\\\\wz_[A-Z0-9]{4}\\.dat"},
        {"", "", "out:x_[A-Z0-9]{4}\\.tmp"},
    };
    for (const auto& [prefix, directory, pattern] : cases) {
        // The name is appended, so text already in the buffer stays in front.
        StringBuffer name("out:");
        ASSERT_TRUE(FileSys::getTempFilenameInDirUtf8(prefix, directory, name));
        EXPECT_THAT(name.getString(), MatchesRegex(pattern));
    }
    // Each call has already created its file, which reserves the name against another process
    // choosing the same one.
    EXPECT_EQ(namesIn(".").size(), std::size(cases));
    for (const std::string& name : namesIn("."))
        EXPECT_EQ(test::permissionsOf(name), 0600U);

    XString name;
    EXPECT_FALSE(FileSys::getTempFilenameInDir(XString::fromUtf8("missing"), {}, name));
    ASSERT_TRUE(FileSys::writeTempFile(XString::fromUtf8("velmora"), kData, name, m_log));
    EXPECT_EQ(readFile(name.getUtf8()), "data");
    EXPECT_EQ(test::permissionsOf(name.getUtf8()), 0600U);
    EXPECT_TRUE(FileSys::deleteFile(name));
}

TEST_F(FileSysTest, PreparesOnlyValidOutputPaths) {
    // The '<' in the last part is what gets reported; the '*' in the directory part does not
    // appear in the log.
    EXPECT_FALSE(FileSys::prepareOutputPath("a*/b<", m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Filename cannot contain a '<'"));
    // A name without a directory needs no preparation, and the file itself is not created.
    EXPECT_TRUE(FileSys::prepareOutputPath("bare", m_log));
    EXPECT_THAT(namesIn("."), IsEmpty());
    // Here "c:" is an ordinary directory name. Both kinds of slash separate, and a doubled one
    // counts once.
    EXPECT_TRUE(FileSys::prepareOutputPath("c:\\\xE9//file", m_log));
    EXPECT_THAT(namesIn("c:/é"), IsEmpty());
}

TEST_F(FileSysTest, CreatingADirectoryPathEntersIt) {
    const fs::path start = fs::current_path();
    // Works by creating and entering one part at a time: a, b, back up, then c. That is why a/b
    // exists although the final path does not contain it.
    ASSERT_TRUE(zdir_createDirPath("a//b\\..\\c/", m_log));
    // Relative to a/c, where the call before has left the process.
    ASSERT_TRUE(zdir_createDirectory("d", m_log));
    EXPECT_EQ(fs::current_path(), start / "a/c/d");
    EXPECT_TRUE(fs::is_directory(start / "a/b"));

    // This function takes a single name, so a separator in it is refused.
    EXPECT_FALSE(zdir_createDirectory("e\\f", m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("info: Cannot set directory, bad path", "path=e\\f"));
    // The part that should become a directory is already a regular file. The system reports that
    // it exists, and the log names just that part.
    EXPECT_FALSE(zdir_ensureDirExists((m_dir.write("file", "") + "/below").c_str(), m_log));
    EXPECT_THAT(m_log.take(),
                ElementsAre("error: Failed to create directory", "path=file", "error: CreateDirectory: File exists"));
}

TEST_F(FileSysTest, FileInfoDescribesAFileOrADirectory) {
    // Treats the given time as local and converts it to UTC. DOS stamps are in local time, so the
    // expected value holds in any time zone.
    const auto localTime = [](SYSTEMTIME time) { return platform::Clock::toUtc(platform::toFileTime(time).value()); };
    const FILETIME written = localTime({.year = 2004, .month = 7, .day = 15, .hour = 13, .minute = 45, .second = 10});
    const XString path = XString::fromUtf8(m_dir.write("Ж", "abc"));
    ASSERT_TRUE(FileSys::createFileW2(path, m_log).setTimes({}, written));
    FILETIME modified;
    ASSERT_TRUE(FileSys::getLastModTime(path, modified, m_log));
    EXPECT_EQ(modified, written);

    FileInfo info;
    // Joins the two words with the date in the upper half, so one comparison covers both.
    const auto stamp = [&] {
        std::pair<std::uint16_t, std::uint16_t> words;
        info.getDosDateTime(words.first, words.second);
        return words.first << 16 | words.second;
    };
    ASSERT_TRUE(info.loadFileInfoUnicode(u"Ж", m_log));
    EXPECT_EQ(info.name.view(), "Ж");
    EXPECT_EQ(info.attributes, attribute::kArchive);
    // The date is 24 << 9 | 7 << 5 | 15 = 30EF, with 24 for 2004 - 1980. The time is 13 << 11 | 45
    // << 5 | 5 = 6DA5, the 10 seconds being halved.
    EXPECT_EQ(stamp(), 0x30EF'6DA5);

    ASSERT_TRUE(info.loadFileInfoAnsi(".", m_log));
    EXPECT_TRUE(info.isDirectory);
    info.creationTime = FILETIME::fromUnixTime(0);
    // A DOS date cannot go below 1980, so 1970 becomes 1 January 1980 at midnight: 0 << 9 | 1 << 5
    // | 1 = 21 hexadecimal.
    EXPECT_EQ(stamp(), 0x0021'0000);

    EXPECT_FALSE(info.loadFileInfoUtf8("no", m_log));
    // A failed load must reset what the previous one left, here the directory flag of ".".
    EXPECT_FALSE(info.isDirectory);
    EXPECT_THAT(m_log.take(),
                ElementsAre("error: loadFileInfoAnsi failed: cannot get attributes", "error: Failed to open file (2)",
                            "filename=no", kNoSuchFile, "error: File does not exist.", "filename=no"));
}

} // namespace
} // namespace Zandrel
