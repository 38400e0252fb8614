#include "zip/format/ZipWalk.h"

#include "charset/CodePages.h"
#include "support/LineLog.h"
#include "support/TestData.h"
#include "zip/PeerZips.h"
#include "zip/PythonZip.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;

struct Walk {
    explicit Walk(const std::string& archive, int codePage = codepage::kDosUs)
        : succeeded(ZipWalk::walkMemory(asBytes(archive), log, entries, comment, end, codePage)) {}

    const ZipWalkEntry& operator[](int index) const { return *entries.elementAt(index); }

    LineLog log;
    ZipWalk::Entries entries;
    StringBuffer comment;
    ZipEndRecord end;
    bool succeeded;
};

std::string localRecord(const std::string& name, std::uint16_t flags = 0, std::uint32_t size = 0) {
    const ZipLocalHeader header{.signature = ZipLocalHeader::kSignature,
                                .flags = flags,
                                .modified = {},
                                .compressedSize = size,
                                .nameSize = std::uint16_t(name.size())};
    return std::string(asText(header.toBytes())) + name;
}

std::string centralRecord(const std::string& name, const std::string& comment = "") {
    const ZipCentralRecord record{.signature = ZipCentralRecord::kSignature,
                                  .modified = {},
                                  .nameSize = std::uint16_t(name.size()),
                                  .commentSize = std::uint16_t(comment.size())};
    return std::string(asText(record.toBytes())) + name + comment;
}

std::string endRecord() {
    return "PK\5\6" + std::string(18, '\0');
}

std::string littleEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int index = 0; index < width; ++index, value >>= 8)
        bytes += static_cast<char>(value & 0xFF);
    return bytes;
}

