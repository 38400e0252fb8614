/*
 * Tests the ways to add entries to an archive: from deflate data given as bytes, Base64 or hex,
 * from another archive, and from the file system by name or pattern. Results are judged by the
 * entry names, the returned count and the log, and some archives are also written out and read
 * back by Python. The tests of files share a small source tree that the archive is told to append
 * from, so relative patterns count from there and not from the current directory.
 */
#include "ArchiveFixture.h"
#include "foundation/ClsStringArray.h"
#include "support/TestData.h"

namespace Zandrel::test {
namespace {

using testing::HasSubstr;

class AppendingData : public ArchiveFixture {};

TEST_F(AppendingData, InflatesDeflateDataAndAddsNothingElse) {
    // The three calls give the same five bytes of raw deflate data in three notations. The space
    // inside the Base64 text has to be passed over.
    EXPECT_NE(zip.AppendCompressed(x("bytes"), asBytes(fromHex("4b4c4a0600"))), nullptr);
    EXPECT_NE(zip.AppendBase64(x("base64"), "S0xK BgA="), nullptr);
    EXPECT_NE(zip.AppendHex(x("hex"), "4B4C4A0600"), nullptr);
    for (const char* name : {"bytes", "base64", "hex"})
        EXPECT_EQ(dataOf(name), "abc");

    // The entry is computed before the lambda runs, so story() holds the log of the call under
    // test.
    const auto expectRefused = [&](const ClsZipEntry2* entry, const char* reason) {
        EXPECT_EQ(entry, nullptr) << reason;
        EXPECT_THAT(story(), HasSubstr(reason));
    };
    expectRefused(zip.AppendCompressed(x("a"), asBytes("\xFF not deflate data")), "Failed to inflate data");
    // These are the first two bytes of the stream above: valid hex, but deflate data that stops
    // too early.
    expectRefused(zip.AppendHex(x("a"), "4B4C"), "Failed to inflate data");
    expectRefused(zip.AppendCompressed(x("a"), DataBuffer()), "null parameter");
    expectRefused(zip.AppendBase64(x("a"), ""), "Base64 data is invalid");
    expectRefused(zip.AppendBase64(x("a"), "="), "Base64 data size is 0");
    expectRefused(zip.AppendHex(x("a"), ""), "Data size is 0");
    expectRefused(add("", "data"), "No filename was provided");
    expectRefused(zip.InsertNew(x("")), "empty filename");
    // The three entries from the start are still alone, so no refused call left a half-made entry
    // behind.
    EXPECT_EQ(zip.get_NumEntries(), 3);
}

TEST_F(AppendingData, TakesThePlainFilesOfAnotherArchive) {
    std::string other = pythonZip("z.writestr('d/', ''); z.writestr('d/stored', 'as it is'); z.writestr('empty', '')\n"
                                  "z.writestr('deflated', 'squeezed', ZIP_DEFLATED)");
    EXPECT_TRUE(zip.AppendZip(x(directory.write("other.zip", other))));
    ASSERT_TRUE(zip.WriteZip(nullptr));
    // The directory entry d/ is not taken over, though the files below it keep their full names.
    EXPECT_EQ(readByPython(path), "d/stored=as it is;empty=;deflated=squeezed;");

    zip.CloseZip();
    // Changing the stored data in place leaves the old checksum in the archive, so d/stored no
    // longer passes its check. The zip command then adds an encrypted entry to the same file.
    other[other.find("as it is")] = 'X';
    outputOf({"zip", "-qj", "-P", "secret", directory.write("other.zip", other), directory.write("locked", "text")});
    EXPECT_FALSE(zip.AppendZip(x(directory / "other.zip")));
    EXPECT_FALSE(zip.AppendZip(x(directory / "missing.zip")));
    // The call reports failure, yet the entries that could be read are kept. The damaged one and
    // the encrypted one are left out.
    EXPECT_EQ(names(), Names({"empty", "deflated"}));
}

TEST_F(AppendingData, SaysWhyAnotherArchiveDoesNotOpen) {
    const std::string forced = directory / "forced.zip";
    outputOf({"zip", "-q", "-fz", forced, directory.write("a", "hello")});
    const std::pair<std::string, std::string> cases[] = {
        {forced, "Zip64 archives are not supported (64-bit entry sizes or offset)"},
        {directory / "missing.zip", "Failed to open Zip file."},
        {directory.write("garbage.zip", std::string(100, 'x')), "Zip file is corrupt"},
    };
    for (const auto& [other, reason] : cases) {
        EXPECT_FALSE(zip.AppendZip(x(other)));
        // The log has to give both the step that failed and the cause beneath it.
        EXPECT_THAT(story(), HasSubstr("Failed to open the Zip to append"));
        EXPECT_THAT(story(), HasSubstr(reason)) << other;
    }
    EXPECT_EQ(zip.get_NumEntries(), 0);
}

class AppendingFiles : public ArchiveFixture {
protected:
    AppendingFiles() {
        // The tree has names that differ in case from the patterns used below (d.TMP, Build) and
        // one that starts with a dot. Each file holds one byte, which is the 1 at the end of the
        // hook lines.
        for (const char* name : {".hidden", "a.txt", "b.tmp", "docs/2004/c.txt", "docs/d.TMP", "docs/Build/e.txt"})
            source.write(name, "x");
        zip.put_AppendFromDirX(x(source.path()));
    }

