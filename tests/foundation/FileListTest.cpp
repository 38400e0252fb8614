/*
 * Lists directory trees by pattern and checks order, filters, limits and the description of single
 * entries. The fixture builds a small tree, and walk() aims the list at a pattern, clears it,
 * fills it recursively and reads it back through the list's cursor. Relative paths come out with
 * backslashes, full paths with forward slashes. The later tests use the one-directory queries and
 * the step-by-step search on the same tree.
 */
#include "foundation/FileList.h"

#include "foundation/ClsFileList.h"
#include "foundation/FindFile.h"
#include "support/EnforcedMode.h"
#include "support/FakeClock.h"
#include "support/Files.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel {
namespace {

using testing::ElementsAre;
using Paths = std::vector<std::string>;

class FileListing : public testing::Test {
protected:
    FileListing() {
        for (const char* name : {"b.txt", "Z.TXT", "c.txtx", "one/deep/c.txt", "one/d.dat", "two/🙂.txt"})
            m_dir.write(name, "content");
    }

    void aimAt(std::string_view pattern) { m_list.setFilePattern(XString::fromUtf8(m_dir / pattern)); }

    // Leaves the cursor past the last entry, so a caller that wants to inspect an entry has to
    // rewind first.
    Paths entries() {
        Paths paths;
        for (m_list.rewind(); m_list.hasCurrent(); m_list.next())
            paths.emplace_back(m_list.getRelativePathUtf8());
        return paths;
    }

    // A limit of 0 means no limit. The recursion setting stays on in the list after the call.
    Paths walk(std::string_view pattern, int limit = 0) {
        aimAt(pattern);
        m_list.clearList();
        m_list.setRecurse(true);
        EXPECT_TRUE(m_list.buildListMax(limit));
        return entries();
    }

    // Checks that each path is absolute below the root and then cuts the root off.
    Paths belowRoot(const std::unique_ptr<ClsStringArray>& fullPaths) const {
        Paths paths;
        for (const auto& path : fullPaths->getArray()) {
            EXPECT_TRUE(path->beginsWith(m_root.c_str())) << path->view();
            paths.emplace_back(path->view().substr(m_root.size()));
        }
        return paths;
    }

