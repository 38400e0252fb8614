/*
 * Checks that the archives of the zip object and those of Info-ZIP, 7-Zip and Python's zipfile can
 * stand in for each other. The fixture makes a source tree, and the first two tests pack it on one
 * side, unpack it on the other and compare the copy with the tree. The later tests compare names,
 * data and comments entry by entry, for piped output, refused methods, UTF-8 names and edited
 * archives. The tests work through the inherited zip object and path, so a loop that reuses the
 * path removes the old file or starts a new archive first.
 */
#include "ArchiveFixture.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"

namespace Zandrel::test {
namespace {

class ArchivePeers : public ArchiveFixture {
protected:
    ArchivePeers() {
        source.write("t/empty", "");
        // Random bytes do not shrink under deflate, and 70,000 of them are more than the 65,535
        // that one stored deflate block can hold.
        source.write("t/noise.bin", randomBytes(70'000));
        source.write("t/sub/feed.xml", sampleFeed(100));
        // An empty directory reaches a copy only through an entry of its own, since no file's path
        // implies it.
        std::filesystem::create_directory(source / "t/vacant");
        // The classic time field of a zip entry counts in steps of two seconds, so the even 08
        // survives where an odd second would be rounded.
        outputOf({"touch", "-d", "2011-03-04 05:06:08", source / "t/sub/feed.xml"});
    }

    void expectSourceIn(const std::string& copy) const {
        EXPECT_TRUE(treeOf(copy) == treeOf(source.path()));
        EXPECT_EQ(outputOf({"date", "-r", copy + "/t/sub/feed.xml", "+%F %T"}), "2011-03-04 05:06:08\n");
    }

    /// Runs a shell command in a directory, with the archive's path as $0.
    void shell(const std::string& where, const std::string& command) const {
        const CurrentDirectory inside(where);
        outputOf({"sh", "-c", command, path});
    }

    TempDirectory source;
};

TEST_F(ArchivePeers, ReadOurArchives) {
    struct Case {
        std::uint32_t method;
        bool traditional;
        std::uint32_t aesBits;
        Names readers;
    };
    const std::string unzip = "unzip -q -P secret $0";
    const std::string sevenZip = "7z x -psecret $0";
    // zipfile does not restore modification times when it extracts, so the second command takes
    // the date and time columns from its listing and sets them by touch. Without that,
    // expectSourceIn would see the time of extraction.
    const std::string zipfile = "python3 -c \"import zipfile; zipfile.ZipFile('$0').extractall(pwd=b'secret')\" && "
                                "touch -d \"$(python3 -m zipfile -l $0 | awk '/feed/ {print $2, $3}')\" t/sub/feed.xml";
    // Method 8 is deflate and 0 is stored. A case with AES lists 7-Zip alone, because neither
    // Info-ZIP's unzip nor zipfile decrypts AES.
    const Case cases[] = {
        {8, false, 0, {unzip, sevenZip, zipfile}},
        {0, false, 0, {unzip, sevenZip, zipfile}},
        {8, true, 0, {unzip, sevenZip, zipfile}},
        {0, true, 0, {unzip, sevenZip}},
        {8, false, 128, {sevenZip}},
        {8, false, 256, {sevenZip}},
    };
    zip.put_AppendFromDirX(x(source.path()));
    zip.put_Password("secret");
    for (const auto& [method, traditional, aesBits, readers] : cases) {
        SCOPED_TRACE(testing::Message() << method << ' ' << traditional << ' ' << aesBits);
        zip.NewZip(x(path));
        zip.put_PasswordProtect(traditional);
        zip.put_Encryption(aesBits == 0 ? 0 : 4);
        zip.put_EncryptKeyLength(aesBits);
        int count = 0;
        ASSERT_TRUE(zip.AppendFiles(x("*"), true, nullptr, count));
        // The indexes run from 0 to count - 1 only because NewZip left no entries before the
        // appended ones.
        for (int index = 0; index < count; ++index)
            zip.GetEntryByIndex(index)->SetCompressionMethod(method);
        ASSERT_TRUE(zip.WriteZipAndClose(nullptr)) << story();

        // A wrong password must fail exactly where the case encrypts. With {8, false, 0} the test
        // by 7z succeeds and both sides are false; with {8, false, 128} it fails and both are
        // true.
        EXPECT_EQ(run({"7z", "t", "-pwrong", path}).status != 0, traditional || aesBits != 0);
        for (const std::string& reader : readers) {
            SCOPED_TRACE(reader);
            // Each reader gets a directory of its own, so files from an earlier reader cannot hide
            // what this one failed to extract.
            const TempDirectory copy;
            shell(copy.path(), reader);
            expectSourceIn(copy.path());
        }
    }
}

TEST_F(ArchivePeers, WriteArchivesThatWeExtractAndRewrite) {
    // Output through cat cannot be rewound, so zip has to put sizes and checksums behind the data
    // instead of going back to fill in the headers. The lines with -P or -p encrypt, with the
    // password that is set on the zip object below.
    const char* writers[] = {
        "zip -qr $0 t",
        "zip -qr0 $0 t",
        "zip -qr -P secret $0 t",
        "zip -qr - t | cat > $0",
        "zip -qr0 -P secret - t | cat > $0",
        "7z a $0 t",
        "7z a -psecret $0 t",
        "7z a -psecret -mem=AES192 $0 t",
        "7z a -psecret -mem=AES256 -mx0 $0 t",
        "python3 -m zipfile -c $0 t",
    };
    zip.put_Password("secret");
    for (const char* writer : writers) {
        SCOPED_TRACE(writer);
        // Both zip and 7z add to an archive that exists, so a leftover would mix the entries of
        // two writers. Removing a file that is not there is no error.
        std::filesystem::remove(path);
        shell(source.path(), writer);
        // Protection is off before each opening, yet the rewritten archive must still be encrypted
        // just when the writer's command names the password, as the test with a wrong password
        // shows further down.
        zip.put_PasswordProtect(false);
        ASSERT_TRUE(zip.OpenZip(x(path))) << story();

        const TempDirectory ours;
        int count = 0;
        EXPECT_TRUE(zip.Unzip(x(ours.path()), nullptr, count)) << story();
        // The directories count too: t, t/empty, t/noise.bin, t/sub, t/sub/feed.xml and t/vacant
        // make six.
        EXPECT_EQ(count, 6);
        expectSourceIn(ours.path());

        const TempDirectory theirs;
        ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
        EXPECT_EQ(run({"7z", "t", "-pwrong", path}).status != 0, viewOf(writer).find("secret") != std::string::npos);
        shell(theirs.path(), "7z x -psecret $0");
        expectSourceIn(theirs.path());
    }
}

TEST_F(ArchivePeers, WriteFromAPipeArchivesThatWeRead) {
    const std::string text = repeated("All work and no play. ", 5000);
    source.write("text", text);
    // Pipe offers only write and flush, and without tell or seek zipfile treats its output as a
    // stream. force_zip64 gives these small entries the 64-bit fields as well.
    const std::string streamedByPython =
        "python3 -c \"import sys, zipfile\nclass Pipe:\n    write, flush = sys.stdout.buffer.write, sys.stdout.flush\n"
        "with zipfile.ZipFile(Pipe(), 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n in ('text', 't/noise.bin'):\n"
        "        with z.open(n, 'w', force_zip64=True) as f: f.write(open(n, 'rb').read())\" | cat > $0";
    const char* writers[] = {"zip -q - - < text > $0", "zip -q - - < text | cat > $0", streamedByPython.c_str()};
    for (const char* writer : writers) {
        SCOPED_TRACE(writer);
        std::filesystem::remove(path);
        shell(source.path(), writer);
        ASSERT_TRUE(zip.OpenZip(x(path))) << story();

        std::string listing;
        for (int index = 0; index < zip.get_NumEntries(); ++index)
            listing += zip.GetEntryByIndex(index)->name() + '=' + dataOf(zip.GetEntryByIndex(index)->name()) + ';';
        // The listing is built in the form that readByPython returns, name=data; for each entry,
        // so one comparison covers names, order and data. A mismatch prints only the start, for
        // the noise is 70,000 bytes.
        EXPECT_TRUE(listing == readByPython(path)) << listing.substr(0, 100);
        // Two listings that lack the text in the same way would be equal, so its presence is
        // checked apart.
        EXPECT_NE(listing.find(text), std::string::npos);
    }
}

TEST_F(ArchivePeers, WriteEntriesOfMethodsThatWeRefuse) {
    source.write("text", repeated("All work and no play. ", 5000));
    for (const char* method : {"Deflate64", "BZip2", "LZMA"}) {
        SCOPED_TRACE(method);
        std::filesystem::remove(path);
        shell(source.path(), std::string("7z a -tzip -mm=") + method + " $0 text");
        ASSERT_TRUE(zip.OpenZip(x(path))) << story();
        // Opening succeeds, because the directory of the archive is readable whatever the method.
        // The refusal comes only when the data is asked for, so this read has to precede the look
        // at story().
        EXPECT_EQ(dataOf("text"), "(unreadable)");
        EXPECT_THAT(story(), testing::HasSubstr("Unsupported compression method"));
    }
}

TEST_F(ArchivePeers, WriteNamesAndCommentsInUtf8ThatWeRead) {
    // Info-ZIP's zip flags its names as UTF-8 only under a locale of one name. The C locale serves under that name.
    const TempDirectory locales;
    std::filesystem::create_directory_symlink("/usr/lib/locale/C.utf8", locales / "en_US.UTF-8");
    const TempDirectory files;
    files.write("世界.txt", "world");
    files.write("ü.txt", "u");
    // With -c zip reads one comment line per entry from its input, in the order of the names, so
    // the first line goes to 世界.txt and the second to ü.txt.
    const std::string writers[] = {
        "printf 'コメント\\nnote\\n' | LOCPATH=" + locales.path() + " zip -qc $0 世界.txt ü.txt",
        "python3 -c \"import zipfile; z = zipfile.ZipFile('$0', 'w'); i = zipfile.ZipInfo('世界.txt'); "
        "i.comment = 'コメント'.encode(); z.writestr(i, 'world'); i = zipfile.ZipInfo('ü.txt'); i.comment = b'note'; "
        "z.writestr(i, 'u'); z.close()\"",
    };
    for (const std::string& writer : writers) {
        SCOPED_TRACE(writer);
        std::filesystem::remove(path);
        shell(files.path(), writer);
        ASSERT_TRUE(zip.OpenZip(x(path))) << story();

        std::string listing;
        for (int index = 0; index < zip.get_NumEntries(); ++index) {
            StringBuffer note;
            zip.GetEntryByIndex(index)->GetComment(note);
            listing += zip.GetEntryByIndex(index)->name() + '=' + dataOf(zip.GetEntryByIndex(index)->name()) + ';' +
                       note.getString() + '\n';
        }
        EXPECT_EQ(listing, "世界.txt=world;コメント\nü.txt=u;note\n");
        const TempDirectory ours;
        int count = 0;
        EXPECT_TRUE(zip.Unzip(x(ours.path()), nullptr, count)) << story();
        EXPECT_TRUE(treeOf(ours.path()) == treeOf(files.path()));
    }
}

TEST_F(ArchivePeers, ReadOurNamesAndCommentsFlaggedAsUtf8WhereTheCodePageLacksThem) {
    add("plain.txt", "1");
    add("café.txt", "2");
    add("世界.txt", "3");
    // One flag covers both the name and the comment of an entry, so a comment outside the code
    // page flags even this plain ASCII name.
    add("note.txt", "4")->SetComment("コメント");
    add("crème.txt", "5")->SetComment("brûlée");
    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();

    // zipfile decodes names itself but hands out comments as bytes, so the script picks the
    // encoding by the flag, bit 0x800. In Python & binds tighter than !=, so the test needs no
    // parentheses.
    EXPECT_EQ(outputOf(python(R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    utf8 = i.flag_bits & 0x800 != 0
    print(i.filename, int(utf8), i.comment.decode('utf-8' if utf8 else 'cp437'))
)",
                              {path})),
              "plain.txt 0 \ncafé.txt 0 \n世界.txt 1 \nnote.txt 1 コメント\ncrème.txt 0 brûlée\n");
    // 7-Zip shows unflagged names as their bytes, and Info-ZIP's unzip turns them from 437 into Latin-1.
    EXPECT_THAT(outputOf({"env", "LC_ALL=C.UTF-8", "unzip", "-Z1", path}), testing::HasSubstr("\n世界.txt\n"));
    const std::string listing = outputOf({"7z", "l", "-slt", path});
    EXPECT_THAT(listing, testing::HasSubstr("\nPath = 世界.txt\n"));
    EXPECT_THAT(listing, testing::HasSubstr("\nComment = コメント\n"));

    EXPECT_EQ(names(), Names({"plain.txt", "café.txt", "世界.txt", "note.txt", "crème.txt"}));
    StringBuffer note;
    zip.GetEntryByName(x("note.txt"))->GetComment(note);
    EXPECT_EQ(note.view(), "コメント");
    // The same buffer is passed again, and GetComment must replace the earlier text, not add to
    // it.
    zip.GetEntryByName(x("crème.txt"))->GetComment(note);
    EXPECT_EQ(note.view(), "brûlée");
}

/// A name that the code page holds but that came flagged stays in UTF-8, and the system it was made on stays, so that
/// readers who take an unflagged name from Unix as its bytes still read it.
TEST_F(ArchivePeers, ReadNamesThatWeRewroteAsTheyCameFlaggedAsUtf8) {
    // zipfile flags every name that is not ASCII, so café.txt arrives flagged although code page
    // 437 has its é. The Unix mode sits in the upper 16 bits of the attributes.
    openPythonZip("i = ZipInfo('café.txt'); i.create_system = 3; i.external_attr = 0o100750 << 16; z.writestr(i, 'c')\n"
                  "i = ZipInfo('世界.txt'); i.create_system = 3; i.external_attr = 0o100640 << 16; z.writestr(i, 'w')");
    const std::string rewritten = directory / "b.zip";
    zip.put_FileNameX(x(rewritten));
    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();

    EXPECT_EQ(outputOf(python(R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, i.flag_bits & 0x800, i.create_system, oct(i.external_attr >> 16))
)",
                              {rewritten})),
              "café.txt 2048 3 0o100750\n世界.txt 2048 3 0o100640\n");
    EXPECT_EQ(outputOf({"env", "LC_ALL=C.UTF-8", "unzip", "-Z1", rewritten}), "café.txt\n世界.txt\n");
}

TEST_F(ArchivePeers, SeeEveryEditOfAnOpenedArchive) {
    openPythonZip("for n in 'kept', 'gone', 'renamed', 'replaced', 'grown': z.writestr(n, n, ZIP_DEFLATED)\n"
                  "z.comment = b'old'");
    EXPECT_EQ(comment(), "old");
    EXPECT_TRUE(zip.DeleteEntry(zip.GetEntryByName(x("gone"))));
    // The backslash must come out as the slash that zip names use, so the listing below shows d/é.
    zip.GetEntryByName(x("renamed"))->SetFileName(x("d\\é"));
    EXPECT_TRUE(zip.GetEntryByName(x("replaced"))->ReplaceData(StringBuffer("new")));
    EXPECT_TRUE(zip.GetEntryByName(x("grown"))->AppendData(StringBuffer(" up")));
    // A second entry of the same name is allowed: both kept=kept and kept=twin are expected in the
    // result.
    add("kept", "twin");
    EXPECT_TRUE(zip.AppendOneFileOrDir(x(source / "t/empty"), false));
    zip.put_CommentX(x("edited"));

    // The entries come from the file that was opened, whatever the name is by now.
    const std::string edited = directory / "new/place/b.zip";
    // Nothing in this test makes the directories new and place, so writing has to create them.
    zip.put_FileNameX(x(edited));
    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
    EXPECT_EQ(readByPython(edited), "kept=kept;d/é=renamed;replaced=new;grown=grown up;kept=twin;empty=;edited");
    EXPECT_EQ(run({"unzip", "-t", edited}).status, 0);
    // After the write the appended entry is no longer held as edited data but is backed by the new
    // file.
    EXPECT_EQ(zip.GetEntryByName(x("grown"))->GetEntryType(), ClsZipEntry2::Kind::Mapped);
    EXPECT_EQ(dataOf("d/é"), "renamed");
}

} // namespace
} // namespace Zandrel::test