TEST(ZipWalk, ReadsTheRecordsOfAnotherWriterBehindAPrefix) {
    const std::string archive = pythonZip(R"(
i = ZipInfo('docs/a.txt', (2004, 2, 29, 13, 45, 58)); i.comment = b'note'; i.external_attr = 0x21
z.writestr(i, '123456789'); z.writestr('docs/img/', ''); z.comment = b'all of it')");

    for (const std::size_t prefix : {0, 4, 8, 12, 13, 40'001}) {
        const Walk walk(std::string(prefix, 'x') + archive);
        ASSERT_TRUE(walk.succeeded) << prefix;
        ASSERT_EQ(walk.entries.getSize(), 2);
        EXPECT_EQ(walk[0].name, "docs/a.txt");
        EXPECT_EQ(walk[0].localHeaderOffset(), prefix);
        EXPECT_EQ(walk[0].dataOffset, prefix + 40);
        EXPECT_EQ(walk[0].getCrc(), 0xCBF43926);
        EXPECT_EQ(walk[0].central.modified, (platform::DosDateTime{24 * 512 + 2 * 32 + 29, 13 * 2048 + 45 * 32 + 29}));
        EXPECT_EQ(walk[0].getAttributes(), 0x21);
        EXPECT_EQ(walk[0].comment(), "note");
        EXPECT_FALSE(walk[0].isDirectory());
        EXPECT_FALSE(walk[0].checkPassword(""));
        EXPECT_TRUE(walk[1].isDirectory());
        EXPECT_EQ(walk.comment.view(), "all of it");
        EXPECT_EQ(walk.end.entries, 2);
    }
}

TEST(ZipWalk, FindsTheDescriptorBehindANestedArchive) {
    const std::string signedForm = pythonZip(R"(
inner = io.BytesIO()
with ZipFile(inner, 'w') as y: y.writestr('inner', 'x' * 50000)
z.writestr('nested.zip', inner.getvalue()); z.writestr('empty', ''))",
                                             true);
    std::string unsignedForm = signedForm;
    for (int entry = 0; entry < 2; ++entry)
        unsignedForm.erase(unsignedForm.find("PK\7\10"), 4);

    for (const std::string& archive : {signedForm, unsignedForm}) {
        Walk walk(archive);
        ASSERT_TRUE(walk.succeeded);
        ASSERT_EQ(walk.entries.getSize(), 2);
        EXPECT_EQ(walk[0].getCompressedSize(), 50'000 + 30 + 46 + 22 + 2 * 5);
        EXPECT_EQ(walk[0].getCrc(), walk[0].central.crc);
        EXPECT_EQ(walk[1].name, "empty");
        EXPECT_FALSE(walk[1].isDirectory());
    }
}

TEST(ZipWalk, MatchesCentralRecordsInAnyOrderAndTwinsInTheirs) {
    const Walk walk(localRecord("twin") + localRecord("b") + "junk" + localRecord("twin") + localRecord("bare") +
                    centralRecord("twin", "1") + centralRecord("twin", "2") + centralRecord("b", "3") +
                    centralRecord("dir/bare", "4") + endRecord());
    ASSERT_TRUE(walk.succeeded);
    EXPECT_EQ(std::string(walk[0].comment()) + std::string(walk[1].comment()) + std::string(walk[2].comment()) +
                  std::string(walk[3].comment()),
              "1324");
}

TEST(ZipWalk, AcceptsWhatIsMerelyUntidy) {
    const std::string entry = localRecord("a") + centralRecord("a");
    std::string cutComment = endRecord() + "abc";
    cutComment[20] = 4;
    for (const std::string& archive : {endRecord(), localRecord("a") + endRecord(), entry + std::string(30, 'x'),
                                       entry + cutComment, localRecord("a", 8, 2) + "xx" + endRecord()}) {
        Walk walk(archive);
        EXPECT_TRUE(walk.succeeded) << toHex(archive);
        EXPECT_TRUE(walk.comment.empty());
    }
}

TEST(ZipWalk, ReadsNamesInTheCodePageOrElseIn437) {
    const std::string archive = localRecord("\x81") + centralRecord("\x81") + endRecord();
    EXPECT_EQ(Walk(archive, 866)[0].name, "Б");
    const Walk undefined(archive, codepage::kUsAscii);
    ASSERT_TRUE(undefined.succeeded);
    EXPECT_EQ(undefined[0].name, "ü");
}

TEST(ZipWalk, ReadsNamesAndCommentsFlaggedAsUtf8) {
    const std::string archive = pythonZip(R"(
i = ZipInfo('世界/ü.txt'); i.comment = 'コメント'.encode(); z.writestr(i, 'x'); z.writestr('café', 'y'))");
    const Walk walk(archive);
    ASSERT_TRUE(walk.succeeded);
    ASSERT_EQ(walk.entries.getSize(), 2);
    EXPECT_EQ(walk[0].name, "世界/ü.txt");
    EXPECT_EQ(walk[0].comment(), "コメント");
    EXPECT_EQ(walk[1].name, "café");

    // Without the flag the same bytes are in the code page. A flag on bytes that are not UTF-8 is not believed.
    const std::string world = "\xE4\xB8\x96\xE7\x95\x8C";
    const Walk unflagged(localRecord(world) + centralRecord(world) + endRecord());
    EXPECT_EQ(unflagged[0].name, "Σ╕ûτòî");
    EXPECT_EQ(Walk(localRecord("\x81", zipFormat::kUtf8Flag) + centralRecord("\x81") + endRecord())[0].name, "ü");
}

/// Each entry's name, sizes and CRC-32, as Python's zipfile reads them from the central directory.
std::string pythonListing(const std::string& archive) {
    return outputOf(python(R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, i.compress_size, i.file_size, '%08x' % i.CRC)
)",
                           {TempDirectory().write("z.zip", archive)}));
}

std::string listing(const Walk& walk) {
    std::string text;
    for (const auto& entry : walk.entries) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", entry->getCrc());
        text += entry->name + ' ' + std::to_string(entry->getCompressedSize()) + ' ' +
                std::to_string(entry->getUncompressedSize()) + ' ' + crc + '\n';
    }
    return text;
}