    test::TempDirectory m_dir;
    // Resolved because the temporary directory may be reached through a link while the listed
    // paths are canonical. It is initialised from m_dir and must stay declared after it.
    const std::string m_root = std::filesystem::canonical(m_dir.path()).string() + '/';
    FileList m_list;
};

TEST_F(FileListing, WalksLevelByLevelOrDepthFirst) {
    // Names within a directory are in byte order, so 'Z' precedes 'b' and "d.dat" precedes "deep".
    // One level is finished before the next begins.
    EXPECT_THAT(walk(""), ElementsAre("Z.TXT", "b.txt", "c.txtx", "one", "two", "one\\d.dat", "one\\deep",
                                      "two\\🙂.txt", "one\\deep\\c.txt"));
    m_list.clearList();
    ASSERT_TRUE(m_list.walkDepthFirst(0));
    EXPECT_THAT(entries(), ElementsAre("Z.TXT", "b.txt", "c.txtx", "one", "one\\d.dat", "one\\deep", "one\\deep\\c.txt",
                                       "two", "two\\🙂.txt"));
}

TEST_F(FileListing, APlainExtensionAlsoFiltersTheDirectoriesThatAreWalked) {
    // With this pattern the directories drop out of the result, yet their content is still
    // reached. Matching ignores case, and "c.txtx" is not taken for a .txt file.
    EXPECT_THAT(walk("*.txt"), ElementsAre("Z.TXT", "b.txt", "two\\🙂.txt", "one\\deep\\c.txt"));
    // The wildcard inside the extension makes this an ordinary pattern, which lists directories
    // whatever their names.
    EXPECT_THAT(walk("*.d?t"), ElementsAre("one", "two", "one\\d.dat", "one\\deep"));
}

TEST_F(FileListing, TheLimitCountsEntriesThatAreFilteredOut) {
    // The four counted entries are "Z.TXT", "b.txt", "c.txtx" and "one"; the last two are counted
    // and then filtered out.
    EXPECT_THAT(walk("*.txt", 4), ElementsAre("Z.TXT", "b.txt"));
    EXPECT_THAT(walk("*", 4), ElementsAre("Z.TXT", "b.txt", "c.txtx", "one"));
}

TEST_F(FileListing, FilteredDirectoriesAreWalkedAndExcludedOnesAreNot) {
    m_dir.write("two/.hidden/seen", "");
    ExtPtrArray<XString> excluded;
    excluded.emplace(XString::fromUtf8("ONE"));
    // Exclusions apply to directories and ignore case: "ONE" shuts out "one", while the file
    // "seen" is still listed.
    excluded.emplace(XString::fromUtf8("seen"));
    m_list.setExclusions(&excluded);
    m_list.setIncludeHidden(false);
    // The hidden directory itself is missing from the list, but its content is found.
    EXPECT_THAT(walk("s*"), ElementsAre("two", "two\\.hidden\\seen"));
    // Directories lack the archive attribute, so "two" disappears as well.
    m_list.setArchiveOnly(true);
    EXPECT_THAT(walk("s*"), ElementsAre("two\\.hidden\\seen"));
}

TEST_F(FileListing, PassesOverUnreadableDirectoriesAndLinkLoops) {
    // Leads back to the root, so following it would never end. The second link points to itself
    // and cannot be resolved.
    std::filesystem::create_directory_symlink("..", m_dir / "two/up");
    std::filesystem::create_symlink("self", m_dir / "two/self");
    // No access, no permission to read the names, and names readable but their entries not
    // reachable. The directory itself is listed each time.
    for (const unsigned mode : {0000U, 0300U, 0600U}) {
        const test::EnforcedMode locked(m_dir / "one", mode);
        EXPECT_THAT(walk("*"), ElementsAre("Z.TXT", "b.txt", "c.txtx", "one", "two", "two\\🙂.txt")) << mode;
    }
}

TEST_F(FileListing, DescribesTheCurrentEntry) {
    const test::FakeClock utc;
    const std::string deep = "two/" + std::string(200, 'a') + '/' + std::string(200, 'b') + "/café.big";
    auto file = platform::File::open(m_dir.write(deep, ""), platform::File::Mode::Change);
    const FILETIME time = FILETIME::fromUnixTime(1'000'000'000); // 2001-09-09 01:46:40
    // Five billion bytes do not fit in 32 bits, so a truncated size would show.
    ASSERT_TRUE(file.resize(5'000'000'000) && file.setTimes(time, time));

    ASSERT_EQ(walk("*.big").size(), 1U);
    // No entry is current after the walk has been read to its end.
    EXPECT_EQ(m_list.getFullPathUtf8(), nullptr);
    m_list.rewind();
    EXPECT_EQ(m_list.getFullPathUtf8(), m_root + deep);
    EXPECT_STREQ(m_list.getFilenameAnsi(), "caf\xE9.big");
    EXPECT_EQ(m_list.getFileSize(), 5'000'000'000U);
    EXPECT_EQ(m_list.getAttributes(), attribute::kArchive);
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    m_list.getDosDateTime(dosDate, dosTime);
    // Years count from 1980, so 2001 gives 21, followed by month and day. Seconds are stored
    // halved below: 40 becomes 20.
    EXPECT_EQ(dosDate, 21 << 9 | 9 << 5 | 9);
    EXPECT_EQ(dosTime, 1 << 11 | 46 << 5 | 20);
}

TEST_F(FileListing, QueriesNeverListAnotherDirectory) {
    const test::CurrentDirectory inside(m_dir.path());
    m_dir.write("two/line\nbreak", "");
    // A directory name lists the files in it, and either slash separates. A path that does not
    // exist gives an empty result instead of falling back to the current directory.
    const std::pair<const char*, Paths> cases[] = {
        {"*.txt", {"Z.TXT", "b.txt"}},
        {"one", {"one/d.dat"}},
        {"one\\deep/*", {"one/deep/c.txt"}},
        {"one/deep\\c.txt", {"one/deep/c.txt"}},
        {"two/line*", {"two/line\nbreak"}},
        {"one/two", {}},
        {"missing/*", {}},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(belowRoot(ClsFileList::GetFiles(pattern)), expected) << pattern;
    // "*.*" also matches names without a dot.
    EXPECT_THAT(belowRoot(ClsFileList::GetDirs("*.*")), ElementsAre("one", "two"));

    ExtPtrArray<StringBuffer> out;
    // Here a missing directory is reported as a failure, whereas GetFiles returned an empty list.
    EXPECT_FALSE(m_list.listFilesUtf8("missing/*", out));
    m_list.setFilePattern(XString::fromUtf8("/*"));
    // The slash must survive the removal of the pattern, since an empty base would no longer mean
    // the root.
    EXPECT_STREQ(m_list.getBaseDirUtf8(), "/");
}

TEST_F(FileListing, FindFileStepsThroughOneDirectory) {
    FindFile search;
    Paths names;
    // The pattern ignores case and finds directories too; the entry holds the bare name.
    for (bool found = search.findFirst(XString::fromUtf8(m_dir / "one\\D*")); found; found = search.findNext())
        names.push_back(search.entry().name);
    EXPECT_THAT(names, ElementsAre("d.dat", "deep"));
    EXPECT_FALSE(search.findFirst(XString::fromUtf8(m_dir / "*.none")));
}

} // namespace
} // namespace Zandrel
