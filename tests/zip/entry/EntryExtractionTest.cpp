#include "base/ProgressMonitor.h"
#include "foundation/XString.h"
#include "platform/FileOperations.h"
#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/TestData.h"
#include "zip/PythonZip.h"
#include "zip/entry/EntryHolder.h"
#include "zip/entry/ZipCallback.h"

#include <gmock/gmock.h>

#include <map>

namespace Zandrel {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

struct EntryExtraction : testing::Test {
    std::string archiveOf(const std::string& statements, bool streamed = false) {
        return directory.write("python.zip", pythonZip(statements, streamed));
    }

    /// Runs a shell command beside the files, and gives the path of the archive "peer.zip" that it makes.
    std::string madeBy(const std::string& command) {
        outputOf({"sh", "-c", "cd \"$0\" && rm -f peer.zip && " + command, directory.path()});
        return directory / "peer.zip";
    }

    void expectEveryRouteGives(EntryHolder& zip, std::size_t index, const std::string& content) {
        const TempDirectory target;
        ClsZipEntry2& entry = *zip.entries.at(index);
        EXPECT_TRUE(zip.plain(index) == content) << entry.name();
        ASSERT_TRUE(zip.unzip(index, target / "all")) << entry.name();
        ASSERT_TRUE(entry.Extract(false, "Extract", XString::fromUtf8(target / "one"))) << entry.name();
        EXPECT_TRUE(readFile(target / ("all/" + entry.name())) == content);
        EXPECT_TRUE(readFile(target / ("one/" + entry.name())) == content);
    }

    void expectEveryRouteFails(EntryHolder& zip, std::size_t index) {
        EXPECT_EQ(zip.plain(index), std::nullopt);
        EXPECT_FALSE(zip.unzip(index, directory / "out"));
        EXPECT_FALSE(zip.entries.at(index)->ExtractInto(XString::fromUtf8(directory / "out")));
    }