    TempDirectory source;
    // The library reports resolved paths, so a temporary directory reached through a symbolic link
    // would not match without this.
    const std::string root = std::filesystem::canonical(source.path());
    int count = -1;
};

TEST_F(AppendingFiles, NamesEntriesAfterThePattern) {
    struct Case {
        std::string pattern;
        bool recurse;
        bool fullPaths;
        int count;
        Names names;
    };
    // Entry names with full paths lack the leading slash.
    const std::string full = root.substr(1);
    const Case cases[] = {
        {"*.txt", false, false, 1, {"a.txt"}},
        {"*.txt", true, false, 3, {"a.txt", "docs/2004/c.txt", "docs/Build/e.txt"}},
        {"docs\\2004/*.txt", false, false, 1, {"docs/2004", "docs", "docs/2004/c.txt"}},
        {"docs/2004", false, false, 1, {"docs/2004", "docs", "docs/2004/c.txt"}},
        {"docs/*.none", false, false, 0, {"docs"}},
        {"nothing", false, false, 0, {}},
        {root + "/docs/*", true, false, 5, {"d.TMP", "2004", "Build", "2004/c.txt", "Build/e.txt"}},
        {"docs/2004/*", false, true, 1, {full + "/docs/2004/c.txt"}},
        {"docs/2004/c.txt", false, false, 1, {"c.txt"}},
        {"docs/../a.txt", false, true, 1, {full + "/a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        zip.NewZip(x(path));
        EXPECT_TRUE(zip.AppendFilesEx(x(c.pattern), c.recurse, c.fullPaths, false, true, true, nullptr, count));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(zip.WriteZip(nullptr)) << story();
    }
}

TEST_F(AppendingFiles, LeavesOutWhatIsExcluded) {
    ClsStringArray patterns;
    patterns.Append("*.tmp");
    patterns.Append("docs\\2004\\*");
    zip.SetExclusions(&patterns);
    // The text is trimmed, its last component alone matters, and case is ignored, so this leaves
    // out docs/Build.
    zip.ExcludeDir(x(" any/BUILD\n"));
    EXPECT_TRUE(zip.AppendFilesEx(x("*.*"), true, false, false, false, true, nullptr, count));
    // docs/2004 itself stays, since the pattern docs\2004\* covers just what lies below it. *.*
    // also takes names without a dot, such as docs.
    EXPECT_EQ(names(), Names({"a.txt", "docs", "docs/2004"}));
    EXPECT_STREQ(zip.GetExclusions()->GetString(1), "docs/2004/*");

    zip.SetExclusions(nullptr);
    EXPECT_EQ(zip.GetExclusions()->get_Count(), 0);
}

TEST_F(AppendingFiles, ObeysItsCallback) {
    HookRecorder excluding("add? " + root + "/docs/d.TMP 1");
    EXPECT_TRUE(zip.AppendFiles(x("docs/*"), true, &excluding, count));
    EXPECT_EQ(count, 4);
    // Begin and end, three questions for the files and two reports of those added make 7. The
    // directories 2004 and Build count among the 4 added, but the callback does not hear of them.
    EXPECT_EQ(excluding.heard.size(), 7U);

    HookRecorder stopping("added " + root + "/a.txt 1");
    // Stopping is no failure: the call returns true and counts what was added up to then.
    EXPECT_TRUE(zip.AppendFiles(x("*"), true, &stopping, count));
    EXPECT_EQ(count, 2);

    // A file named directly is reported by the name given, not by its full path.
    HookRecorder single("add? a.txt 1");
    EXPECT_TRUE(zip.AppendFiles(x("a.txt"), false, &single, count));
    EXPECT_EQ(single.heard, Names({"begin", "add? a.txt 1", "end"}));
    EXPECT_EQ(count, 0);
}

TEST_F(AppendingFiles, NeverTakesTheFilesOfAnotherDirectory) {
    // A file of the same name in the current directory is the bait. Its text would show up in the
    // archive if a relative name were looked up there.
    directory.write("a.txt", "the wrong one");
    const CurrentDirectory inside(directory.path());
    EXPECT_TRUE(zip.AppendOneFileOrDir(x("a.txt"), false));
    EXPECT_TRUE(zip.AppendOneFileOrDir(x("docs/"), false));
    EXPECT_FALSE(zip.AppendOneFileOrDir(x("missing"), false));
    EXPECT_FALSE(zip.AppendOneFileOrDir(x(""), false));
    EXPECT_FALSE(zip.AppendFiles(x("missing/*"), false, nullptr, count));
    EXPECT_THAT(story(), HasSubstr("source directory may not exist"));

    // With a source directory that does not exist, the calls must fail and not fall back on the
    // current directory, where a.txt can be found.
    zip.put_AppendFromDirX(x("missing"));
    EXPECT_FALSE(zip.AppendOneFileOrDir(x("a.txt"), false));
    EXPECT_FALSE(zip.AppendFiles(x("*"), false, nullptr, count));
    ASSERT_TRUE(zip.WriteZip(nullptr));
    EXPECT_EQ(readByPython(path), "a.txt=x;docs/=;");
}

TEST_F(AppendingFiles, TriesEveryPatternOfAList) {
    ClsStringArray patterns;
    for (const char* pattern : {"*.txt", "missing/*", "*.tmp"})
        patterns.Append(pattern);
    // AppendMultiple adds to the count it is given: 10 and the two files a.txt and b.tmp make 12.
    // The pattern in the middle fails the call as a whole, but the one after it is still tried.
    count = 10;
    EXPECT_FALSE(zip.AppendMultiple(&patterns, false, nullptr, count));
    EXPECT_EQ(count, 12);
    EXPECT_FALSE(zip.AppendMultiple(nullptr, false, nullptr, count));
    EXPECT_THAT(story(), HasSubstr("NULL argument"));
}

} // namespace
} // namespace Zandrel::test
