#include "base/ProgressMonitor.h"
#include "foundation/XString.h"
#include "support/Aborter.h"
#include "support/FakeClock.h"
#include "support/TestData.h"
#include "zip/PythonZip.h"
#include "zip/entry/EntryHolder.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;
using testing::Contains;
using testing::HasSubstr;

enum Protection : std::uint32_t { None = 0, WholeData = 1, Traditional = 100, WinZip = 4 };

struct EntryWriting : testing::Test {
    static void protect(EntryHolder& zip, Protection protection, const char* password) {
        ZipCryptParams& crypt = zip.settings().crypt;
        crypt.pwdProtect = protection == Traditional;
        crypt.encryptionMode = crypt.pwdProtect ? 0 : static_cast<std::uint32_t>(protection);
        crypt.keyLength = 192;
        crypt.password.setString(password);
    }

    /// What Python makes of `expression` for each entry `i` of the output.
    std::string listed(const std::string& expression) const {
        return outputOf(python("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                               "for i in z.infolist(): print(" +
                                   expression + ")",
                               {output}));
    }

    /// The peers check the CRCs, the sizes and the authentication codes, and 7-Zip that the two headers agree.
    void expectOutputHolds(const std::string& allData, Protection protection) const {
        if (protection != WholeData) {
            EXPECT_TRUE(outputOf({"7z", "x", "-so", "-pnew", output}) == allData);
            EXPECT_THAT(outputOf({"7z", "t", "-pnew", output}), HasSubstr("Everything is Ok"));
        }
        if (protection == None || protection == Traditional) {
            EXPECT_TRUE(outputOf({"unzip", "-p", "-P", "new", output}) == allData);
        }

        EntryHolder reopened(output, "new");
        std::string ours;
        for (std::size_t index = 0; index < reopened.entries.size(); ++index) {
            const ZipWalkEntry& record = *reopened.entries[index]->getRecord();
            const std::string data = reopened.plain(index).value_or("unreadable");
            const bool flagged =
                !record.isDirectory() && (protection == WinZip || (protection == Traditional && !data.empty()));
            EXPECT_EQ(record.local.flags & 9, flagged) << record.name;
            EXPECT_EQ(record.central.flags, flagged) << record.name;
            ours += data;
        }
        EXPECT_TRUE(ours == allData);
        if (protection != None) {
            EXPECT_EQ(readFile(output).find("a line of text"), std::string::npos);
        }
    }

    TempDirectory directory;
    std::string output = directory / "output.zip";
    std::string text = repeated("a line of text\n", 300);
};

TEST_F(EntryWriting, PeersReadNewEntriesUnderEveryProtection) {
    for (const Protection protection : {None, Traditional, WinZip, WholeData}) {
        SCOPED_TRACE(protection);
        EntryHolder zip;
        protect(zip, protection, "new");
        for (const std::uint32_t method : {0, 8}) {
            const std::string folder = std::to_string(method) + '\\';
            zip.addData(folder + "data", text).SetCompressionMethod(method);
            zip.addFile(folder + "file", directory.write("file", text)).SetCompressionMethod(method);
        }
        zip.addData("no data", "");
        zip.addFile("empty", directory.write("empty", ""));
        zip.addFile("folder", directory.path());
        ASSERT_TRUE(zip.writeTo(output));
        expectOutputHolds(repeated(text, 4), protection);
    }
}

TEST_F(EntryWriting, RewritesMappedEntriesFromEveryFormIntoEveryOther) {
    directory.write("in/text", text);
    directory.write("in/empty", "");
    EntryHolder wholeData;
    protect(wholeData, WholeData, "old");
    wholeData.addFile("text", directory / "in/text");
    wholeData.addFile("empty", directory / "in/empty");
    ASSERT_TRUE(wholeData.writeTo(directory / "whole"));

    for (const char* command : {"zip -9 -r - in | cat > source.zip", "zip -0 -r -P old source.zip in",
                                "7z a -pold -mem=AES256 source.zip in", "cp whole source.zip"}) {
        outputOf({"sh", "-c", "cd \"$0\" && rm -f source.zip && " + std::string(command), directory.path()});
        for (const Protection protection : {None, Traditional, WinZip, WholeData}) {
            for (const std::uint32_t method : {0, 8}) {
                SCOPED_TRACE(testing::Message() << command << ", to " << protection << ", method " << method);
                EntryHolder zip(directory / "source.zip", "old");
                protect(zip, protection, "new");
                for (const auto& entry : zip.entries)
                    entry->SetCompressionMethod(method);
                ASSERT_TRUE(zip.writeTo(output));
                expectOutputHolds(text, protection);
            }
        }
    }
}

TEST_F(EntryWriting, CopiesUnchangedEntriesWhateverTheirMethod) {
    EntryHolder zip(directory.write("source.zip", pythonZip(R"(
for method in ZIP_DEFLATED, ZIP_BZIP2, ZIP_LZMA: z.writestr(str(method), str(list(range(999))), method, 1))")));
    ASSERT_TRUE(zip.writeTo(output));
    EXPECT_EQ(listed("i.compress_type, len(z.read(i))"), "8 4885\n12 4885\n14 4885\n");

    DataBuffer before;
    DataBuffer after;
    ASSERT_TRUE(zip.entries[0]->Copy(before) && EntryHolder(output).entries[0]->Copy(after));
    EXPECT_EQ(before.text(), after.text());
}

TEST_F(EntryWriting, DoesNotVouchForADamagedSource) {
    std::string archive = pythonZip("z.writestr('a', 'some text', ZIP_DEFLATED, 0)");
    archive[archive.find("some")] = 'S';
    EntryHolder zip(directory.write("source.zip", archive));
    protect(zip, WinZip, "new");
    EXPECT_FALSE(zip.writeTo(output));
    EXPECT_EQ(readFile(output).size(), ZipEndRecord::kSize);
}

TEST_F(EntryWriting, RecordsNamesTimesAttributesAndComments) {
    const FakeClock clock(1'000'000'000, -60);
    EntryHolder zip(directory.write("source.zip", pythonZip("z.writestr('old', 'x')")));
    zip.settings().pathPrefix.setString("top/");
    zip.entries[0]->SetFileName(XString::fromUtf8("sub\\über"));
    zip.entries[0]->SetFileDateTime({.year = 2200, .month = 1, .day = 1});
    zip.addData("sub\\data", "x").SetComment("a note");
    zip.addFile("sub\\file", directory.write("file", "")).SetFileDateTime({.year = 1970, .month = 5, .day = 5});
    zip.addFile("sub", directory.path()).SetFileDateTime({.year = 2010, .month = 2, .day = 3, .hour = 4, .second = 7});

    ASSERT_TRUE(zip.writeTo(output));
    EXPECT_EQ(
        listed("ascii(i.filename), *i.date_time, i.extract_version, i.compress_type, i.external_attr & 255, i.comment"),
        "'top/sub/\\xfcber' 2107 12 31 23 59 58 20 0 0 b''\n"
        "'top/sub/data' 2001 9 9 2 46 40 20 8 128 b'a note'\n"
        "'top/sub/file' 1980 1 1 0 0 0 20 0 32 b''\n"
        "'top/sub/' 2010 2 3 4 0 6 10 0 16 b''\n");

    zip.settings().discardPaths = true;
    ASSERT_TRUE(zip.writeTo(output));
    EXPECT_EQ(listed("ascii(i.filename)"), "'top/\\xfcber'\n'top/data'\n'top/file'\n");
}

TEST_F(EntryWriting, LeavesNothingOfEntriesThatFail) {
    EntryHolder zip;
    for (const std::string& name : {std::string("a\xFF"), std::string(), std::string(65'536, 'n')})
        zip.addData(name, "x");
    zip.addData("talkative", "x").SetComment(std::string(65'536, 'c').c_str());
    zip.addFile("missing", directory / "missing");
    zip.addFile("itself", output);
    zip.addData("cleared", "x").clear();
    zip.entries.back()->setWritten(false);
    zip.addData("good", "x");

    EXPECT_FALSE(zip.writeTo(output));
    EXPECT_EQ(listed("i.filename, i.header_offset"), "good 0\n");
    EXPECT_THAT(zip.log.take(), Contains("error: Failed to obtain file information"));
}

TEST_F(EntryWriting, CutsAnAbortedEntryBack) {
    EntryHolder zip;
    ClsZipEntry2& entry = zip.addFile("file", directory.write("file", randomBytes(500'000)));
    Aborter aborter;
    ProgressMonitor monitor(&aborter, 500'000);
    DataBuffer memory(std::string_view("before"));
    ZipOutput out(memory, zip.log);
    MemoryDataPool pool;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    EXPECT_FALSE(entry.WriteEntry(out, &monitor, zip.log, size, crc, pool, codepage::kDosUs));
    EXPECT_FALSE(entry.isWritten() || out.isSpoiled());
    EXPECT_EQ(memory.text(), "before");
}

TEST_F(EntryWriting, AFileBeyond32BitsSpoilsTheArchive) {
    ASSERT_TRUE(platform::File::open(directory / "huge", platform::File::Mode::Write).resize(0x1'0000'0000));
    EntryHolder zip;
    DataBuffer memory;
    ZipOutput out(memory, zip.log);
    EXPECT_FALSE(zip.writeEntry(zip.addFile("huge", directory / "huge"), out));
    EXPECT_TRUE(out.isSpoiled());
}

TEST_F(EntryWriting, MarksTheWholeDataModeInTheLocalHeaderOnly) {
    EntryHolder zip;
    protect(zip, WholeData, "new");
    zip.addData("a", text);
    ASSERT_TRUE(zip.writeTo(output));
    EXPECT_EQ(readFile(output).substr(31, 20), fromHex("77f239ab 00000000 01000000 c0000000 00000000"));
    EXPECT_EQ(listed("i.extra, i.compress_type, i.file_size"), "b'' 8 4500\n");
}

} // namespace
} // namespace Zandrel