    TempDirectory directory;
};

TEST_F(EntryExtraction, ReadsWhatThePeersWrite) {
    const std::map<std::string, std::string> files{{"text", repeated("a line of text\n", 500)}, {"empty", ""}};
    for (const auto& [name, content] : files)
        directory.write(name, content);

    for (const char* command : {
             "zip peer.zip text empty",
             "zip -0 peer.zip text empty",
             "zip - text empty | cat > peer.zip",
             "zip -P secret peer.zip text empty",
             "zip -0 -P secret - text empty | cat > peer.zip",
             "7z a -psecret peer.zip text empty",
             "7z a -psecret -mem=AES128 peer.zip text empty",
             "7z a -psecret -mem=AES256 -mx=0 peer.zip text empty",
             "zip peer.zip empty && 7z a -psecret -mem=AES192 peer.zip text",
         }) {
        SCOPED_TRACE(command);
        EntryHolder zip(madeBy(command), "secret");
        ASSERT_EQ(zip.entries.size(), 2);
        for (const std::size_t index : {0, 1})
            expectEveryRouteGives(zip, index, files.at(zip.entries[index]->name()));
    }
}

TEST_F(EntryExtraction, DecodesImplodedEntriesAfterDecryptingThem) {
    // Two trees whose codes all have six bits; then the literals "a" and "b", and six bytes from two back.
    const std::string plain = directory.write("plain.zip", pythonZip(R"(
import struct, zlib
bits = '1' + '10000110' + '1' + '01000110' + '0' + '1000000' + '111111' + '111011'
z.writestr('a', bytes.fromhex('03f5f5f5f5' * 2) + int(bits[::-1], 2).to_bytes(5, 'little'))
i = z.infolist()[0]
i.compress_type, i.flag_bits, i.CRC, i.file_size = 6, 2, zlib.crc32(b'abababab'), 8
data.seek(0); data.write(i.FileHeader()))"));

    for (const bool encrypted : {false, true}) {
        std::string path = plain;
        if (encrypted) {
            std::string archive = readFile(plain);
            ZipLocalHeader header = ZipLocalHeader::read(asBytes(archive).data());
            DataBuffer data(std::string(PwdProtect::kHeaderSize, '\0') + archive.substr(31, header.compressedSize));
            PwdProtect cipher;
            cipher.setPassword("secret");
            cipher.makeEncryptionHeader(header.crc, data.span().first<PwdProtect::kHeaderSize>());
            cipher.encrypt(data.span().subspan(PwdProtect::kHeaderSize));
            header.flags |= zipFormat::kEncryptedFlag;
            header.compressedSize += PwdProtect::kHeaderSize;
            archive = std::string(asText(header.toBytes())) + 'a' + std::string(data.text());
            path = directory.write("encrypted.zip", archive + pythonZip(""));
        } else {
            ASSERT_EQ(outputOf({"unzip", "-p", path}), "abababab");
        }

        EntryHolder zip(path, "secret");
        expectEveryRouteGives(zip, 0, "abababab");
        ASSERT_TRUE(zip.writeTo(directory / "rewritten.zip"));
        EXPECT_EQ(outputOf({"7z", "x", "-so", directory / "rewritten.zip"}), "abababab");
    }
}

TEST_F(EntryExtraction, StreamsLargeEntries) {
    const std::string content = randomBytes(4'000'100);
    directory.write("large", content);
    for (const char* command : {"zip -0 - large | cat > peer.zip", "7z a -psecret -mem=AES128 -mx=0 peer.zip large"}) {
        EntryHolder zip(madeBy(command), "secret");
        EXPECT_TRUE(zip.plain(0) == content) << command;
    }
}

TEST_F(EntryExtraction, UsesThePasswordOfTheOpeningOrElseTheCurrentOne) {
    directory.write("text", "hidden");
    for (const char* command : {"zip -P secret peer.zip text", "7z a -psecret -mem=AES256 peer.zip text"}) {
        const std::string path = madeBy(command);
        EntryHolder opened(path, "secret");
        opened.settings().crypt.password.setString("for writing");
        opened.entries[0]->SetFileDateTime({.year = 1999, .month = 1, .day = 1});
        EXPECT_EQ(opened.plain(0), "hidden");

        EntryHolder later(path);
        expectEveryRouteFails(later, 0);
        later.settings().crypt.password.setString("secret");
        EXPECT_EQ(later.plain(0), "hidden");
    }
}

TEST_F(EntryExtraction, FailsOnDamagedData) {
    constexpr std::size_t kMethod = 8;
    constexpr std::size_t kCrc = 14;
    constexpr std::size_t kSize = 22;
    constexpr std::size_t kData = 31;
    const std::string stored = pythonZip("z.writestr('a', 'abcd' * 25)");
    const std::string deflated = pythonZip("z.writestr('a', 'abcd' * 25, ZIP_DEFLATED)");
    const std::string streamed = pythonZip("z.writestr('a', 'abcd' * 25, ZIP_DEFLATED)", true);
    const auto changed = [](std::string archive, std::size_t at, int by) {
        archive[at] = static_cast<char>(archive[at] + by);
        return archive;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"stored byte", changed(stored, kData, 1)},
        {"deflated byte", changed(deflated, kData + 2, 1)},
        {"no last block", changed(deflated, kData, -1)},
        {"local CRC", changed(deflated, kCrc, 1)},
        {"central CRC", changed(deflated, deflated.find("PK\1\2") + 16, 1)},
        {"size too great", changed(deflated, kSize, 1)},
        {"size too small", changed(deflated, kSize, -1)},
        {"size 0", changed(stored, kSize, -100)},
        {"unknown method", changed(deflated, kMethod, 4)},
        {"lost descriptor", changed(streamed, streamed.find("PK\7\10") + 8, 1)},
    };
    for (const auto& [damage, archive] : cases) {
        SCOPED_TRACE(damage);
        EntryHolder zip(directory.write("damaged.zip", archive));
        expectEveryRouteFails(zip, 0);
        EXPECT_THAT(zip.log.take(), Contains("error: Unzip failed"));
    }

    EntryHolder cut(directory.write("cut.zip", stored));
    directory.write("cut.zip", stored.substr(0, 50));
    expectEveryRouteFails(cut, 0);
    EXPECT_THAT(cut.log.take(), Contains("error: Bad data position in Zip file entry header"));
}

TEST_F(EntryExtraction, WritesNoMoreThanTheHeaderStates) {
    std::string archive = pythonZip("z.writestr('bomb', bytes(0x1000010), ZIP_DEFLATED)");
    archive[25] = 0;
    EntryHolder zip(directory.write("bomb.zip", archive));
    EXPECT_FALSE(zip.unzip(0, directory.path()));
    EXPECT_LE(readFile(directory / "bomb").size(), 0x10);
}

TEST_F(EntryExtraction, KeepsHostileNamesBelowTheTarget) {
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"/abs/x", "abs/x"},  {R"(\\srv\x)", "srv/x"},  {R"(C:\\dir\x)", "dir/x"}, {"/c:/x", "x"},
        {"c:x", "c:x"},       {"a..b/..x", "a..b/..x"}, {"../x", nullptr},         {R"(a\..\..\x)", nullptr},
        {"a/../x", nullptr},  {"C:/../x", nullptr},     {"..", nullptr},           {"../d/", nullptr},
        {"..\0/x"s, nullptr},
    };
    const std::string source = directory.write("source", "data");
    const std::string archive = archiveOf("z.writestr('mapped', 'data')");
    for (const auto& [name, expected] : cases) {
        EntryHolder zip(archive);
        zip.entries[0]->SetFileName(XString::fromUtf8(name));
        zip.addFile(name, source);
        zip.addData(name, "data");
        for (std::size_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(name + " as kind " + std::to_string(kind));
            const TempDirectory outer;
            const std::string target = outer / "target";
            EXPECT_EQ(zip.entries[kind]->Extract(false, "Extract", XString::fromUtf8(target)), expected != nullptr);
            EXPECT_EQ(zip.unzip(kind, target), expected != nullptr);
            EXPECT_THAT(namesIn(outer.path()), ElementsAre("target"));
            if (expected)
                EXPECT_EQ(readFile(target + '/' + expected), "data");
            else
                EXPECT_THAT(namesIn(target), IsEmpty());
        }
    }
}