/// The end record that ends `archive`, which has no comment.
ZipEndRecord lastEndRecord(const std::string& archive) {
    return ZipEndRecord::read(asBytes(archive).last(ZipEndRecord::kSize).data());
}

/// What a zip64 end record and its locator add after the central directory of `archive`, before an end record.
std::string withZip64End(std::string archive, const std::string& end) {
    const ZipEndRecord former = lastEndRecord(archive);
    archive.resize(archive.size() - ZipEndRecord::kSize);
    const std::string zip64End = fromHex("504b0606 2c00000000000000 2d00 2d00 00000000 00000000") +
                                 littleEndian(former.entries, 8) + littleEndian(former.entries, 8) +
                                 littleEndian(former.directorySize, 8) + littleEndian(former.directoryOffset, 8);
    const std::string locator = fromHex("504b0607 00000000") + littleEndian(archive.size(), 8) + fromHex("01000000");
    return archive + zip64End + locator + end;
}

/// Writers that cannot tell the sizes before the data put zip64 sizes in the local header, and real ones elsewhere.
TEST(ZipWalk, ReadsZip64RecordsBesideRealValues) {
    const std::string text = test::repeated("All work and no play. ", 5000);
    const TempDirectory files;
    const std::string seekable = files / "seekable.zip";
    outputOf({"sh", "-c", "zip -q - - > \"$0\"", seekable}, text);
    const std::string plain = pythonZip("z.writestr('a', 'hello')");
    const std::string deflatedZip64 = "i = ZipInfo('a'); i.compress_type = ZIP_DEFLATED\n"
                                      "with z.open(i, 'w', force_zip64=True) as f: f.write(b'hello' * 1000)";
    // A local header whose sizes are marked and whose zip64 field holds none, where the central record holds them.
    std::string emptyField = pythonZip(deflatedZip64);
    emptyField.replace(18, 8, fromHex("ffffffff ffffffff"));
    emptyField.replace(emptyField.find(fromHex("01001000")) + 4, 16, std::string(16, '\0'));
    const std::string archives[] = {
        outputOf({"zip", "-q", "-", "-"}, text),
        emptyField,
        readFile(seekable),
        pythonZip("with z.open('a', 'w', force_zip64=True) as f: f.write(b'hello')"),
        pythonZip(deflatedZip64),
        pythonZip("with z.open('a', 'w', force_zip64=True) as f: f.write(b'hello')", true),
        pythonZip("z.writestr('a', 'hello', ZIP_STORED)\n"
                  "with z.open('b', 'w', force_zip64=True) as f: f.write(b'x' * 70000)",
                  true),
        withZip64End(plain, plain.substr(plain.size() - ZipEndRecord::kSize)),
    };
    for (const std::string& archive : archives) {
        Walk walk(archive);
        ASSERT_TRUE(walk.succeeded) << testing::PrintToString(walk.log.take());
        EXPECT_EQ(listing(walk), pythonListing(archive)) << toHex(archive.substr(0, 200));
    }
}

