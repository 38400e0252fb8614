#include "platform/File.h"

#include "platform/FileOperations.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/TemporaryFile.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

namespace Zandrel::platform {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::permissionsOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

class PlatformFiles : public testing::Test {
protected:
    ~PlatformFiles() override { umask(m_previousMask); }

    test::TempDirectory m_dir;
    mode_t m_previousMask = umask(022);
};

TEST(Paths, WorksOutAbsolutePathsByTheirText) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/./b//c", "/a/b/c"}, {"\\a\\b\\..\\c\\", "/a/c/"}, {"/../..", "/"}, {"/c:/x", "/c:/x"}};
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(absolutePath(path), expected);
    EXPECT_EQ(absolutePath("x/../y"), fs::current_path() / "y");
    EXPECT_EQ(absolutePath(""), std::nullopt);
    EXPECT_EQ(directoryOf("/x"), "/");
    EXPECT_EQ(directoryOf("a/b\\x"), "a/b");
    EXPECT_EQ(directoryOf("x"), "");
}

TEST_F(PlatformFiles, ReadsWritesAndSeeksBeyondFourGibibytes) {
    constexpr std::uint64_t kFar = 5ULL << 30;
    File file = File::open(m_dir.path() + "\\big", File::Mode::ReadWrite);
    ASSERT_TRUE(file.seek(kFar) && file.write(asBytes("tail")));
    EXPECT_EQ(file.size(), kFar + 4);

    std::uint8_t bytes[8];
    EXPECT_EQ(file.readAt(kFar + 1, bytes), 3U);
    EXPECT_EQ(asText({bytes, 3}), "ail");
    EXPECT_EQ(file.position(), kFar + 4);
    EXPECT_EQ(file.read(bytes), 0U);

    ASSERT_TRUE(file.resize(2));
    EXPECT_EQ(file.seekToEnd(), 2U);
    EXPECT_TRUE(file.close());
    EXPECT_EQ(file.read(bytes), std::nullopt);
    EXPECT_EQ(fs::file_size(m_dir / "big"), 2U);
}