TEST_F(EntryExtraction, TellsDirectoriesFromEmptyFiles) {
    EntryHolder zip(archiveOf(R"(
z.writestr('empty', '')
for name, attributes in ('slash/', 0x20), ('flagged', 0x10), ('../above/', 0x10):
    i = ZipInfo(name); i.external_attr = attributes; z.writestr(i, ''))",
                              true));
    for (const std::size_t index : {0, 1, 2}) {
        EXPECT_TRUE(zip.unzip(index, directory / "paths"));
        EXPECT_TRUE(zip.unzip(index, directory / "flat", true));
    }
    EXPECT_FALSE(zip.unzip(3, directory / "paths"));
    EXPECT_EQ(readFile(directory / "paths/empty"), "");
    EXPECT_THAT(namesIn(directory / "paths/slash"), IsEmpty());
    EXPECT_THAT(namesIn(directory / "paths/flagged"), IsEmpty());
    EXPECT_THAT(namesIn(directory / "flat"), ElementsAre("empty"));
}

TEST_F(EntryExtraction, AppliesTheTimeAndTheAttributes) {
    const FakeClock clock(0, -60);
    EntryHolder zip(archiveOf("i = ZipInfo('a', (2001, 9, 9, 2, 46, 40)); i.external_attr = 1; z.writestr(i, 'x')"));
    const ExtractionTarget target(directory.path(), false);
    EXPECT_TRUE(zip.entries[0]->isNewerThanFile(target));
    ASSERT_TRUE(zip.unzip(0, directory.path()));
    EXPECT_EQ(platform::statusOf(directory / "a")->lastWriteTime.unixSeconds(), 1'000'000'000);
    EXPECT_EQ(permissionsOf(directory / "a") & 0222, 0);
    EXPECT_FALSE(zip.entries[0]->isNewerThanFile(target));
}

TEST_F(EntryExtraction, FailsWhenTheFileCannotBeWritten) {
    const std::string archive = archiveOf("z.writestr('taken', ''); z.writestr('python.zip', 'x'); "
                                          "z.writestr('long', 'x' * 2000)");
    const std::string before = readFile(archive);
    directory.write("taken/inside", "");
    EntryHolder zip(archive);
    for (const std::size_t index : {0, 1}) {
        EXPECT_FALSE(zip.unzip(index, directory.path()));
        EXPECT_THAT(zip.log.take(), Contains("error: Failed to open file for write"));
    }
    EXPECT_EQ(readFile(archive), before);
    EXPECT_FALSE(zip.entries[2]->ExtractInto(XString::fromUtf8(archive)));

    const FileSizeLimit limit(1000);
    EXPECT_FALSE(zip.unzip(2, directory.path()));
}

TEST_F(EntryExtraction, ReportsProgressToTheHookOfItsDirection) {
    struct Percentages final : ZipCallback {
        void UnzipPercentDone(std::uint32_t percent, bool&) override { unzipped = percent; }
        void WriteZipPercentDone(std::uint32_t percent, bool&) override { written = percent; }
        std::uint32_t unzipped = 0;
        std::uint32_t written = 0;
    } callback;
    EntryHolder zip(archiveOf("z.writestr('a', 'x' * 300, ZIP_DEFLATED); z.writestr('../refused', 'x' * 100)"));
    ProgressMonitor monitor(&callback, 400);
    ExtractionTarget target(directory.path(), false);
    MemoryDataPool pool;

    EXPECT_TRUE(zip.entries[0]->UnzipToFile(target, zip.log, &monitor, pool));
    callback.setWriting(true);
    EXPECT_FALSE(zip.entries[1]->UnzipToFile(target, zip.log, &monitor, pool));
    EXPECT_EQ(callback.unzipped, 75);
    EXPECT_EQ(callback.written, 100);
}

TEST_F(EntryExtraction, AnEntryDoesNotReadTheNextSourceOfItsArchive) {
    const std::string archive = archiveOf("z.writestr('a', 'x')");
    EntryHolder zip(archive);
    zip.setSourceFile(archive);
    DataBuffer bytes;
    EXPECT_FALSE(zip.entries[0]->Copy(bytes));
}

} // namespace
} // namespace Zandrel