TEST(ZipWalk, RefusesZip64WhereItNeedsTheWideValues) {
    // Sizes of 5 GiB in the zip64 field of a local header whose sizes are marked, and in a descriptor.
    const std::string fiveGiB = littleEndian(5ULL << 30, 8);
    std::string wideLocal = pythonZip("with z.open('a', 'w', force_zip64=True) as f: f.write(b'hello')");
    wideLocal.replace(18, 8, fromHex("ffffffff ffffffff"));
    wideLocal.replace(wideLocal.find(fromHex("01001000")) + 4, 8, fiveGiB);
    std::string wideDescriptor = pythonZip("with z.open('a', 'w', force_zip64=True) as f: f.write(b'hello')", true);
    wideDescriptor.replace(wideDescriptor.find("PK\7\10") + 16, 8, fiveGiB);

    const TempDirectory files;
    const std::string forced = files / "forced.zip";
    outputOf({"zip", "-q", "-fz", forced, files.write("a", "hello")});
    const std::string plain = pythonZip("z.writestr('a', 'hello')");
    const std::string markedEnd = fromHex("504b0506 0000 0000 ffff ffff ffffffff ffffffff 0000");
    const std::string crafted = withZip64End(plain, markedEnd);
    ASSERT_EQ(outputOf(python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())",
                              {files.write("z.zip", crafted)})),
              "['a']\n");

    const std::pair<std::string, std::string> cases[] = {
        {wideLocal, "error: Zip64 archives are not supported (64-bit entry sizes)"},
        {wideDescriptor, "error: Zip64 archives are not supported (64-bit entry sizes)"},
        {readFile(forced), "error: Zip64 archives are not supported (64-bit entry sizes or offset)"},
        {crafted, "error: Zip64 archives are not supported (64-bit end record)"},
        {withZip64End(plain, ""), "error: Zip64 archives are not supported (64-bit end record)"},
    };
    for (const auto& [archive, story] : cases) {
        Walk walk(archive);
        EXPECT_FALSE(walk.succeeded);
        EXPECT_THAT(walk.log.take(), testing::ElementsAre(story, testing::StartsWith("filePosition=")))
            << toHex(archive);
    }
    ASSERT_TRUE(Walk(plain).succeeded);
}

/// A prefix that holds signatures of its own leads the walk from the first of them astray, and one of a few bytes hides
/// the first header from the search for a start; the archive is then found from its end record, as other readers find
/// it.
TEST(ZipWalk, ReadsTheArchiveThatEndsAPrefixHoldingSignatures) {
    const std::string program = zipProgram();
    ASSERT_NE(program.find("PK\3\4"), std::string::npos);
    const std::string fakeHeader = "#!/bin/sh\nexit # PK\3\4" + std::string(26, '\xFF') + "\n";
    const std::string shortPrefix = "#!\n\n\n\n";
    const TempDirectory files;
    outputOf({"zip", "-qj", files / "z.zip", files.write("a.txt", "hello\n"), files.write("b.txt", "world\n")});
    const std::string archives[] = {
        readFile(files / "z.zip"),
        pythonZip("z.writestr('docs/a', 'x' * 1000, ZIP_DEFLATED); z.writestr('b', ''); z.comment = b'note'"),
        pythonZip("z.writestr('a', 'PK\\3\\4 inside'); z.writestr('b', 'y')", true),
        bsdtarZip({{"a", "hello"}, {"b", "world"}}),
    };
    for (const std::string& prefix : {program, fakeHeader, shortPrefix}) {
        for (const std::string& archive : archives) {
            const std::string whole = prefix + archive;
            Walk walk(whole);
            ASSERT_TRUE(walk.succeeded) << prefix.size() << " + " << toHex(archive.substr(0, 40));
            EXPECT_EQ(listing(walk), pythonListing(whole));
            EXPECT_EQ(walk[0].localHeaderOffset(), prefix.size());
            EXPECT_EQ(walk.comment.view(), outputOf(python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1])"
                                                           ".comment.decode(), end='')",
                                                           {files.write("whole.zip", whole)})));
            EXPECT_EQ(walk.log.take(), std::vector<std::string>({"info: Read the archive that ends the data from its "
                                                                 "directory",
                                                                 "archiveStart=" + std::to_string(prefix.size())}));
        }
    }

    // Where no whole archive ends the data either, the failure told is that of the walk from the first signature.
    std::string damaged = archives[1];
    damaged.replace(damaged.find("PK\1\2"), 4, "PK\1?");
    const std::string refused = fakeHeader + damaged;
    EXPECT_NE(
        run(python("import sys, zipfile; zipfile.ZipFile(sys.argv[1])", {files.write("refused.zip", refused)})).status,
        0);
    Walk walk(refused);
    EXPECT_FALSE(walk.succeeded);
    EXPECT_THAT(walk.log.take(), testing::ElementsAre("error: Failed to get filename after file header",
                                                      "filePosition=" + std::to_string(fakeHeader.find("PK") + 30)));
}

