/*
 * Tests the extraction of archives to disk: which entries a pattern selects, where their files go,
 * when existing files are replaced and how a callback steers the work. Every test starts from a
 * small archive made by Python, and some replace it with their own. The target directory is
 * compared as a whole with the expected tree and then removed, so one test can extract several
 * times.
 */
#include "ArchiveFixture.h"
#include "support/ZipHeapWatcher.h"

namespace Zandrel::test {
namespace {

using testing::HasSubstr;

class ArchiveExtraction : public ArchiveFixture {
protected:
    void SetUp() override {
        // The data is 1, 2 and 3 bytes long, so the hook lines tell the files apart by size too.
        // All three files are dated 2010, which the test of newer files relies on. b/ has no entry
        // of its own.
        openPythonZip("z.writestr('a/', '')\n"
                      "for n, d in ('a/x.txt', '1'), ('b/x.txt', '22'), ('y.bin', '333'):\n"
                      "    z.writestr(ZipInfo(n, (2010, 1, 1, 0, 0, 0)), d)");
    }

    /// What has been extracted, which is then removed.
    Contents takeTarget() const {
        // The target must exist here, since the directory iterator throws when it is missing.
        Contents tree = treeOf(target);
        std::filesystem::remove_all(target);
        return tree;
    }

    int count = -1;
};

TEST_F(ArchiveExtraction, SelectsByPatternAndDiscardsPaths) {
    EXPECT_TRUE(zip.UnzipInto(x(target), nullptr, count));
    // Without paths both x.txt files go to the same place and the later entry wins. The count of 4
    // still includes both, and the entry a/ as well.
    EXPECT_EQ(takeTarget(), Contents({{"x.txt", "22"}, {"y.bin", "333"}}));
    EXPECT_EQ(count, 4);

    // Patterns use backslashes and ignore case.
    EXPECT_TRUE(zip.ExtractMatching(x(target), x("A\\*.TXT"), nullptr));
    EXPECT_EQ(takeTarget(), Contents({{"a/", ""}, {"a/x.txt", "1"}}));
    // The star also matches the separator, so a*t reaches a/x.txt.
    EXPECT_TRUE(zip.UnzipMatchingInto(x(target), x("a*t"), true, nullptr, count));
    EXPECT_EQ(takeTarget(), Contents({{"x.txt", "1"}}));

    // A pattern with a forward slash matches no entry here. That is a success with a count of 0.
    for (const char* pattern : {"a/*.txt", ""}) {
        EXPECT_TRUE(zip.UnzipMatching(x(target), x(pattern), false, nullptr, count));
        EXPECT_EQ(count, 0);
    }
}

TEST_F(ArchiveExtraction, ReplacesOnlyOlderFilesWhenAsked) {
    // This file is dated now, later than the entry's 2010, so it stays. y.bin is set back to 2009
    // and gets replaced.
    directory.write("out/a/x.txt", "newer");
    outputOf({"touch", "-d", "2009-01-01", directory.write("out/y.bin", "older")});
    EXPECT_TRUE(zip.ExtractNewer(x(target), nullptr));
    EXPECT_EQ(takeTarget(),
              Contents({{"a/", ""}, {"a/x.txt", "newer"}, {"b/", ""}, {"b/x.txt", "22"}, {"y.bin", "333"}}));
}

TEST_F(ArchiveExtraction, ObeysItsCallback) {
    HookRecorder excluding("unzip? b\\x.txt 2");
    excluding.setWriting(true);
    EXPECT_TRUE(zip.Unzip(x(target), &excluding, count));
    // All the questions come before the first file is written. The entry a/ raises none.
    EXPECT_EQ(excluding.heard, Names({"begin", "unzip? a\\x.txt 1", "unzip? b\\x.txt 2", "unzip? y.bin 3",
                                      "unzipped a\\x.txt 1", "unzipped y.bin 3", "end"}));
    EXPECT_EQ(excluding.unzipPercent, 100U);
    EXPECT_EQ(takeTarget().size(), 3U);

    HookRecorder stopping("unzipped a\\x.txt 1");
    EXPECT_TRUE(zip.Unzip(x(target), &stopping, count));
    EXPECT_EQ(takeTarget(), Contents({{"a/", ""}, {"a/x.txt", "1"}}));

    // Here the abort check itself says yes, which fails the call before any file is asked about.
    // Stopping after a file, as above, counts as success.
    HookRecorder refusing("poll");
    EXPECT_FALSE(zip.Unzip(x(target), &refusing, count));
    EXPECT_THAT(story(), HasSubstr("Unzip aborted by application"));
    EXPECT_EQ(refusing.heard, Names({"begin", "end"}));
    EXPECT_EQ(count, 0);
}

TEST_F(ArchiveExtraction, WritesNothingOutsideTheTarget) {
    const std::string outside = directory / "outside";
    openPythonZip("for n in r'../up', r'..\\up', 'a/../../up', '../d/', '" + outside +
                  "', r'C:\\drive', r'\\root', 'good':\n"
                  "    z.writestr(n, '')");
    EXPECT_FALSE(zip.Unzip(x(target), nullptr, count));
    EXPECT_THAT(story(), HasSubstr("Not all files extracted successfully."));
    // The four names that climb with .. are refused. The other four are written.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(namesIn(directory.path()), Names({"a.zip", "out"}));
    // Absolute names lose their drive letter or leading separator and land below the target.
    for (const std::string& name : {outside, std::string("/drive"), std::string("/root"), std::string("/good")})
        EXPECT_TRUE(std::filesystem::is_regular_file(target + name)) << name;
}

TEST_F(ArchiveExtraction, FailsRatherThanUseAnotherDirectory) {
    const CurrentDirectory inside(directory.path());
    // a.zip is a file, so no directory can be made below it.
    EXPECT_FALSE(zip.Extract(x("a.zip/below"), nullptr));
    EXPECT_THAT(story(), HasSubstr("Cannot set current directory"));
    EXPECT_EQ(namesIn("."), Names({"a.zip"}));

    EXPECT_TRUE(zip.ExtractInto(x(""), nullptr));
    EXPECT_EQ(namesIn("."), Names({"a.zip", "x.txt", "y.bin"}));
}

TEST_F(ArchiveExtraction, StreamsALargeFileInAndOut) {
    constexpr std::size_t kSize = 24 << 20;
    const std::string large = directory.write("large", "");
    // Resizing gives 24 MiB of zero bytes without writing them.
    std::filesystem::resize_file(large, kSize);
    // Method 0 stores the data and method 8 deflates it.
    for (const std::uint32_t method : {0, 8}) {
        zip.NewZip(x(path));
        ASSERT_TRUE(zip.AppendOneFileOrDir(x(large), false));
        zip.FirstEntry()->SetCompressionMethod(method);
        ZipHeapWatcher writing;
        ASSERT_TRUE(zip.WriteZip(&writing));
        ZipHeapWatcher extracting;
        ASSERT_TRUE(zip.Extract(x(target), &extracting));

        EXPECT_EQ(run({"cmp", large, target + "/large"}).status, 0);
        for (const ZipHeapWatcher* watcher : {&writing, &extracting}) {
            // Unless the watcher looked often enough, the small growth below would prove nothing.
            // The limit is 6 MiB, so holding the whole file in memory fails the test.
            EXPECT_GT(watcher->looks(), 10);
            EXPECT_LT(watcher->growth(), kSize / 4);
        }
    }
}

} // namespace
} // namespace Zandrel::test
