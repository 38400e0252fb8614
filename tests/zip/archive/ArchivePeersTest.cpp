#include "ArchiveFixture.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"

namespace Zandrel::test {
namespace {

class ArchivePeers : public ArchiveFixture {
protected:
    ArchivePeers() {
        source.write("t/empty", "");
        source.write("t/noise.bin", randomBytes(70'000));
        source.write("t/sub/feed.xml", sampleFeed(100));
        std::filesystem::create_directory(source / "t/vacant");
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
    const std::string zipfile = "python3 -c \"import zipfile; zipfile.ZipFile('$0').extractall(pwd=b'secret')\" && "
                                "touch -d \"$(python3 -m zipfile -l $0 | awk '/feed/ {print $2, $3}')\" t/sub/feed.xml";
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
        for (int index = 0; index < count; ++index)
            zip.GetEntryByIndex(index)->SetCompressionMethod(method);
        ASSERT_TRUE(zip.WriteZipAndClose(nullptr)) << story();

        EXPECT_EQ(run({"7z", "t", "-pwrong", path}).status != 0, traditional || aesBits != 0);
        for (const std::string& reader : readers) {
            SCOPED_TRACE(reader);
            const TempDirectory copy;
            shell(copy.path(), reader);
            expectSourceIn(copy.path());
        }
    }
}

TEST_F(ArchivePeers, WriteArchivesThatWeExtractAndRewrite) {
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
        std::filesystem::remove(path);
        shell(source.path(), writer);
        zip.put_PasswordProtect(false);
        ASSERT_TRUE(zip.OpenZip(x(path))) << story();

        const TempDirectory ours;
        int count = 0;
        EXPECT_TRUE(zip.Unzip(x(ours.path()), nullptr, count)) << story();
        EXPECT_EQ(count, 6);
        expectSourceIn(ours.path());

        const TempDirectory theirs;
        ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
        EXPECT_EQ(run({"7z", "t", "-pwrong", path}).status != 0, viewOf(writer).find("secret") != std::string::npos);
        shell(theirs.path(), "7z x -psecret $0");
        expectSourceIn(theirs.path());
    }
}

TEST_F(ArchivePeers, SeeEveryEditOfAnOpenedArchive) {
    openPythonZip("for n in 'kept', 'gone', 'renamed', 'replaced', 'grown': z.writestr(n, n, ZIP_DEFLATED)\n"
                  "z.comment = b'old'");
    EXPECT_EQ(comment(), "old");
    EXPECT_TRUE(zip.DeleteEntry(zip.GetEntryByName(x("gone"))));
    zip.GetEntryByName(x("renamed"))->SetFileName(x("d\\é"));
    EXPECT_TRUE(zip.GetEntryByName(x("replaced"))->ReplaceData(StringBuffer("new")));
    EXPECT_TRUE(zip.GetEntryByName(x("grown"))->AppendData(StringBuffer(" up")));
    add("kept", "twin");
    EXPECT_TRUE(zip.AppendOneFileOrDir(x(source / "t/empty"), false));
    zip.put_CommentX(x("edited"));

    // The entries come from the file that was opened, whatever the name is by now.
    const std::string edited = directory / "new/place/b.zip";
    zip.put_FileNameX(x(edited));
    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
    EXPECT_EQ(readByPython(edited), "kept=kept;d/é=renamed;replaced=new;grown=grown up;kept=twin;empty=;edited");
    EXPECT_EQ(run({"unzip", "-t", edited}).status, 0);
    EXPECT_EQ(zip.GetEntryByName(x("grown"))->GetEntryType(), ClsZipEntry2::Kind::Mapped);
    EXPECT_EQ(dataOf("d/é"), "renamed");
}

} // namespace
} // namespace Zandrel::test