/// Each entry's name and the offset of its local header, as Python's zipfile reads them from the last end record.
std::string pythonOffsets(const std::string& archive) {
    return outputOf(python(R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, i.header_offset)
)",
                           {TempDirectory().write("z.zip", archive)}));
}

std::string offsets(const Walk& walk) {
    std::string text;
    for (const auto& entry : walk.entries)
        text += entry->name + ' ' + std::to_string(entry->localHeaderOffset()) + '\n';
    return text;
}

/// Behind the end record that a walk from the front reaches stands the end record of a whole archive: an update that a
/// tool appended, or the archive behind a prefix that looks like an end record. Its directory says what the archive is.
TEST(ZipWalk, ReadsTheArchiveThatTheLastEndRecordGives) {
    const std::string former = pythonZip("z.writestr('keep.txt', 'kept'); z.writestr('x.txt', 'OLD version')");
    const std::string updated = pythonUpdate(former, "z.writestr('x.txt', 'NEW version')");
    const std::string streamed = pythonZip("z.writestr('a', 'PK\\3\\4 inside'); z.writestr('b', 'y')", true);
    const std::string twice =
        pythonUpdate(pythonUpdate(former, "z.writestr('x.txt', 'second' * 100, ZIP_DEFLATED); z.writestr('new', 'n')"),
                     "z.writestr('keep.txt', 'third'); z.comment = b'last'");
    // The new header leaves its values to a descriptor that its writer left out; the record holds them.
    std::string undescribed = updated;
    undescribed[former.size() + 6] |= 8;
    undescribed.replace(former.size() + 14, 12, std::string(12, '\0'));
    std::string overlongComment = updated;
    overlongComment[overlongComment.size() - 2] = 100;
    const std::string archives[] = {
        updated,
        twice,
        undescribed,
        pythonUpdate(streamed, "z.writestr('b', 'z')"),
        pythonUpdate(former, "z.writestr('other', 'o')"),
        // Bytes behind an end record that no reader cuts off, and then an archive appended to all of it.
        pythonUpdate(former + "tail", "z.writestr('new', 'n')"),
        std::string(4, 'x') + "PK\5\6" + std::string(18, '\0') + former,
        // An archive without entries behind another.
        former + endRecord(),
        twice + endRecord(),
        // Other bytes behind the last end record, as some tools leave them, or fewer than its comment claims.
        updated + "bytes behind the update",
        twice + "junk" + std::string(8, '\0'),
        overlongComment,
        former + pythonZip("z.writestr('b', 'B')") + "junk",
    };
    for (const std::string& archive : archives) {
        Walk walk(archive);
        ASSERT_TRUE(walk.succeeded) << testing::PrintToString(walk.log.take());
        EXPECT_EQ(listing(walk), pythonListing(archive)) << toHex(archive.substr(0, 60));
        EXPECT_EQ(offsets(walk), pythonOffsets(archive));
        EXPECT_EQ(walk.comment.view(),
                  outputOf(python("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).comment)",
                                  {TempDirectory().write("z.zip", archive)})));
        EXPECT_THAT(walk.log.take(), testing::Contains(testing::StartsWith("info: Read the archive as its last")));
    }

    // An end record's signature at any of the first four words ahead of an archive.
    for (const std::size_t at : {0, 4, 8, 12}) {
        for (const std::string& filler : {std::string(18, '\0'), std::string(18, '\xFF'), randomBytes(30)}) {
            const std::string whole = std::string(at, '.') + "PK\5\6" + filler + former;
            Walk walk(whole);
            ASSERT_TRUE(walk.succeeded) << at;
            EXPECT_EQ(listing(walk), pythonListing(whole)) << at << ' ' << toHex(filler);
            EXPECT_EQ(offsets(walk), pythonOffsets(whole));
        }
    }

    // An archive with a single end record is read from the front, so a stale twin of an entry stays an entry.
    const std::string twins = pythonZip("z.writestr('x.txt', 'OLD'); z.writestr('x.txt', 'NEW')");
    EXPECT_EQ(listing(Walk(twins)), pythonListing(twins));

    // Bytes behind an archive that hold no end record whose directory lies behind it, even one that repeats its own.
    const std::string formerEnd = former.substr(former.size() - ZipEndRecord::kSize);
    for (const std::string& rest : {std::string("junk"), formerEnd + "junk", "PK\5\6" + std::string(8, '\xFF')}) {
        Walk walk(former + rest);
        ASSERT_TRUE(walk.succeeded) << toHex(rest);
        EXPECT_EQ(listing(walk), pythonListing(former)) << toHex(rest);
        EXPECT_THAT(walk.log.take(), testing::Not(testing::Contains(testing::StartsWith("info: Read the archive"))));
    }
}

