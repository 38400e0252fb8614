#include "zip/exe/ExeImage.h"

#include "SampleProgram.h"
#include "base/ProgressEvent.h"
#include "base/StringBuffer.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Zandrel;
using namespace Zandrel::test;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;

namespace {

auto named(const std::string& path) {
    return Field(&ListedResource::path, path);
}

/// The positions of the fields that the tests spoil.
struct Places {
    explicit Places(const std::string& program) : ntHeader(loadLittle<std::uint32_t>(&program[60])) {
        tree = loadLittle<std::uint32_t>(&program[section(2) + 20]);
    }

    std::size_t optional(std::size_t offset) const { return ntHeader + 24 + offset; }
    std::size_t directory(std::size_t index) const { return optional(96 + 8 * index); }
    std::size_t section(std::size_t index) const { return optional(224 + 40 * index); }

    std::size_t ntHeader;
    std::size_t tree;
};

std::string patched(std::string program, std::size_t position, std::size_t value) {
    storeLittle(&program.at(position), static_cast<std::uint32_t>(value));
    return program;
}

class ExeImageTest : public testing::Test {
protected:
    std::unique_ptr<ExeImage> open(const std::string& program) {
        std::filesystem::remove(source);
        return ExeImage::open(directory.write("source.exe", program).c_str(), log);
    }

    bool write(ExeImage& image) { return image.write(target.c_str(), nullptr, log); }