TEST_F(PlatformFiles, OpensDirectoriesOnlyToInspectOrChangeThem) {
    EXPECT_FALSE(File::open(m_dir.path(), File::Mode::Read));
    EXPECT_EQ(lastErrorCode(), EISDIR);
    EXPECT_FALSE(openStream(m_dir.path(), "rb"));

    const FILETIME moment = FILETIME::fromUnixTime(1'000'000'000);
    ASSERT_TRUE(File::open(m_dir.path(), File::Mode::Change).setTimes(moment, moment));
    EXPECT_EQ(test::outputOf({"stat", "-c", "%Y", m_dir.path()}), "1000000000\n");
    EXPECT_EQ(File::open(m_dir.path(), File::Mode::Inspect).status().value().lastWriteTime, moment);
}

TEST_F(PlatformFiles, ANameWithANulReachesNoFile) {
    EXPECT_FALSE(File::open(m_dir.write("a", "") + std::string("\0b", 2), File::Mode::Read));
}

TEST_F(PlatformFiles, ChildProgramsInheritNoFile) {
    const File file = File::open(m_dir / "secret", File::Mode::Write);
    const Stream stream = openStream(m_dir / "secret", "r");
    ASSERT_TRUE(file && stream);
    EXPECT_THAT(test::outputOf({"ls", "-l", "/proc/self/fd"}), testing::Not(testing::HasSubstr("secret")));
}

TEST_F(PlatformFiles, PrivateFilesAreClosedToOthersEvenIfTheyExisted) {
    for (const std::string& path : {m_dir / "new", m_dir.write("old", "x")}) {
        ASSERT_TRUE(File::open(path, File::Mode::Write, Privacy::OwnerOnly));
        EXPECT_EQ(permissionsOf(path), 0600U);
    }
}

TEST_F(PlatformFiles, AttributesFollowTheModeAndTheName) {
    const std::string path = m_dir.write(".hidden/file", "x");
    EXPECT_EQ(statusOf(m_dir / ".hidden/").value().attributes, attribute::kDirectory | attribute::kHidden);
    ASSERT_TRUE(setAttributes(path, attribute::kReadOnly));
    EXPECT_EQ(permissionsOf(path), 0444U);
    EXPECT_EQ(statusOf(path).value().attributes, attribute::kArchive | attribute::kReadOnly);
    ASSERT_TRUE(setAttributes(path, 0));
    EXPECT_EQ(permissionsOf(path), 0644U);
}

TEST_F(PlatformFiles, CopiesContentModeAndTimeButNeverOntoTheSource) {
    const std::string content = test::randomBytes(300'000);
    const std::string source = m_dir.write("source", content);
    fs::permissions(source, fs::perms(0750));
    test::outputOf({"touch", "-d", "@1000000000.25", source});
    const std::string other = m_dir.write("other", "old");
    EXPECT_FALSE(copyFile(source, other, true));
    EXPECT_EQ(readFile(other), "old");

    for (const std::string& target : {other, m_dir / "new"}) {
        ASSERT_TRUE(copyFile(source, target, false));
        EXPECT_EQ(readFile(target), content);
        EXPECT_EQ(permissionsOf(target), 0750U);
        EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
    }

    fs::create_hard_link(source, m_dir / "alias");
    EXPECT_TRUE(isSameFile(source, m_dir / "alias"));
    EXPECT_FALSE(isSameFile(source, other));
    EXPECT_FALSE(copyFile(source, m_dir / "alias", false));
    EXPECT_EQ(test::readFile(source), content);
}

TEST_F(PlatformFiles, MovesAndReplacesAcrossFileSystems) {
    auto elsewhere = TemporaryFile::create("/dev/shm", "velmora").value();
    ASSERT_TRUE(elsewhere.file().write(asBytes("far")));
    const std::string taken = m_dir.write("taken", "old");
    EXPECT_FALSE(moveFile(elsewhere.path(), taken));
    EXPECT_FALSE(moveFile(m_dir.write("near", "near"), taken));
    EXPECT_EQ(test::readFile(taken), "old");

    ASSERT_TRUE(moveFile(elsewhere.path(), m_dir / "moved"));
    EXPECT_FALSE(fs::exists(elsewhere.path()));
    ASSERT_TRUE(moveFile(m_dir / "moved", elsewhere.path()));
    ASSERT_TRUE(elsewhere.replace(taken));
    EXPECT_EQ(test::readFile(taken), "far");
    EXPECT_EQ(permissionsOf(taken), 0644U);
    EXPECT_THAT(namesIn(m_dir.path()), ElementsAre("near", "taken"));
}

TEST_F(PlatformFiles, ATemporaryFileIsPrivateAndGoesUnlessKept) {
    std::optional<TemporaryFile> file;
    {
        const test::CurrentDirectory inside(m_dir.path());
        file = TemporaryFile::create("", "a.b.dat");
    }
    EXPECT_THAT(namesIn(m_dir.path()), ElementsAre(MatchesRegex("a\\.b_[A-Z0-9]{4}\\.dat")));
    EXPECT_EQ(permissionsOf(file.value().path()), 0600U);
    file.reset();
    EXPECT_THAT(namesIn(m_dir.path()), IsEmpty());

    const std::string kept = TemporaryFile::create(m_dir.path(), "").value().keep();
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(PlatformFiles, AReplacementTakesTheModeOfWhatItReplaces) {
    const std::string old = m_dir.write("old", "old");
    fs::permissions(old, fs::perms(0640));
    fs::create_symlink("old", m_dir / "link");
    ASSERT_TRUE(replaceFile(m_dir / "link", asBytes("new")));
    EXPECT_EQ(test::readFile(old), "new");
    EXPECT_EQ(permissionsOf(old), 0640U);

    ASSERT_TRUE(replaceFile(m_dir / "fresh", {}));
    EXPECT_EQ(permissionsOf(m_dir / "fresh"), 0644U);
    ASSERT_TRUE(replaceFile(old, {}, Privacy::OwnerOnly));
    EXPECT_EQ(permissionsOf(old), 0600U);
    EXPECT_THAT(namesIn(m_dir.path()), ElementsAre("fresh", "link", "old"));
}

TEST_F(PlatformFiles, AReplacementIsWrittenIntoADeviceAndNotPutInItsPlace) {
    const std::string pipe = m_dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    File reader = File::open(pipe, File::Mode::Change);
    ASSERT_TRUE(replaceFile(pipe, asBytes("abc")));
    ASSERT_TRUE(fs::is_fifo(pipe));
    std::uint8_t bytes[3];
    ASSERT_EQ(reader.read(bytes), 3U);
    EXPECT_EQ(asText(bytes), "abc");
}

TEST_F(PlatformFiles, RunningOutOfRoomLeavesTheOldFileAndNothingElse) {
    const std::string old = m_dir.write("old", "old");
    const std::string big = m_dir.write("big", test::repeated("x", 100));
    std::optional<test::FileSizeLimit> limit(10);
    const bool replaced = replaceFile(old, asBytes("more than ten bytes"));
    const int reason = lastErrorCode();
    const bool copied = copyFile(big, m_dir / "copy", true);
    limit.reset();

    EXPECT_FALSE(replaced);
    EXPECT_EQ(reason, EFBIG);
    EXPECT_FALSE(copied);
    EXPECT_EQ(test::readFile(old), "old");
    EXPECT_THAT(namesIn(m_dir.path()), ElementsAre("big", "old"));
}

} // namespace
} // namespace Zandrel::platform