/// The last directory is the archive, so what fails it alone fails it behind an earlier one, whose entries it replaced.
TEST(ZipWalk, FailsAnUpdateAsItsLastDirectoryFailsAlone) {
    const std::string former = pythonZip("z.writestr('x.txt', 'OLD version')");
    const std::string zip64 = "with z.open('x.txt', 'w', force_zip64=True) as f: f.write(b'NEW')";
    // Sizes of 5 GiB in the zip64 field of the local header, whose sizes are marked.
    const auto widen = [](std::string archive, std::size_t header) {
        archive.replace(header + 18, 8, fromHex("ffffffff ffffffff"));
        archive.replace(archive.find(fromHex("01001000"), header) + 4, 8, littleEndian(5ULL << 30, 8));
        return archive;
    };
    const std::string alone = widen(pythonZip(zip64), 0);
    const std::string updated = widen(pythonUpdate(former, zip64), former.size());
    const std::string story[] = {"error: Zip64 archives are not supported (64-bit entry sizes)",
                                 "filePosition=" + std::to_string(former.size() + 30 + 5 + 20)};
    Walk walk(updated);
    EXPECT_FALSE(walk.succeeded);
    EXPECT_THAT(walk.log.take(), testing::ElementsAreArray(story));
    EXPECT_THAT(Walk(alone).log.take(), testing::ElementsAre(story[0], "filePosition=55"));
}