    TempDirectory directory;
    std::string source = directory / "source.exe";
    std::string target = directory / "target.exe";
    LineLog log;
};

TEST_F(ExeImageTest, AddedResourcesJoinThoseThatWereThere) {
    const auto image = open(buildProgram());
    ASSERT_TRUE(image && image->isOpen());
    const std::string large = randomBytes(70'001);
    ASSERT_TRUE(image->addResourceFromMemory("z", asBytes("from memory"), log));
    ASSERT_TRUE(image->addResourceFromFile("a\xE9", directory.write("data", large).c_str(), log));
    ASSERT_TRUE(image->addResourceFromFileEx("z", directory.write("twin", "twin").c_str(), "a note", 7, log));
    ASSERT_TRUE(write(*image));

    std::vector<ListedResource> expected = resourcesOf(source);
    ASSERT_THAT(expected, ElementsAre(named("3/1/1033"), named("3/2/1033"), named("10/FIRST/1033"),
                                      named("10/SECOND/1033"), named("14/1/1033"), named("14/2/1033")));
    expected.insert(expected.begin() + 4, {{"10/z/1", "from memory"}, {"10/aé/1", large}, {"10/z/1", "twin"}});
    EXPECT_EQ(resourcesOf(target), expected);

    const auto reopened = ExeImage::open(target.c_str(), log);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(asText(reopened->findNamedResource("z").value()), "from memory");
    EXPECT_EQ(asText(reopened->findNamedResource("a\xE9").value()), large);
    EXPECT_FALSE(reopened->findNamedResource("Z"));
}

TEST_F(ExeImageTest, WhatFollowsTheResourcesMovesWithWhatPointsToIt) {
    std::string program = buildProgram(kSampleResources, "i686", {"/debug:symtab"}); // a symbol table behind it all
    program = patched(program, Places(program).directory(4), program.size() + 2) + "..certificate";
    const auto image = open(program);
    ASSERT_TRUE(image && image->addResourceFromMemory("big", asBytes(randomBytes(10'000)), log) && write(*image));

    const std::string written = readFile(target);
    const std::string sections = readobj("--sections", target);
    const std::string headers = readobj("--file-headers", target);
    EXPECT_EQ(numberIn(sections, "VirtualSize", ".rsrc") % 8, 0U);
    EXPECT_EQ(numberIn(sections, "RawDataSize", ".rsrc"), 0x3000U);
    EXPECT_EQ(written.at(numberIn(sections, "PointerToRawData", ".reloc") - 1), 'X');
    EXPECT_EQ(numberIn(sections, "VirtualAddress", ".reloc"), 0x6000U);
    EXPECT_EQ(numberIn(headers, "BaseRelocationTableRVA"), 0x6000U);
    EXPECT_EQ(numberIn(headers, "SizeOfImage"), 0x7000U);
    EXPECT_EQ(written.substr(numberIn(headers, "CertificateTableRVA")), "certificate");
    EXPECT_EQ(numberIn(headers, "ResourceTableSize"), numberIn(readobj("--file-headers", source), "ResourceTableSize"));

    ASSERT_THAT(readobj("--symbols", source), testing::HasSubstr("_start"));
    for (const char* option : {"--symbols", "--coff-basereloc", "--hex-dump=.text", "--hex-dump=.data"}) {
        const std::string before = readobj(option, source);
        const std::string after = readobj(option, target);
        EXPECT_EQ(after.substr(after.find("Format:")), before.substr(before.find("Format:"))) << option;
    }
}

TEST_F(ExeImageTest, RemovesANameAtEveryLevelButNoNumber) {
    const auto image = open(buildProgram(R"(
        GONE RCDATA { "a" }
        GONE 300 { "b" }
        5 GONE { "c" }
        7 RCDATA { "d" }
        8 KEPT { "e" }
    )"));
    ASSERT_TRUE(image);
    EXPECT_EQ(asText(image->findNamedResource("KEPT").value()), "e");
    StringBuffer types;
    for (const auto& type : image->getResources()->getNumberedChildren())
        type->getTypeName(types);
    EXPECT_EQ(types.view(), "RCDATA300");

    image->removeNamedResource("GONE");
    image->removeNamedResource("7");
    ASSERT_TRUE(write(*image));
    EXPECT_THAT(resourcesOf(target), ElementsAre(ListedResource{"KEPT/8/1033", "e"}, ListedResource{"10/7/1033", "d"}));
}

TEST_F(ExeImageTest, ANewTypeComesLastAndANameBeyondAnsiSurvives) {
    std::string program = buildProgram("QQ 300 { \"kept\" }");
    program = patched(program, program.find(std::string("Q\0Q\0", 4)), 0x0416'03A9);
    const auto image = open(program);
    ASSERT_TRUE(image && image->addResourceFromMemory("new", asBytes("added"), log) && write(*image));
    EXPECT_THAT(resourcesOf(target), ElementsAre(named("300/ΩЖ/1033"), named("10/new/1")));
}

TEST_F(ExeImageTest, AProgramWithoutResourcesIsCopiedButTakesNone) {
    const std::string program = buildProgram("");
    const auto image = open(program);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->addResourceFromFile("a", "b", log));
    EXPECT_FALSE(image->addResourceFromFileEx("a", "b", "c", 1, log));
    EXPECT_FALSE(image->addResourceFromMemory("a", {}, log));
    EXPECT_THAT(log.take(), ElementsAre("error: Resources pointer is NULL (1)", "error: Resources pointer is NULL (2)",
                                        "error: Resources pointer is NULL (3)"));
    EXPECT_FALSE(image->findNamedResource("a"));
    ASSERT_TRUE(write(*image));
    EXPECT_EQ(readFile(target), program);

    // The directory of resources lies where the last section has no bytes in the file.
    const std::string sample = buildProgram();
    const Places at(sample);
    const std::uint32_t lastAddress = loadLittle<std::uint32_t>(&sample[at.section(3) + 12]);
    const auto beyond = open(patched(patched(sample, at.section(3) + 8, 0x1000), at.directory(2), lastAddress + 0x800));
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->addResourceFromMemory("a", {}, log));
}

TEST_F(ExeImageTest, RefusesToOpenWhatIsNotAWholeProgram) {
    const std::string program = buildProgram();
    const Places at(program);
    const std::size_t firstLeaf = program.find(fromHex("09040000"), at.tree) + 4;
    const std::size_t dataEntry = at.tree + loadLittle<std::uint32_t>(&program[firstLeaf]);
    const char* badTree = "The resources of the executable are damaged";
    const std::pair<std::string, const char*> cases[] = {
        {"", "Failed to create file mapping"},
        {"ZM" + program.substr(2), "Failed to find DOS signature"},
        {"MZ", "Failed to find NT header"},
        {patched(program, 60, 0xFFFF'FFF0), "Failed to find NT header"},
        {buildProgram(kSampleResources, "x86_64"), "Not a 32-bit executable"},
        {program.substr(0, program.size() - 1), "The sections of the executable are damaged"},
        {patched(program, at.section(1) + 20, 0xFFFF'FF00), "The sections of the executable are damaged"},
        {patched(program, at.tree + 12, 0xFFFF'0000), badTree}, // the count of entries
        {patched(program, at.tree + 16, 0xFFFF'FFFE), badTree}, // a name
        {patched(program, at.tree + 20, 0xFFFF'FFF8), badTree}, // a table
        {patched(program, at.tree + 20, 0x8000'0000), badTree}, // the root below itself
        {patched(program, firstLeaf, 0x7FFF'FFF8), badTree},
        {patched(program, dataEntry, 0x10), badTree},
        {patched(program, dataEntry + 4, 0xFFFF'FFFF), badTree},
    };
    for (const auto& [bytes, error] : cases) {
        EXPECT_FALSE(open(bytes));
        EXPECT_THAT(log.take(), ElementsAre(std::string("error: ") + error, "filename=" + source));
    }
}

TEST_F(ExeImageTest, RefusesTablesThatMultiplyBySharing) {
    std::string program = buildProgram();
    const std::size_t tree = Places(program).tree;
    constexpr std::uint32_t kEntries = 6;
    constexpr std::uint32_t kTableSize = 16 + 8 * kEntries;
    program.replace(tree, 6 * kTableSize, 6 * kTableSize, '\0');
    for (std::uint32_t level = 0; level < 5; ++level) {
        program[tree + level * kTableSize + 14] = kEntries;
        for (std::uint32_t i = 0; i < kEntries; ++i)
            program = patched(program, tree + level * kTableSize + 20 + 8 * i, 0x8000'0000 + (level + 1) * kTableSize);
    }
    EXPECT_FALSE(open(program));
}

TEST_F(ExeImageTest, RefusesToWriteALayoutThatEditingWouldBreak) {
    const std::string program = buildProgram();
    const Places at(program);
    const std::pair<const char*, std::string> cases[] = {
        {"no section alignment", patched(program, at.optional(32), 0)},
        {"no file alignment", patched(program, at.optional(36), 0)},
        {"one section", patched(program, at.ntHeader + 4, 0x0001'014C)},
        {"resources under another name", patched(program, at.section(2), 0x41)},
        {"a resource section without a tree", patched(program, at.directory(2), 0)},
        {"imports among the resources", patched(program, at.directory(1), 0x3010)},
        {"a gap in memory", patched(program, at.section(3) + 12, 0x9000)},
        {"data inside the headers", patched(program, at.section(0) + 20, 0x10)},
    };
    for (const auto& [what, bytes] : cases) {
        const auto image = open(bytes);
        ASSERT_TRUE(image) << what;
        EXPECT_FALSE(write(*image)) << what;
        EXPECT_THAT(log.take(), Contains("error: The layout of the executable is not supported")) << what;
    }
    EXPECT_THAT(namesIn(directory.path()), ElementsAre("source.exe"));
}

TEST_F(ExeImageTest, ReplacesItsOwnFileOnlyWhenAllIsWritten) {
    const std::string program = buildProgram();
    const auto image = open(program);
    ASSERT_TRUE(image && image->addResourceFromFile("late", (directory / "late").c_str(), log));
    EXPECT_FALSE(image->write(source.c_str(), nullptr, log));

    directory.write("late", "here now");
    log.take();
    {
        const FileSizeLimit limit(program.size());
        EXPECT_FALSE(image->write(source.c_str(), nullptr, log));
    }
    EXPECT_THAT(log.take(),
                ElementsAre("error: Failed to write section data", "section_name=.rsrc", "filename=" + source));
    EXPECT_EQ(readFile(source), program);

    struct : ProgressEvent {
        void percentDone(std::uint32_t percent, bool& /*abort*/) override { last = percent; }
        std::uint32_t last = 0;
    } progress;
    ASSERT_TRUE(image->write(source.c_str(), &progress, log));
    EXPECT_EQ(progress.last, 100U);
    EXPECT_EQ(resourceAt(source, "10/late/1"), "here now");
    EXPECT_THAT(namesIn(directory.path()), ElementsAre("late", "source.exe"));
}

TEST_F(ExeImageTest, TheFirstImageOfAnIconFileReplacesTheFirstIcon) {
    const std::string icon = iconFile({8, 16, 32});
    const auto image = open(buildProgram());
    ASSERT_TRUE(image && image->replaceIcon(directory.write("new.ico", icon).c_str()) && write(*image));

    std::vector<ListedResource> expected = resourcesOf(source);
    expected.at(0).data = icon.substr(6 + 3 * 16, 328);
    expected.at(4).data = fromHex("0000 0100 0300" + repeated(" 08 08 00 00 0100 2000 48010000 0100", 3));
    EXPECT_EQ(resourcesOf(target), expected);
}

TEST_F(ExeImageTest, AnIconThatCannotBeUsedChangesNothing) {
    const std::string icon = iconFile({8, 16});
    const auto image = open(buildProgram());
    ASSERT_TRUE(image);
    for (const std::string& bad : {iconFile({}), icon.substr(0, 5), icon.substr(0, 20), icon.substr(0, icon.size() - 1),
                                   patched(icon, 6 + 8, 0), patched(icon, 6 + 12, 0xFFFF'FFFF)})
        EXPECT_FALSE(image->replaceIcon(directory.write("bad.ico", bad).c_str())) << bad.size();
    EXPECT_FALSE(image->replaceIcon((directory / "missing.ico").c_str()));
    ASSERT_TRUE(write(*image));
    EXPECT_EQ(resourcesOf(target), resourcesOf(source));

    const auto onlyNamedGroup = open(buildProgram("MAIN ICON \"small.ico\""));
    ASSERT_TRUE(onlyNamedGroup);
    EXPECT_FALSE(onlyNamedGroup->replaceIcon(directory.write("good.ico", icon).c_str()));
}

} // namespace
