#include "foundation/XString.h"
#include "support/Deflating.h"
#include "support/FakeClock.h"
#include "support/TestData.h"
#include "zip/PythonZip.h"
#include "zip/entry/EntryHolder.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using Kind = ClsZipEntry2::Kind;
using testing::ElementsAre;

TEST(EntryData, EditingMakesADataEntryOfEveryKind) {
    const TempDirectory directory;
    EntryHolder zip(directory.write("a.zip", pythonZip("z.writestr('dir/mapped', 'old', ZIP_DEFLATED)")));
    zip.addFile("not its path", directory.write("file", "old"));
    zip.addData("data", "old");
    for (std::size_t index = 0; index < 3; ++index) {
        ClsZipEntry2& entry = *zip.entries[index];
        EXPECT_EQ(entry.GetUncompressedSize(), 3);
        ASSERT_TRUE(entry.AppendData(StringBuffer("+new")));
        EXPECT_EQ(entry.GetEntryType(), Kind::Data);
        EXPECT_EQ(zip.plain(index), "old+new");
        ASSERT_TRUE(entry.ReplaceData(DataBuffer()));
        EXPECT_EQ(zip.plain(index), "");
    }
    XString name;
    zip.entries[0]->GetFileName(name);
    EXPECT_EQ(name.utf8View(), "dir\\mapped");

    ClsZipEntry2& missing = zip.addFile("missing", directory / "missing");
    EXPECT_FALSE(missing.ReplaceData(StringBuffer("new")));
    EXPECT_EQ(missing.GetEntryType(), Kind::File);
}

TEST(EntryData, GivesItsDataAsText) {
    EntryHolder zip;
    const ClsZipEntry2& entry = zip.addData("a", "\na\r\nb\rc\xE9");
    StringBuffer text;
    ASSERT_TRUE(entry.InflateToString(true, text));
    EXPECT_EQ(text.view(), "\r\na\r\nb\rc\xE9");
    ASSERT_TRUE(entry.InflateToString(false, text) && entry.InflateAppend(text));
    EXPECT_EQ(text.view(), "\na\nbc\xE9\na\r\nb\rc\xE9");
    XString wide = XString::fromUtf8("old");
    ASSERT_TRUE(entry.InflateToXString("iso-8859-1", wide));
    EXPECT_EQ(wide.utf8View(), "\na\r\nb\rcé");
}

