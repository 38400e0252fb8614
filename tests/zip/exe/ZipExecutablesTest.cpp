#include "SampleProgram.h"
#include "base/ZandrelBzip2.h"
#include "foundation/FileDataSource.h"
#include "support/EnvironmentSetting.h"
#include "support/FileSizeLimit.h"
#include "support/TestData.h"
#include "zip/PythonZip.h"
#include "zip/archive/ClsZip2.h"
#include "zip/exe/SfxRuntime.h"
#include "zip/simple/SimpleArchive.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Zandrel;
using namespace Zandrel::test;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

XString x(std::string_view text) {
    return XString::fromUtf8(text);
}

/// With the key that `EasyCrypt` makes of the password "secret".
std::string decrypted(std::string_view data, int bits, bool isPadded = true) {
    const std::string key = outputOf(python(R"(
import base64, hashlib
print(hashlib.md5(b'secret').hexdigest() + hashlib.md5(base64.b64encode(b'secret')).hexdigest(), end='')
)"));
    Command command{"openssl", "enc", "-d", "-aes-" + std::to_string(bits) + "-cbc"};
    command.insert(command.end(), {"-K", key.substr(0, bits / 4), "-iv", std::string(32, '0')});
    if (!isPadded)
        command.emplace_back("-nopad");
    return outputOf(command, data);
}

class ZipExecutablesTest : public testing::Test {
protected:
    ~ZipExecutablesTest() override {
        SfxRuntime::setStub({});
        EXPECT_THAT(namesIn(temporaries.path()), IsEmpty());
    }

    static void supplyStub(const std::string& program) {
        DataBuffer wrapped;
        ASSERT_TRUE(ZandrelBzip2::compressBuffer(DataBuffer(program), wrapped));
        SfxRuntime::setStub(wrapped);
    }

    void addData(const char* name, std::string_view data) {
        ASSERT_TRUE(zip.appendDataCore("", x(name), asBytes(data)));
    }

    std::string log() const {
        StringBuffer text;
        zip.GetTextLog(text);
        return std::string(text.view());
    }

    std::string unzipped(std::string_view archive) const {
        return outputOf({"unzip", "-p", directory.write("found.zip", archive)});
    }

    /// The RCDATA resources as "name=data", with "zip" for the archive.
    std::vector<std::string> settings() const {
        std::vector<std::string> lines;
        for (const auto& [path, data] : resourcesOf(exe)) {
            const std::string name = path.substr(3, path.rfind('/') - 3);
            if (path.starts_with("10/"))
                lines.push_back(name == "zip" || name == "encrypted" ? name : name + '=' + data);
        }
        return lines;
    }

    /// Does what the stub of `WriteExe2` would do, in the folder "out".
    bool extractSimpleArchive(SimpleArchive& reader) const {
        std::filesystem::create_directory(directory / "out");
        const CurrentDirectory inOut(directory / "out");
        LogNull quiet;
        const auto source = FileDataSource::openUtf8(exe.c_str(), quiet);
        reader.setSource(source.get());
        reader.setPassword("secret");
        bool good = reader.findSignature() && reader.readHeader() && reader.readProperties() &&
                    (!reader.isEncrypted() || reader.verifyPassword());
        for (bool atEnd = false; good && !atEnd;)
            good = reader.extractNext(atEnd, nullptr);
        return good;
    }

    TempDirectory directory;
    TempDirectory temporaries;
    EnvironmentSetting temporariesSetting{"TMPDIR", temporaries.path()};
    std::string exe = directory / "program.exe";
    ZipSystem system;
    ClsZip2 zip{&system};
};

TEST_F(ZipExecutablesTest, ASelfExtractorHoldsTheZipAndTheSettings) {
    std::string stub = buildProgram("1 ICON \"small.ico\"\n QQQ RCDATA { \"an old zip\" }");
    supplyStub(stub.replace(stub.find("Q\0Q\0Q"s), 5, "z\0i\0p"s));
    addData("a.txt", "the content");
    zip.put_ExeIconX(x(directory / "missing.ico"));
    ASSERT_TRUE(zip.WriteExe(x(exe), nullptr)) << log();
    EXPECT_THAT(settings(), ElementsAre("zip"));
    EXPECT_EQ(unzipped(resourceAt(exe, "10/zip/1")), "the content");

    const std::string icon = iconFile({16});
    zip.put_ExeIconX(x(directory.write("new.ico", icon)));
    zip.put_AutoRunX(x("setup"));
    zip.put_NoInterface(true);
    ASSERT_TRUE(zip.WriteExe(x(exe), nullptr)) << log();
    EXPECT_THAT(settings(), ElementsAre("autorun=setup\0"s, "noInterface=yes\0"s, "zip"));
    EXPECT_EQ(resourceAt(exe, "3/1/1033"), icon.substr(22));

    zip.put_AppTitleX(x("title"));
    zip.put_ProgressCaptionX(x("caption"));
    zip.put_UnzipDirX(x("dir"));
    zip.put_AutoParamsX(x("-q"));
    ASSERT_TRUE(zip.WriteExe(x(exe), nullptr)) << log();
    EXPECT_THAT(settings(), ElementsAre("autotemp=setup\0"s, "appTitle=title\0"s, "progressCaption=caption\0"s,
                                        "unzipDir=dir\0"s, "autoParams=-q\0"s, "noInterface=yes\0"s, "zip"));
}

TEST_F(ZipExecutablesTest, AnyEncryptionEncryptsThePlainZipAsAWhole) {
    supplyStub(buildProgram("1 ICON \"small.ico\""));
    addData("a.txt", "the content");
    zip.put_Password("secret");
    zip.put_AppTitleX(x("title"));
    zip.put_AutoTemp(true);

    const struct {
        std::uint32_t mode, asked;
        int used;
    } cases[] = {{4, 100, 128}, {1, 200, 256}, {0, 192, 192}};
    for (const auto& [mode, asked, used] : cases) {
        zip.put_Encryption(mode);
        zip.put_PasswordProtect(mode == 0);
        zip.put_EncryptKeyLength(asked);
        zip.put_AutoRunX(x(mode == 0 ? "setup" : ""));
        ASSERT_TRUE(zip.WriteExe(x(exe), nullptr)) << log();

        const std::string record = resourceAt(exe, "10/encrypted/1");
        EXPECT_EQ(record.substr(0, 4), (std::string{static_cast<char>(used), static_cast<char>(used >> 8), 0, 0}));
        EXPECT_EQ(decrypted(record.substr(4), 256, false), "This password opens the files.\2\2");
        EXPECT_EQ(unzipped(decrypted(resourceAt(exe, "10/zip/1"), used)), "the content");
    }
    EXPECT_THAT(settings(), ElementsAre("encrypted", "appTitle=title\0"s, "autotemp=setup\0"s, "zip"));
}

TEST_F(ZipExecutablesTest, WithoutAUsableStubTheTargetStays) {
    directory.write("program.exe", "as it was");
    addData("a.txt", "the content");
    const auto expectFailure = [&](const char* error) {
        EXPECT_FALSE(zip.WriteExe(x(exe), nullptr));
        EXPECT_THAT(log(), HasSubstr(error));
        EXPECT_EQ(readFile(exe), "as it was");
    };
    expectFailure("Failed to load temporary EXE.");
    SfxRuntime::setStub(DataBuffer(asBytes("not wrapped")));
    expectFailure("Cannot create temporary EXE.");
    supplyStub(buildProgram(""));
    expectFailure("Failed to create EXE.");
}

TEST_F(ZipExecutablesTest, TheSecondFormAppendsEveryKindOfEntryToTheStub) {
    // The archive that is being read is also the target.
    directory.write("program.exe",
                    pythonZip("z.writestr('dir/mapped', 'one' * 99, ZIP_DEFLATED); z.writestr('d/', '')"));
    ASSERT_TRUE(zip.OpenZip(x(exe)) && zip.AppendOneFileOrDir(x(directory.write("file", "two")), false));
    addData("sub\\data", "three");
    zip.put_PathPrefixX(x("new/"));
    ASSERT_TRUE(zip.WriteExe2(x(directory.write("stub", "the stub")), x(exe), true, 0, x("secret"), 0)) << log();
    EXPECT_TRUE(readFile(exe).starts_with("the stub" + fromHex("e3175c9a")));

    SimpleArchive reader;
    ASSERT_TRUE(extractSimpleArchive(reader));
    EXPECT_TRUE(reader.isEncrypted() && reader.getKeyLength() == 128);
    EXPECT_EQ(readFile(directory / "out/dir/mapped"), repeated("one", 99));
    EXPECT_EQ(readFile(directory / "out/new/file"), "two");
    EXPECT_EQ(readFile(directory / "out/new/sub/data"), "three");
    EXPECT_THAT(namesIn(directory / "out/d"), IsEmpty());
}

TEST_F(ZipExecutablesTest, TheSecondFormReportsEveryLoss) {
    const XString stub = x(directory.write("stub", "the stub"));
    const auto write = [&](const XString& stubPath, bool encrypt = false) {
        return zip.WriteExe2(stubPath, x(exe), encrypt, 0, x(""), 0);
    };
    directory.write("program.exe", "as it was");
    std::string damaged = pythonZip("z.writestr('a', 'the content')");
    ASSERT_TRUE(zip.OpenFromMemory(asBytes(damaged.replace(damaged.find("content"), 1, "C"))));
    EXPECT_FALSE(write(stub));

    ASSERT_TRUE(zip.CloseZip() && zip.AppendOneFileOrDir(x(directory.write("gone", "")), false));
    ASSERT_TRUE(zip.AppendOneFileOrDir(x(directory.write("kept", randomBytes(2000))), false));
    EXPECT_FALSE(write(x(directory / "no stub")));
    EXPECT_FALSE(write(stub, true));
    EXPECT_THAT(log(), HasSubstr("Failed to write header."));
    {
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(write(stub));
    }
    EXPECT_EQ(readFile(exe), "as it was");

    std::filesystem::remove(directory / "gone");
    EXPECT_FALSE(write(stub));
    SimpleArchive reader;
    ASSERT_TRUE(extractSimpleArchive(reader));
    EXPECT_THAT(namesIn(directory / "out"), ElementsAre("kept"));
}

TEST_F(ZipExecutablesTest, ZipsAreEmbeddedOpenedReplacedAndRemoved) {
    const std::string first = pythonZip("z.writestr('first', '1')");
    const std::string second = pythonZip("z.writestr('second', '2')");
    const auto openedEntry = [&](const char* name) {
        return zip.OpenEmbedded(x(exe), x(name)) ? zip.FirstEntry()->name() : "none";
    };
    directory.write("program.exe", buildProgram("1 ICON \"small.ico\""));
    std::filesystem::permissions(exe, std::filesystem::perms(0750));

    ASSERT_TRUE(zip.AddEmbedded(x(exe), x("data"), x(directory.write("first.zip", first)))) << log();
    ASSERT_TRUE(zip.AddEmbeddedFromMemory(x(exe), x("data"), asBytes(second)));
    EXPECT_THAT(settings(), ElementsAre("data=" + first, "data=" + second));
    EXPECT_EQ(openedEntry("data"), "first");
    EXPECT_EQ(openedEntry("DATA"), "none");
    EXPECT_THAT(log(), HasSubstr("Resource not found within EXE"));

    ASSERT_TRUE(zip.ReplaceEmbedded(x(exe), x("data"), x(directory.write("second.zip", second))));
    ASSERT_TRUE(zip.RemoveEmbedded(x(exe), x("absent")));
    EXPECT_THAT(settings(), ElementsAre("data=" + second));
    ASSERT_TRUE(zip.RemoveEmbedded(x(exe), x("data")));
    EXPECT_THAT(settings(), IsEmpty());
    EXPECT_EQ(permissionsOf(exe), 0750U);

    DataBuffer content;
    EXPECT_TRUE(zip.FirstEntry()->Inflate(content) && content.text() == "1") << "what was opened is a copy";
}

TEST_F(ZipExecutablesTest, AFailedEmbeddingLeavesTheProgramAlone) {
    const std::string program = buildProgram();
    directory.write("program.exe", program);
    const XString missing = x(directory / "missing");
    EXPECT_FALSE(zip.AddEmbedded(x(exe), x("data"), missing));
    EXPECT_FALSE(zip.ReplaceEmbedded(x(exe), x("FIRST"), missing));
    EXPECT_FALSE(zip.RemoveEmbedded(missing, x("FIRST")));
    {
        const FileSizeLimit limit(program.size());
        EXPECT_FALSE(zip.AddEmbeddedFromMemory(x(exe), x("data"), asBytes(randomBytes(10'000))));
    }
    EXPECT_EQ(readFile(exe), program);

    EXPECT_FALSE(zip.OpenEmbedded(missing, x("data")));
    EXPECT_THAT(log(), HasSubstr("Failed to open EXE"));
    EXPECT_FALSE(zip.OpenMyEmbedded(x("data")));
    EXPECT_THAT(log(), testing::AllOf(HasSubstr("Failed to find DOS signature"), HasSubstr("Failed to open my EXE")));
}

TEST_F(ZipExecutablesTest, AnAppendedZipStaysBehindAnEditedProgram) {
    directory.write("program.exe", buildProgram() + pythonZip("z.writestr('a', 'appended')"));
    ASSERT_TRUE(zip.AddEmbeddedFromMemory(x(exe), x("data"), asBytes(randomBytes(10'000))));
    EXPECT_EQ(run({"unzip", "-p", exe}).output, "appended"); // it warns of the bytes before the archive

    addData("b", "with true offsets");
    ASSERT_TRUE(zip.WriteAppend(x(exe), nullptr));
    EXPECT_EQ(outputOf({"unzip", "-p", exe}), "with true offsets");
    EXPECT_EQ(resourceAt(exe, "10/data/1"), randomBytes(10'000));
}

} // namespace