/// Where the last end record gives a directory that cannot be read, it is still the archive now. Other readers refuse
/// such a directory, or read the entries that its 64-bit records give; none reads the directory that it replaced.
TEST(ZipWalk, FailsAnUpdateWhoseLastDirectoryCannotBeRead) {
    const std::string former = pythonZip("z.writestr('x.txt', 'OLD version')");
    const std::string updated = pythonUpdate(former, "z.writestr('x.txt', 'NEW version'); z.writestr('y.txt', 'new')");
    const ZipEndRecord end = lastEndRecord(updated);
    const std::size_t directory = end.directoryOffset;
    const std::size_t second = directory + ZipCentralRecord::kSize + 5;
    const std::size_t endOffset = updated.size() - ZipEndRecord::kSize;
    std::string badSignature = updated;
    badSignature[second + 3] = '\x09';
    // The end record puts its directory a byte further on, so that its first record begins a byte too late.
    std::string shortDirectory = updated;
    shortDirectory.replace(endOffset + 12, 8, littleEndian(end.directorySize - 1, 4) + littleEndian(directory + 1, 4));
    std::string longRecord = updated;
    longRecord[directory + 30] = 4;
    const std::string markedEnd = fromHex("504b0506 0000 0000 ffff ffff ffffffff ffffffff 0000");
    const std::string brokenStory = "error: Failed to read the central directory that the last end record gives";
    const std::tuple<const char*, std::string, std::size_t> cases[] = {
        {"a record without its signature", badSignature, second},
        {"a record without its signature, and other bytes behind the end record", badSignature + "junk", second},
        {"a directory that begins inside a record", shortDirectory, directory + 1},
        {"a record that runs into the next", longRecord, second + 4},
    };
    const TempDirectory files;
    for (const auto& [damage, archive, position] : cases) {
        const std::string path = files.write("z.zip", archive);
        ASSERT_THAT(run(python("import sys, zipfile; zipfile.ZipFile(sys.argv[1])", {path})).errors,
                    testing::HasSubstr("BadZipFile"))
            << damage;
        Walk walk(archive);
        EXPECT_FALSE(walk.succeeded) << damage;
        EXPECT_THAT(walk.log.take(), testing::ElementsAre(brokenStory, "filePosition=" + std::to_string(position)))
            << damage;
    }

    // The end record leaves its values to 64-bit records, which are refused as they are in an archive alone.
    const std::string wide = withZip64End(updated, markedEnd);
    const std::string wideAlone =
        withZip64End(pythonZip("z.writestr('x.txt', 'NEW'); z.writestr('y.txt', 'new')"), markedEnd);
    ASSERT_EQ(pythonListing(wide), pythonListing(updated));
    const std::string zip64Story = "error: Zip64 archives are not supported (64-bit end record)";
    Walk walk(wide);
    EXPECT_FALSE(walk.succeeded);
    EXPECT_THAT(walk.log.take(), testing::ElementsAre(zip64Story, "filePosition=" + std::to_string(endOffset)));
    EXPECT_THAT(Walk(wideAlone).log.take(), testing::ElementsAre(zip64Story, testing::StartsWith("filePosition=")));
}

TEST(ZipWalk, SaysWhereAnArchiveIsBroken) {
    const std::string local = localRecord("name");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {endRecord().substr(0, 15), {"error: Failed to read Zip (11)"}},
        {std::string(100, 'x'), {"error: Zip file is corrupt"}},
        {local.substr(0, 29), {"error: Failed to get file header", "filePosition=0"}},
        {local.substr(0, 33), {"error: Failed to get filename after file header", "filePosition=30"}},
        {localRecord("wraps", 0, 0xFFFF'FFFF - 34) + endRecord(), {"error: Failed to read Zip (10)"}},
        {local + centralRecord("name").substr(0, 45), {"error: Failed to get directory entry", "filePosition=34"}},
        {local + centralRecord("") + endRecord(), {"error: No filename for directory entry.", "filePosition=34"}},
        {local + centralRecord("other") + endRecord(),
         {"error: Failed to match directory entry with file header (1)", "filename=other"}},
        {centralRecord("other") + endRecord(),
         {"error: Failed to match directory entry with file header (2)", "filename=other"}},
        {local + centralRecord("name"), {"error: Failed to read Zip (13)"}},
        {local + centralRecord("name") + "PK\5\6", {"error: Failed to get end-of-directory record."}},
        {repeated(localRecord("lost", 8), 1000) + endRecord(),
         {"error: Failed to get data descriptor after file header", "filePosition=306"}},
    };
    for (const auto& [archive, story] : cases) {
        Walk walk(archive);
        EXPECT_FALSE(walk.succeeded);
        EXPECT_EQ(walk.log.take(), story);
    }
}

TEST(WinZipAesField, IsFoundAmongOtherFields) {
    const std::string field = fromHex("0199 0700 0100 4145 02 0800");
    const auto found = WinZipAesField::findIn(asBytes(fromHex("5554 0500 0199070001") + field + fromHex("7875 0000")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->keyLength, 192);
    EXPECT_EQ(found->method, 8);
    EXPECT_EQ(asText(found->toBytes()), field);
    EXPECT_FALSE(WinZipAesField::findIn(asBytes(fromHex("5554 ffff") + field)));
    EXPECT_FALSE(WinZipAesField::findIn(asBytes(field.substr(0, 10))));
}

} // namespace
} // namespace Zandrel
