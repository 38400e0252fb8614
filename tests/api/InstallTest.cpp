#include "support/Process.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <sstream>

namespace Zandrel::test {
namespace {

using testing::HasSubstr;

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

class InstallTest : public testing::Test {
protected:
    void SetUp() override { outputOf({VELMORA_CMAKE, "--install", VELMORA_BUILD_DIR, "--prefix", m_prefix}); }

    /// Compiles one source file with the flags that pkg-config gives for the installed copy, and gives the program.
    std::string buildWithPkgConfig(const std::string& source) const {
        const std::string flags = outputOf(
            {"env", "PKG_CONFIG_PATH=" + m_libraries + "/pkgconfig", "pkg-config", "--cflags", "--libs", "velmora"});
        const std::string program = m_scratch / "program";
        Command compile{VELMORA_COMPILER, "-std=c++20", source, "-o", program};
        for (const std::string& flag : wordsOf(flags + " " VELMORA_SANITIZER_FLAGS))
            compile.push_back(flag);
        outputOf(compile);
        return program;
    }

    TempDirectory m_scratch;
    std::string m_prefix = m_scratch / "prefix";
    std::string m_libraries = m_prefix + "/" VELMORA_INSTALL_LIBDIR;
};

TEST_F(InstallTest, AnApplicationBuildsWithCMake) {
    const std::string build = m_scratch / "build";
    outputOf({VELMORA_CMAKE, "-G", "Ninja", "-S", fixturePath("consumer"), "-B", build,
              "-DCMAKE_PREFIX_PATH=" + m_prefix, std::string("-DCMAKE_CXX_COMPILER=") + VELMORA_COMPILER,
              std::string("-DCMAKE_CXX_FLAGS=") + VELMORA_SANITIZER_FLAGS});
    outputOf({VELMORA_CMAKE, "--build", build});

    EXPECT_THAT(outputOf({build + "/uses-velmora", "rss"}), HasSubstr("<title>Garden notes</title>"));
    EXPECT_EQ(outputOf({build + "/uses-core"}), "café\n");
}

/// The version of the newest release that CHANGELOG.md describes: its first "## X.Y.Z" heading.
std::string newestVersionInTheChangelog() {
    const std::string changelog = readFile(fixturePath("../CHANGELOG.md"));
    std::smatch heading;
    if (!std::regex_search(changelog, heading, std::regex(R"((^|\n)## ([0-9]+\.[0-9]+\.[0-9]+)\n)")))
        throw std::runtime_error("CHANGELOG.md names no release");
    return heading[2];
}

TEST_F(InstallTest, ThePackageCarriesTheVersionOfTheNewestRelease) {
    const std::string version = newestVersionInTheChangelog();

    EXPECT_EQ(
        outputOf({"env", "PKG_CONFIG_PATH=" + m_libraries + "/pkgconfig", "pkg-config", "--modversion", "velmora"}),
        version + "\n");
    EXPECT_THAT(namesIn(m_libraries), testing::Contains("libvelmora.so." + version));

    // An application that asks for exactly this version finds it.
    const std::string project = m_scratch / "wants-version";
    m_scratch.write("wants-version/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\n"
                                                    "project(WantsVersion LANGUAGES CXX)\n"
                                                    "find_package(Velmora " +
                                                        version + " EXACT REQUIRED)\n");
    const RunResult configured =
        run({VELMORA_CMAKE, "-G", "Ninja", "-S", project, "-B", m_scratch / "wants-version-build",
             "-DCMAKE_PREFIX_PATH=" + m_prefix, std::string("-DCMAKE_CXX_COMPILER=") + VELMORA_COMPILER});
    EXPECT_EQ(configured.status, 0) << configured.errors;
}

TEST_F(InstallTest, AnApplicationBuildsWithPkgConfig) {
    const std::string program = buildWithPkgConfig(fixturePath("../examples/write-feed.cpp"));
    EXPECT_THAT(outputOf({"env", "LD_LIBRARY_PATH=" + m_libraries, program, "atom"}),
                HasSubstr("<title>Garden notes</title>"));
}

TEST_F(InstallTest, TheReadmeSampleBuildsAndListsTheTitlesOfAFeed) {
    const std::string readme = readFile(fixturePath("../README.md"));
    const std::string opening = "```cpp\n";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos) << "README.md shows no C++";
    const std::size_t end = readme.find("```\n", start + opening.size());
    ASSERT_NE(end, std::string::npos);

    const std::string program = buildWithPkgConfig(
        m_scratch.write("sample.cpp", readme.substr(start + opening.size(), end - start - opening.size())));
    m_scratch.write("feed.xml", readFile(fixturePath("../examples/sample-feed.xml")));
    const CurrentDirectory here(m_scratch.path());
    // What any XML reader makes of the three titles.
    EXPECT_EQ(outputOf({"env", "LD_LIBRARY_PATH=" + m_libraries, program}),
              "It’s herring season\n"
              "Ropes & knots: a \"bowline\" in < 5 seconds\n"
              "The quay café opens again ⚓\n");
}

TEST_F(InstallTest, TheLibraryExportsThePublicClassesAndNothingElse) {
    std::set<std::string> declared;
    const std::string headers = m_prefix + "/include/velmora/";
    for (const std::string& header : namesIn(headers)) {
        const std::string name = header.substr(0, header.find('.'));
        if (readFile(headers + header).find("class VELMORA_API " + name) != std::string::npos)
            declared.insert("Velmora::" + name);
    }
    ASSERT_THAT(declared, testing::Contains("Velmora::Rss"));

    std::set<std::string> exported;
    std::istringstream symbols(outputOf(
        {"nm", "--dynamic", "--defined-only", "--demangle", "--format=just-symbols", m_libraries + "/libvelmora.so"}));
    for (std::string symbol; std::getline(symbols, symbol);)
        exported.insert(symbol.substr(0, symbol.find("::", std::string_view("Velmora::").size())));
    EXPECT_EQ(exported, declared);
}

} // namespace
} // namespace Zandrel::test
