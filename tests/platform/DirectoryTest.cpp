#include "platform/Directory.h"

#include "support/Files.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel::platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

std::vector<std::string> listedNames(const std::string& path, std::string_view pattern) {
    const std::vector<DirectoryEntry> entries = listDirectory(path, pattern).value();
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST(Directory, ListsInOrderOnlyWhatItsNameLeadsTo) {
    const test::TempDirectory dir;
    for (const char* name : {"b.txt", "a.TXT", "Z", "sub/inner", "😀é€", "back\\slash", "cut\xE2\x82", "long\xC0\xAF",
                             "half\xED\xA0\xBD", "\x80stray"})
        dir.write(name, "abc");
    fs::create_directory_symlink(dir.path(), dir / "loop");

    EXPECT_THAT(listedNames(dir.path(), "*.*"), ElementsAre("Z", "a.TXT", "b.txt", "sub", "😀é€"));
    EXPECT_THAT(listedNames(dir.path(), "*.txt"), ElementsAre("a.TXT", "b.txt"));
    EXPECT_EQ(listDirectory(dir.path(), "z").value().at(0).status.size, 3U);
    EXPECT_FALSE(listDirectory(dir / "missing"));
    EXPECT_FALSE(listDirectory(""));
}

TEST(Directory, MatchesFilePatterns) {
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"a.txt", "*.TXT", true},
        {"a.txtx", "*.txt", false},
        {"readme", "read*.*", true},
        {"readme", "x.*", false},
        {"😀.x", "?.x", true},
        {"ab", "?", false},
        {"a", "a?", false},
        {"abcabd", "*ab?*d", true},
        {"abcabd", "*abd", true},
        {"a", "", false},
        {test::repeated("a", 255), test::repeated("*a", 100) + "b", false},
    };
    for (const auto& [name, pattern, expected] : cases)
        EXPECT_EQ(matchesFilePattern(name, pattern), expected) << name << ' ' << pattern;
}

TEST(Directory, CreatesPrivateLevels) {
    const test::TempDirectory dir;
    ASSERT_TRUE(createDirectories(dir / "keys\\user", Privacy::OwnerOnly));
    EXPECT_EQ(test::permissionsOf(dir / "keys"), 0700U);
    EXPECT_EQ(test::permissionsOf(dir / "keys/user"), 0700U);
}

TEST(Directory, EmptiesATreeWithoutFollowingLinksOutOfIt) {
    const test::TempDirectory dir;
    const std::string outside = dir.write("outside/file", "");
    for (const char* name : {"tree/a", "tree/b/c/d", "tree/..\\outside/file", "tree/\xFF"})
        dir.write(name, "");
    fs::create_directory_symlink(dir / "outside", dir / "tree/b/link");

    removeDirectoryContents(dir / "tree");
    EXPECT_THAT(test::namesIn(dir / "tree"), testing::IsEmpty());
    EXPECT_TRUE(fs::exists(outside));
}

} // namespace
} // namespace Zandrel::platform