TEST(EntryData, GivesItsDataAsAnArchiveHoldsThem) {
    const TempDirectory directory;
    EntryHolder zip(directory.write("a.zip", pythonZip("z.writestr('mapped', b'\\xfb\\xff')")));
    StringBuffer text;
    ASSERT_TRUE(zip.entries[0]->CopyToHex(text));
    EXPECT_EQ(text.view(), "FBFF");
    ASSERT_TRUE(zip.entries[0]->CopyToBase64(text));
    EXPECT_EQ(text.view(), "+/8=");

    DataBuffer bytes;
    for (const ClsZipEntry2* entry : {&zip.addData("a", "abc"), &zip.addFile("b", directory.write("file", "abc"))}) {
        ASSERT_TRUE(entry->Copy(bytes));
        EXPECT_EQ(inflated(bytes.text()), "abc");
    }
    ASSERT_TRUE(zip.addFile("folder", directory.path()).Copy(bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(EntryData, UndoesWinZipAesAlone) {
    const TempDirectory directory;
    const std::string path = directory / "a.zip";
    outputOf({"7z", "a", "-psecret", "-mem=AES256", "-mx=0", path, directory.write("file", "hidden")});
    for (const bool right : {true, false}) {
        EntryHolder zip(path, right ? "secret" : "wrong");
        MemoryDataPool pool;
        DataBuffer data;
        bool badPassword = false;
        bool authFailed = false;
        MemoryData& archive = *zip.accessSource(pool, zip.log);
        EXPECT_EQ(zip.entries[0]->DecryptAesToMemory(archive, data, badPassword, authFailed, zip.log), right);
        EXPECT_EQ(data.text() == "hidden", right);
        EXPECT_EQ(badPassword || authFailed, !right);
    }
}

TEST(EntryData, IsMadeOnlyOfValidDeflateData) {
    EntryHolder zip;
    const std::string abc = fromHex("4b4c4a0600");
    zip.entries.push_back(ClsZipEntry2::createFromDeflated(zip, "a", asBytes(abc), zip.log));
    EXPECT_EQ(zip.plain(0), "abc");
    EXPECT_EQ(zip.entries[0]->GetCompressedSize(), 5);
    EXPECT_FALSE(ClsZipEntry2::createFromDeflated(zip, "a", asBytes(abc.substr(0, 3)), zip.log));
    EXPECT_THAT(zip.log.take(), ElementsAre("error: Failed to inflate data"));
}

TEST(EntryData, KnowsOnlySomeLevelsAndMethods) {
    EntryHolder zip;
    ClsZipEntry2& entry = zip.addData("a", "");
    for (const auto& [given, kept] : {std::pair{-1, 6}, {0, 0}, {1, 6}, {5, 6}, {7, 7}, {9, 9}, {10, 6}}) {
        entry.SetCompressionLevel(given);
        EXPECT_EQ(entry.GetCompressionLevel(), kept);
    }
    entry.SetCompressionMethod(256);
    EXPECT_EQ(entry.GetCompressionMethod(), 8);
}

TEST(EntryData, ReadsImpossibleTimesAsTheNearest) {
    const FakeClock clock;
    const TempDirectory directory;
    EntryHolder zip(directory.write("a.zip", pythonZip(R"(
for time in (1980, 0, 0, 0, 0, 0), (2001, 2, 31, 31, 63, 62): z.writestr(ZipInfo('a', time), ''))")));
    SYSTEMTIME time;
    zip.entries[0]->GetFileDateTime(time);
    EXPECT_EQ(time, (SYSTEMTIME{1980, 1, 2, 1, 0, 0, 0, 0}));
    zip.entries[1]->GetFileDateTime(time);
    EXPECT_EQ(time, (SYSTEMTIME{2001, 2, 3, 28, 23, 59, 59, 0}));
}

TEST(EntryData, GivesTheTimeThatADataEntryIsWrittenWith) {
    const FakeClock clock(1'000'000'000, -60);
    const TempDirectory directory;
    EntryHolder zip;
    ClsZipEntry2& entry = zip.addData("a", "x");
    SYSTEMTIME first;
    entry.GetFileDateTime(first);
    platform::Clock::sleep(3'600'000);
    SYSTEMTIME later;
    entry.GetFileDateTime(later);
    ASSERT_TRUE(zip.writeTo(directory / "a.zip"));

    // The archive holds local time, an hour ahead of the UTC of 1,000,000,000 seconds after 1970.
    EXPECT_EQ(outputOf(python("import sys, zipfile\nprint(*zipfile.ZipFile(sys.argv[1]).infolist()[0].date_time)",
                              {directory / "a.zip"})),
              "2001 9 9 2 46 40\n");
    EXPECT_EQ(first, (SYSTEMTIME{2001, 9, 0, 9, 1, 46, 40, 0}));
    EXPECT_EQ(later, first);
}

TEST(EntryData, AClearedEntryStandsForNothing) {
    EntryHolder zip;
    ClsZipEntry2& entry = zip.addData("a", "data");
    entry.clear();
    const TempDirectory directory;
    DataBuffer bytes;
    EXPECT_EQ(entry.name(), "");
    EXPECT_EQ(entry.GetUncompressedSize(), 0);
    EXPECT_FALSE(entry.Inflate(bytes) || entry.Copy(bytes) || entry.AppendData(bytes) ||
                 zip.unzip(0, directory.path()));
    EXPECT_TRUE(entry.ExtractInto(XString::fromUtf8(directory.path())));
}

TEST(EntryData, DumpsRecordsForDebugging) {
    const TempDirectory directory;
    const CurrentDirectory inside(directory.path());
    ClsZipEntry2::dumpLocalHeader("a", {.method = 8, .modified = {}, .crc = 0xAB});
    ClsZipEntry2::dumpCentralRecord("b", {.modified = {}, .externalAttributes = 0x20, .localHeaderOffset = 31});
    const std::string sizes = "compressedSize: 0\nuncompressedSize: 0\nfileNameLen: 0\nextraFieldLen: 0\n";
    EXPECT_EQ(readFile("dentLog.txt"),
              "****\n[a]\nbitFlags: 0\ncrc32: ab\n" + sizes + "compressionMethod: 8\n****\n" +
                  "----\n[b]\nbitFlags: 0\ncrc32: 0\n" + sizes +
                  "internalFileAttr: 0\nexternalFileAttr: 20\nrelativeOffset: 31\ncompressionMethod: 0\n----\n");
}

TEST(AltData, IsReadInChunksAndStartsAgain) {
    AltData data;
    data.setData(asBytes("abcde"));
    std::array<std::uint8_t, 3> chunk{};
    for (const auto& [expected, more] : {std::pair{"abc", true}, {"dec", false}, {"abc", true}}) {
        EXPECT_EQ(data.readChunk(chunk), more);
        EXPECT_EQ(asText(chunk), expected);
    }
}

TEST(AltData, MeasuresAndWritesItselfIntoMemory) {
    LineLog log;
    AltData data;
    data.setData(asBytes(repeated("abc", 100)));
    EXPECT_EQ(data.deflateData(0, 6), 300);
    const std::uint64_t size = data.deflateData(8, 6);
    DataBuffer bytes;
    ASSERT_TRUE(data.appendCompressed(bytes, {}, log));
    EXPECT_EQ(bytes.getSize(), size);
    EXPECT_EQ(inflated(bytes.text()), repeated("abc", 100));
    data.appendData(asBytes("something else"));
    EXPECT_GT(data.deflateData(8, 6), size);

    bytes.clear();
    EXPECT_FALSE(data.appendLocalEntry(bytes, "a", 6, 6, {}, codepage::kDosUs, log));
    EXPECT_THAT(log.take(), ElementsAre("error: Cannot extract Imploded data. (2)"));
    ASSERT_TRUE(data.appendLocalEntry(bytes, "a", 8, 6, {}, codepage::kDosUs, log));
    const auto directoryOffset = static_cast<std::uint32_t>(bytes.getSize());
    ASSERT_TRUE(data.appendCentralEntry(bytes, "", log));
    bytes.append(ZipEndRecord{ZipEndRecord::kSignature, 0, 0, 1, 1, 47, directoryOffset, 0}.toBytes());
    const TempDirectory directory;
    EXPECT_EQ(outputOf({"unzip", "-p", directory.write("a.zip", bytes.text())}),
              repeated("abc", 100) + "something else");
}

TEST(ZipSystem, FindsObjectsWhateverTheHintAndLivesAsLongAsItsReferences) {
    ZipSystem::Reference survivor;
    std::vector<std::uint32_t> ids;
    std::uint32_t zipId = 0;
    {
        const ZipSystem::Reference system = ZipSystem::create();
        auto zip = std::make_unique<EntryHolder>();
        for (std::size_t index = 0; index < 3; ++index) {
            auto entry = ClsZipEntry2::createDataEntry(*zip, std::to_string(index), {});
            ids.push_back(entry->GetObjectId());
            EXPECT_EQ(system->addEntry(std::move(entry)), index);
        }
        zipId = zip->GetObjectId();
        system->addZip(std::move(zip));
        survivor = system;
    }

    survivor->removeEntry(ids[0], 1);
    std::size_t hint = 2;
    EXPECT_FALSE(survivor->findEntry(ids[0], hint));
    const ClsZipEntry2* last = survivor->findEntry(ids[2], hint);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name(), "2");
    EXPECT_EQ(hint, 1);

    EXPECT_EQ(survivor->findZip<EntryHolder>(zipId, hint), last->GetZip<EntryHolder>());
    survivor->removeZip(zipId, hint);
    EXPECT_FALSE(survivor->findZip<EntryHolder>(zipId, hint));
    EXPECT_TRUE(last->IsCleared());
}

} // namespace
} // namespace Zandrel
