/*
 * Checks what the zip object writes to memory, to files, in parts and behind other bytes, and what
 * it leaves alone when a write fails. The ArchiveWriting tests write an archive, read it back with
 * Python, unzip, 7z or the object itself, and also check that the object's own entries follow what
 * was written. The FailedWrite tests start from an opened archive with one unwritten entry, and
 * most send each failure through expectHarmless, which tries five ways to write and compares file,
 * directory and object with their state before.
 */
#include "ArchiveFixture.h"
#include "support/EnforcedMode.h"
#include "support/FileSizeLimit.h"
#include "support/TestData.h"
#include "zip/PeerZips.h"

#include <csignal>

namespace Zandrel::test {
namespace {

using testing::HasSubstr;

class ArchiveWriting : public ArchiveFixture {};

TEST_F(ArchiveWriting, GivesTheSameBytesInMemoryAsInAFile) {
    // The old text must be replaced, not added to, for the result has to equal an empty archive
    // made by Python.
    DataBuffer memory("stale");
    ASSERT_TRUE(zip.WriteToMemory(memory));
    EXPECT_EQ(memory.text(), pythonZip("pass"));

    add("a", "text");
    ASSERT_TRUE(zip.WriteToMemory(memory));
    // This call comes last because it also empties the object: the entries are gone and the name
    // is back to empty.zip.
    ASSERT_TRUE(zip.WriteZipAndClose(nullptr));
    EXPECT_EQ(memory.text(), readFile(path));
    EXPECT_EQ(zip.get_NumEntries(), 0);
    EXPECT_STREQ(zip.getFileName(), "empty.zip");
}

TEST_F(ArchiveWriting, ObeysItsCallbackAndItsSettings) {
    openPythonZip("z.writestr('d/', ''); z.writestr('d/a', '1'); z.writestr('d/b', '22')");
    // The recorder answers the question about d\a with a no. That entry is then neither reported
    // as zipped nor written, while d\b goes on as usual.
    HookRecorder excluding("zip? d\\a 1");
    ASSERT_TRUE(zip.WriteZip(&excluding));
    EXPECT_EQ(excluding.heard, Names({"begin", "zip? d\\a 1", "zip? d\\b 2", "zipped d\\b 2", "end"}));
    EXPECT_EQ(readByPython(path), "d/=;d/b=22;");

    // Dropping the paths turns d/b into b, the prefix makes it я/b, and the directory entry d/
    // vanishes. The excluded d/a does not come back, since the first write removed it from the
    // object too.
    zip.put_DiscardPaths(true);
    zip.put_PathPrefixX(x("я/"));
    zip.put_OemCodePage(866);
    ASSERT_TRUE(zip.WriteZip(nullptr));
    EXPECT_EQ(names(), Names({"я/b"}));
    // Code page 866 holds я as the single byte EF.
    EXPECT_THAT(readFile(path), HasSubstr("\xEF/b"));
}

TEST_F(ArchiveWriting, SkipsAMissingFileWithAFalseResult) {
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(zip.AppendOneFileOrDir(x(directory.write(name, name)), false));
    // An appended file is read only when the archive is written, so removing it now makes that
    // entry fail. The result is false, but the archive is still written with the others, and the
    // object drops b as well.
    std::filesystem::remove(directory / "b");
    EXPECT_FALSE(zip.WriteZip(nullptr));
    EXPECT_THAT(story(), testing::ContainsRegex("FailedFile: *b"));
    EXPECT_EQ(readByPython(path), "a=a;c=c;");
    EXPECT_EQ(names(), Names({"a", "c"}));
}

TEST_F(ArchiveWriting, ChangesTheEncryptionAndThePasswordAgainAndAgain) {
    add("a", "text");
    int round = 0;
    for (const std::uint32_t mode : {1, 2, 4, 0, 4}) {
        // The password changes while the archive on disk is still under the last one. In round 2
        // the data has to be decrypted with password1 and written under password2, so an entry
        // must remember how it was encrypted.
        const std::string password = "password" + std::to_string(++round);
        zip.put_Password(password.c_str());
        zip.put_Encryption(mode);
        zip.put_EncryptKeyLength(192);
        zip.put_PasswordProtect(true);
        ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
        EXPECT_EQ(dataOf("a"), "text");
        // Modes 1 and 2 are checked only by reading the entry back through the object itself.
        if (mode == 0 || mode == 4) {
            EXPECT_EQ(outputOf({"7z", "x", "-so", "-p" + password, path}), "text");
        }
    }
}

TEST_F(ArchiveWriting, TakesNoMoreEntriesThanTheFormatCounts) {
    ClsZipEntry2* entry = add("a", "");
    while (zip.get_NumEntries() < 65'535)
        zip.appendEntry(entry);
    DataBuffer memory;
    ASSERT_TRUE(zip.WriteToMemory(memory));
    // Without a comment the end record is the last 22 bytes, and its two 16-bit entry counts start
    // at byte 8, which is 14 from the end. Both hold 65,535, or ffff.
    EXPECT_EQ(toHex(memory.text().substr(memory.getSize() - 14, 4)), "ffffffff");

    zip.appendEntry(entry);
    EXPECT_FALSE(zip.WriteToMemory(memory));
    EXPECT_THAT(story(), HasSubstr("65535 entries"));
    // A failed write leaves the buffer empty, not with the archive of the earlier success.
    EXPECT_TRUE(memory.empty());
}

TEST_F(ArchiveWriting, SplitsIntoPartsWithItsCodePageAndEncryption) {
    openPythonZip("z.writestr('a', '1'); z.writestr('b', '2')");
    add("я", "3");
    zip.put_OemCodePage(866);
    zip.put_Password("secret");
    zip.put_PasswordProtect(true);
    // At most two entries go into a part, so three entries make p1 with a and b, and p2 with the
    // last. A count of 0, used below, puts everything into one part.
    ASSERT_TRUE(zip.WriteNZip(x(directory / "out/p"), 2)) << story();
    EXPECT_EQ(namesIn(target), Names({"p1.zip", "p2.zip"}));
    EXPECT_EQ(readByPython(target + "/p1.zip", "secret"), "a=1;b=2;");
    // The name is the byte EF, which is я in code page 866, but Python reads unflagged names as
    // 437, where EF is ∩.
    EXPECT_EQ(readByPython(target + "/p2.zip", "secret"), "∩=3;");
    EXPECT_TRUE(zip.IsPasswordProtected(x(target + "/p2.zip")));

    ASSERT_TRUE(zip.WriteNZip(x(directory / "out/all"), 0));
    EXPECT_EQ(readByPython(target + "/all1.zip", "secret"), "a=1;b=2;∩=3;");
    // The archive at path is a file, so no directory can be made beneath it.
    EXPECT_FALSE(zip.WriteNZip(x(path + "/below"), 2));

    ASSERT_TRUE(zip.OpenZip(x(target + "/all1.zip")));
    // The first part would be all1.zip, the very file from which the open entries are read, so the
    // call must refuse and leave the data readable.
    EXPECT_FALSE(zip.WriteNZip(x(directory / "out/all"), 2));
    EXPECT_EQ(dataOf("a"), "1");
}

/// A program that happens to hold every signature.
const std::string kProgram = "MZ..PK\5\6PK\1\2....PK\3\4" + randomBytes(1000);

TEST_F(ArchiveWriting, AppendsToAProgramAndReplacesWhatItAppended) {
    const std::string plainProgram = "MZ" + std::string(998, '.');
    const std::string program = directory.write("program", plainProgram);
    std::filesystem::permissions(program, std::filesystem::perms(0750));
    add("a", "first");
    ASSERT_TRUE(zip.RewriteAppend(x(program), nullptr));
    // unzip returns a warning status when the offsets ignore the bytes in front, so 0 means that
    // they count from the start of the file, past the 1000 bytes of the program.
    EXPECT_EQ(run({"unzip", "-t", program}).status, 0);

    ASSERT_TRUE(zip.OpenZip(x(program)));
    add("b", "second");
    // The new name changes the length of the header, so the data of the entry moves within the
    // same file it is being read from.
    zip.FirstEntry()->SetFileName(x("longer"));
    ASSERT_TRUE(zip.RewriteAppend(x(program), nullptr)) << story();
    EXPECT_EQ(readByPython(program), "longer=first;b=second;");
    EXPECT_EQ(run({"unzip", "-t", program}).status, 0);
    EXPECT_EQ(dataOf("longer"), "first");
    EXPECT_EQ(permissionsOf(program), 0750U);

    ASSERT_TRUE(zip.WriteAppend(x(path), nullptr));
    EXPECT_EQ(readByPython(path), "longer=first;b=second;");
    EXPECT_TRUE(zip.ChopZip(x(program)));
    // Getting back exactly the program shows that the second write replaced the first archive and
    // did not bury it under a new one.
    EXPECT_EQ(readFile(program), plainProgram);
}

TEST_F(ArchiveWriting, ChopsOnlyAWholeArchiveAtTheEnd) {
    const std::string archive =
        pythonZip("z.writestr('first', 'PK\\3\\4'); z.writestr('second', ''); z.comment = b'c'");
    const auto damaged = [&](std::size_t at) { return std::string(archive).replace(at, 1, "?"); };
    // From a pipe zip puts the records of the 64-bit extension before the end record; -fz leaves its values to them.
    const std::string streamed = directory / "streamed.zip";
    const std::string forced = directory / "forced.zip";
    outputOf({"sh", "-c", "zip -q - - > \"$0\"", streamed}, "hello\n");
    outputOf({"zip", "-q", "-fz", forced, directory.write("a", "hello")});
    for (const std::string& zip64 : {streamed, forced})
        ASSERT_NE(readFile(zip64).find("PK\6\6"), std::string::npos);
    // Zero bytes after the end record belong to its archive, within the reach of readers' search for that record.
    const std::string padded = bsdtarZip({{"a", "hello"}});
    ASSERT_EQ(padded.back(), '\0');
    // Readers search a limited stretch at the end, because a comment has at most 65,535 bytes. The
    // comment c and these zeros put 65,536 bytes behind the 22-byte end record, which Python still
    // finds; one more zero puts it out of reach.
    const std::string reached = kProgram + archive + std::string(65'535, '\0');
    const std::string unreached = reached + '\0';
    ASSERT_EQ(readByPython(directory.write("reached", reached)), "first=PK\3\4;second=;c");
    ASSERT_NE(
        run(python("import sys, zipfile; zipfile.ZipFile(sys.argv[1])", {directory.write("unreached", unreached)}))
            .status,
        0);
    // Each file is the two strings joined, and only the second may be cut off. An empty second
    // string means that the file must stay whole: the archive is damaged, empty, followed by other
    // bytes or out of reach. Of two archives in a row only the last goes.
    const std::pair<std::string, std::string> keptAndCut[] = {
        {"", archive},
        {"prefix", archive},
        {kProgram, archive},
        {archive, archive},
        {kProgram, readFile(streamed)},
        {randomBytes(5000), padded},
        {kProgram, archive + std::string(1000, '\0')},
        {kProgram, reached.substr(kProgram.size())},
        {unreached, ""},
        {kProgram + archive + std::string(1000, '\0') + "tail", ""},
        {kProgram + readFile(forced), ""},
        {"", ""},
        {kProgram, ""},
        {kProgram + archive + "tail", ""},
        {kProgram + pythonZip("pass"), ""},
        {kProgram + damaged(0), ""},
        {kProgram + damaged(archive.find("second")), ""},
        {kProgram + damaged(archive.rfind("PK\1\2")), ""},
        {archive.substr(1), ""},
    };
    for (const auto& [kept, cut] : keptAndCut) {
        // The result is true even when there was nothing to cut; only a missing file gives false.
        EXPECT_TRUE(zip.ChopZip(x(directory.write("file", kept + cut))));
        EXPECT_TRUE(readFile(directory / "file") == kept) << kept.size() << " + " << cut.size();
    }
    EXPECT_FALSE(zip.ChopZip(x(directory / "missing")));
}

TEST_F(ArchiveWriting, ReplacesAPaddedArchiveBehindAPrefix) {
    const std::string prefix = randomBytes(5000);
    const std::string program = directory.write("program", prefix + bsdtarZip({{"old", "before"}}));
    ASSERT_EQ(readByPython(program), "old=before;");
    add("new", "after");
    ASSERT_TRUE(zip.RewriteAppend(x(program), nullptr)) << story();
    EXPECT_EQ(readByPython(program), "new=after;");
    EXPECT_EQ(outputOf({"unzip", "-Z1", program}), "new\n");
    EXPECT_EQ(run({"unzip", "-t", program}).status, 0);
    EXPECT_TRUE(readFile(program).substr(0, prefix.size()) == prefix);

    ASSERT_TRUE(zip.OpenZip(x(program))) << story();
    EXPECT_EQ(names(), Names({"new"}));
    EXPECT_EQ(dataOf("new"), "after");
}

/// Behind bytes that cannot be cut off, the new archive is appended, and behind a prefix that looks like an end record,
/// the old one is replaced; either way the file reads as the new archive, as other readers read it.
TEST_F(ArchiveWriting, ReopensWhatItWroteBehindAnEndRecordThatStays) {
    const std::string archive = pythonZip("z.writestr('old', 'before'); z.comment = b'note'");
    const std::string endSignature = "PK\5\6";
    // In the first two files the tail keeps the old archive from being cut off. The others begin
    // with a false end record, filled with random bytes, with zeros as in an empty archive, or
    // with FF, the values that point to the 64-bit records.
    const std::string files[] = {
        archive + "tail",
        kProgram + archive + "tail",
        endSignature + randomBytes(20) + archive,
        "...." + endSignature + std::string(18, '\0') + archive,
        std::string(8, '.') + endSignature + randomBytes(30, 2) + archive,
        std::string(12, '.') + endSignature + std::string(18, '\xFF') + archive,
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(toHex(file.substr(0, 24)));
        const std::string program = directory.write("program", file);
        ASSERT_EQ(readByPython(program), "old=before;note");
        // The last round left the object opened on the program, so it starts again from an empty
        // archive.
        zip.NewZip(x(path));
        add("new", "after");
        ASSERT_TRUE(zip.RewriteAppend(x(program), nullptr)) << story();
        ASSERT_EQ(readByPython(program), "new=after;");
        EXPECT_EQ(outputOf({"unzip", "-Z1", program}), "new\n");

        ASSERT_TRUE(zip.OpenZip(x(program))) << story();
        EXPECT_EQ(names(), Names({"new"}));
        EXPECT_EQ(dataOf("new"), "after");
        // The comment of the old archive must not show through, though its bytes may still lie in
        // the file.
        EXPECT_TRUE(comment().empty());
    }
}

/// An opened archive with an entry yet to be written.
class FailedWrite : public ArchiveFixture {
protected:
    void SetUp() override {
        openPythonZip("z.writestr('old', 'precious'); z.comment = b'note'");
        // Random bytes do not shrink, so any output of this archive is larger than 600,000 bytes
        // and runs into the smaller size limit set below.
        add("new", randomBytes(600'000));
    }

    /// Every way to write over the file must fail, and leave it and the object as they were.
    void expectHarmless(const char* complaint, ZipCallback* callback = nullptr) {
        const std::string bytes = readFile(path);
        const Names files = namesIn(directory.path());
        const Names entries = names();
        const std::string note = comment();
        // WriteZipAndClose must not close the object when it fails, since the entries are compared
        // afterwards. The last way names a file that does not exist, and the list of the directory
        // shows that neither it nor a temporary file stays behind.
        const std::function<bool()> writes[] = {
            [&] { return zip.WriteZip(callback); },
            [&] { return zip.WriteZipAndClose(callback); },
            [&] { return zip.WriteAppend(x(path), callback); },
            [&] { return zip.RewriteAppend(x(path), callback); },
            [&] { return zip.WriteAppend(x(directory / "fresh"), callback); },
        };
        for (const auto& write : writes) {
            SCOPED_TRACE(testing::Message() << complaint << ", way " << &write - writes);
            EXPECT_FALSE(write());
            EXPECT_THAT(story(), HasSubstr(complaint));
            EXPECT_TRUE(readFile(path) == bytes);
            EXPECT_EQ(namesIn(directory.path()), files);
            EXPECT_EQ(names(), entries);
            EXPECT_TRUE(comment() == note);
        }
    }
};

TEST_F(FailedWrite, AFullDiskChangesNothing) {
    DataBuffer whole;
    ASSERT_TRUE(zip.WriteToMemory(whole));
    // The first limit stops the write in the middle of the new entry, the second only at the last
    // byte. Each limit ends with its round, so the final write can succeed.
    for (const std::size_t room : {std::size_t{300'000}, whole.getSize() - 1}) {
        const FileSizeLimit limit(room);
        expectHarmless("Cannot write temporary zip.");
    }
    EXPECT_EQ(dataOf("old"), "precious");
    EXPECT_TRUE(zip.WriteZip(nullptr));
}

TEST_F(FailedWrite, AnAbortChangesNothing) {
    zip.put_Encryption(1);
    zip.put_EncryptKeyLength(128);
    zip.put_Password("secret");
    HookRecorder duringAnEntry("percent");
    expectHarmless("Zip aborted.", &duringAnEntry);
    // The entry that was cut short is still reported, with the number 0.
    EXPECT_THAT(duringAnEntry.heard, testing::Contains("zipped new 0"));

    zip.put_Encryption(0);
    // This entry comes last, so the abort arrives when all the data has been written, and it must
    // still count.
    add("last", "");
    HookRecorder afterAnEntry("zipped last 0");
    expectHarmless("Zip aborted.", &afterAnEntry);
}

TEST_F(FailedWrite, AnEntryThatWouldBeLostChangesNothing) {
    ClsZipEntry2* unnamed = zip.AppendNew(x(""));
    expectHarmless("FailedFile");
    // The unnamed entry has to go, or it would cause the next failure instead of the damaged data.
    zip.DeleteEntry(unnamed);

    std::string bytes = readFile(path);
    bytes[bytes.find("precious")] = 'X';
    directory.write("a.zip", bytes);
    // A new method means that the old data must be unpacked and packed again, which brings out the
    // checksum that no longer matches. Unlike a missing file on disk, an entry that cannot be read
    // from the archive stops the whole write.
    zip.FirstEntry()->SetCompressionMethod(8);
    expectHarmless("FailedFile");
}

TEST_F(FailedWrite, WhatTheFormatCannotHoldChangesNothing) {
    // The length of the comment is a 16-bit field, so 65,536 is one byte too many.
    zip.put_CommentX(x(std::string(65'536, 'c')));
    expectHarmless("Comment is longer");

    zip.put_CommentX(x(""));
    // The size is one more than 32 bits can hold, 4,294,967,295, and growing the file by resizing
    // writes no data.
    std::filesystem::resize_file(directory.write("huge", ""), std::uint64_t{1} << 32);
    ASSERT_TRUE(zip.AppendOneFileOrDir(x(directory / "huge"), false));
    expectHarmless("beyond 32 bits");
}

TEST_F(FailedWrite, BadSettingsChangeNothing) {
    zip.put_Encryption(1);
    zip.put_EncryptKeyLength(100);
    expectHarmless("must be 128, 192, or 256");
    zip.put_EncryptKeyLength(256);
    expectHarmless("A password must be specified");
    // The password is still missing here, yet the complaint about the name must appear, even in
    // the three ways that are given a path of their own.
    zip.put_FileNameX(x("a?.zip"));
    expectHarmless("question-mark");
}

TEST_F(FailedWrite, AFileThatCannotBeMadeOrReplacedChangesNothing) {
    const std::string bytes = readFile(path);
    {
        // WriteZip gets as far as moving its finished temporary file, while WriteAppend already
        // fails to open the target. The complaints differ, so expectHarmless does not fit. The
        // block ends the mode before the next part.
        const EnforcedMode readOnly(path, 0444);
        EXPECT_FALSE(zip.WriteZip(nullptr));
        EXPECT_THAT(story(), HasSubstr("Failed to move Zip file"));
        EXPECT_FALSE(zip.WriteAppend(x(path), nullptr));
        EXPECT_THAT(story(), HasSubstr("Failed to open output file"));
        EXPECT_FALSE(zip.ChopZip(x(path)));
    }
    zip.put_TempDirX(x(directory / "missing"));
    EXPECT_FALSE(zip.WriteZip(nullptr));
    EXPECT_THAT(story(), HasSubstr("Cannot open temporary file"));
    EXPECT_TRUE(readFile(path) == bytes);
    EXPECT_EQ(names(), Names({"old", "new"}));
}

TEST_F(FailedWrite, AKilledProcessLeavesTheOldArchiveWhole) {
    // By the time new is reported, both entries have been processed but the archive is not yet in
    // place, which is when a kill could do the most harm.
    struct Killer final : ZipCallback {
        void FileZipped(const char* name, std::uint64_t, std::uint64_t, bool&) override {
            if (viewOf(name) == "new")
                std::raise(SIGKILL);
        }
    } killer;
    const TempDirectory litter;
    zip.put_TempDirX(x(litter.path()));
    const std::string bytes = readFile(path);

    // The statement runs in a child process, so the kill ends only the child and this process can
    // look at the files.
    EXPECT_EXIT(static_cast<void>(zip.WriteZip(&killer)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(static_cast<void>(zip.RewriteAppend(x(path), &killer)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(readFile(path) == bytes);
    // A killed process cannot remove its temporary file, so each of the two kills leaves one here.
    EXPECT_EQ(namesIn(litter.path()).size(), 2U);
}

} // namespace
} // namespace Zandrel::test
