/*
 * Tests how archives are opened, from a file, from memory or from a server, and how the list of
 * entries behaves afterwards. The harder inputs are archives behind a program, archives updated by
 * appending, and encrypted ones. They are built with zip, 7z and Python's zipfile, and where a
 * layout is unusual other readers must first agree on its contents before the library is held to
 * the same listing. The tests named ArchiveList cover lookups by name, pattern, index and id while
 * entries are renamed, removed and cleared.
 */
#include "ArchiveFixture.h"
#include "support/ScriptedServer.h"
#include "zip/PeerZips.h"
#include "zip/format/AgreedValues.h"

namespace Zandrel::test {
namespace {

using testing::HasSubstr;

class ArchiveOpening : public ArchiveFixture {};
class ArchiveList : public ArchiveFixture {};

TEST_F(ArchiveOpening, LeavesTheArchiveEmptyWhenItRefusesAnother) {
    add("a", "a");
    // Empty input is turned down before the current entries are dropped, so the one added above
    // survives. The later failures leave the archive empty.
    EXPECT_FALSE(zip.OpenFromMemory({}));
    EXPECT_THAT(story(), HasSubstr("Data length must be"));
    EXPECT_EQ(zip.get_NumEntries(), 1);

    EXPECT_FALSE(zip.OpenZip(x(directory / "missing.zip")));
    EXPECT_THAT(story(), HasSubstr("Failed to open Zip file."));
    // The archive takes over the new name even though opening it fails.
    EXPECT_EQ(zip.getFileName(), directory / "missing.zip");
    EXPECT_EQ(zip.get_NumEntries(), 0);

    const std::string whole = pythonZip("z.writestr('a', 'a'); z.writestr('b', 'b')");
    // The end record is 22 bytes long here, so cutting 40 bytes removes it and the tail of the
    // last directory record too.
    EXPECT_FALSE(zip.OpenFromMemory(asBytes(whole.substr(0, whole.size() - 40))));
    EXPECT_EQ(zip.get_NumEntries(), 0);

    // An archive without a ZipSystem has to refuse work and not crash.
    ClsZip2 homeless(nullptr);
    EXPECT_FALSE(homeless.OpenFromMemory(asBytes(whole)));
    EXPECT_EQ(homeless.AppendNew(x("a")), nullptr);
}

/// The program's own signatures lead a reading from the first of them astray, where other readers begin at the end.
TEST_F(ArchiveOpening, FindsTheArchiveBehindAProgramThatHoldsSignatures) {
    const std::string prefix = zipProgram();
    outputOf({"zip", "-qj", path, directory.write("a.txt", "hello\n"), directory.write("b.txt", "world\n")});
    const std::string program = directory.write("program", prefix + readFile(path));
    const std::string listing = "a.txt=hello\n;b.txt=world\n;";
    // Python and unzip read the file first. If they disagreed with the listing, the input would be
    // wrong and not the library.
    ASSERT_EQ(readByPython(program), listing);
    // unzip warns of the prefix, since the archive's offsets count from its own start.
    EXPECT_EQ(run({"unzip", "-Z1", program}).output, "a.txt\nb.txt\n");
    EXPECT_THAT(run({"unzip", "-t", program}).output, HasSubstr("No errors detected"));

    // The offsets in the directory are too small by the length of the program. The first entry's
    // offset is 0, while its local header lies at prefix.size(), so the reader has to add the
    // difference.
    ASSERT_TRUE(zip.OpenZip(x(program))) << story();
    EXPECT_EQ(names(), Names({"a.txt", "b.txt"}));
    EXPECT_EQ(dataOf("a.txt") + dataOf("b.txt"), "hello\nworld\n");
    // The answer comes from the named file and not from the open archive. Further down the same
    // call says yes for another file while an archive without a password is open.
    EXPECT_FALSE(zip.IsPasswordProtected(x(program)));
    DataBuffer image;
    ASSERT_TRUE(zip.WriteToMemory(image));
    EXPECT_EQ(readByPython(directory.write("copy.zip", image.text())), listing);

    add("c.txt", "again");
    ASSERT_TRUE(zip.RewriteAppend(x(program), nullptr)) << story();
    EXPECT_EQ(readByPython(program), listing + "c.txt=again;");
    // A status of 0 means that unzip has no more warning to give: after the rewrite the offsets
    // count from the start of the file, program included.
    EXPECT_EQ(run({"unzip", "-t", program}).status, 0);
    // Comparing inside EXPECT_TRUE keeps the program's bytes out of a failure message.
    EXPECT_TRUE(readFile(program).substr(0, prefix.size()) == prefix);
    EXPECT_EQ(names(), Names({"a.txt", "b.txt", "c.txt"}));
    // The entry was added from memory and must still be readable now that the archive has been
    // rewritten.
    EXPECT_EQ(dataOf("c.txt"), "again");

    const std::string locked = directory / "locked.zip";
    outputOf({"zip", "-qj", "-P", "secret", locked, directory / "a.txt"});
    const std::string lockedProgram = directory.write("locked-program", prefix + readFile(locked));
    ASSERT_EQ(readByPython(lockedProgram, "secret"), "a.txt=hello\n;");
    EXPECT_TRUE(zip.IsPasswordProtected(x(lockedProgram)));
    // The password has to be set before opening, because opening already checks it. The flag for
    // protection is then taken from the file.
    zip.put_Password("secret");
    ASSERT_TRUE(zip.OpenZip(x(lockedProgram))) << story();
    EXPECT_TRUE(zip.get_PasswordProtect());
    EXPECT_EQ(dataOf("a.txt"), "hello\n");
}

/// A tool that updates an archive by appending to it leaves the former directory and end record where they were.
TEST_F(ArchiveOpening, ReadsAnUpdateAppendedBehindTheEndRecord) {
    const std::string former = pythonZip("z.writestr('keep.txt', 'kept'); z.writestr('x.txt', 'OLD version')");
    const std::string updated =
        directory.write("updated.zip", pythonUpdate(former, "z.writestr('x.txt', 'NEW version')"));
    const std::string listing = "keep.txt=kept;x.txt=NEW version;";
    ASSERT_EQ(readByPython(updated), listing);
    EXPECT_EQ(outputOf({"unzip", "-Z1", updated}), "keep.txt\nx.txt\n");
    EXPECT_EQ(outputOf({"unzip", "-p", updated, "x.txt"}), "NEW version");
    // Some tools leave other bytes behind what they append.
    const std::string followed = directory.write("followed.zip", readFile(updated) + "bytes behind the update");
    ASSERT_EQ(readByPython(followed), listing);
    EXPECT_EQ(outputOf({"unzip", "-Z1", followed}), "keep.txt\nx.txt\n");
    EXPECT_EQ(outputOf({"unzip", "-p", followed, "x.txt"}), "NEW version");

    const std::string image = readFile(updated);
    // The same update is opened from a file, from memory, and with foreign bytes behind it. The
    // last case shows that the end record need not be the last thing in the file.
    const std::function<bool()> opens[] = {
        [&] { return zip.OpenZip(x(updated)); },
        [&] { return zip.OpenFromMemory(asBytes(image)); },
        [&] { return zip.OpenZip(x(followed)); },
    };
    for (const auto& open : opens) {
        ASSERT_TRUE(open()) << story();
        EXPECT_EQ(names(), Names({"keep.txt", "x.txt"}));
        EXPECT_EQ(dataOf("keep.txt") + dataOf("x.txt"), "keptNEW version");
        // Writing the archive again must carry over the live entries alone, with the old x.txt
        // gone.
        DataBuffer copy;
        ASSERT_TRUE(zip.WriteToMemory(copy));
        EXPECT_EQ(readByPython(directory.write("copy.zip", copy.text())), listing);
    }

    // The stale entry is encrypted, its replacement is not.
    outputOf({"zip", "-qj", "-P", "secret", path, directory.write("x.txt", "OLD version")});
    const std::string unlocked =
        directory.write("unlocked.zip", pythonUpdate(readFile(path), "z.writestr('x.txt', 'NEW version')"));
    ASSERT_EQ(readByPython(unlocked), "x.txt=NEW version;");
    // Bit 0 of the flags marks an encrypted entry. The 0 confirms that the last directory calls
    // x.txt plain.
    ASSERT_EQ(outputOf(python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].flag_bits & 1)",
                              {unlocked})),
              "0\n");
    // The encrypted local header still stands at the front of the file. A check that started there
    // would say yes.
    EXPECT_FALSE(zip.IsPasswordProtected(x(unlocked)));
    ASSERT_TRUE(zip.OpenZip(x(unlocked))) << story();
    EXPECT_FALSE(zip.get_PasswordProtect());
    EXPECT_EQ(dataOf("x.txt"), "NEW version");
}

/// Python's zipfile stores a name that is not ASCII in UTF-8 when it writes a directory again, though the local header
/// of a former entry keeps the code page's bytes, whether it appends an update or rewrites the archive's directory.
TEST_F(ArchiveOpening, ReadsAnUpdateThatStoresTheFormerNamesInUtf8) {
    // A writer that stores names in code page 437 without the UTF-8 flag, as older tools do.
    const std::string former = pythonZip("class Cp437(ZipInfo):\n"
                                         "    def _encodeFilenameFlags(self): return self.filename.encode('cp437'), 0\n"
                                         "z.writestr(Cp437('caf\u00e9.txt'), 'former'); z.writestr('x.txt', 'OLD')");
    // The UTF-8 flag of the first entry's record, then that of its local header.
    const std::string flags = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
i = z.infolist()[0]
z.fp.seek(i.header_offset + 6)
print(i.flag_bits & 0x800, int.from_bytes(z.fp.read(2), 'little') & 0x800)
)";
    const std::string appended =
        directory.write("appended.zip", pythonUpdate(former, "z.writestr('x.txt', 'NEW version')"));
    const std::string rewritten = directory.write("rewritten.zip", former);
    // Opening with 'a' writes the new entry over the old directory and then a new directory behind
    // it, so this file has one directory where `appended` has two.
    outputOf(python("import sys, zipfile\n"
                    "with zipfile.ZipFile(sys.argv[1], 'a') as z: z.writestr('new.txt', 'NEW version')",
                    {rewritten}));
    // Python's listing of each.
    const std::pair<std::string, std::string> updates[] = {
        {appended, "caf\u00e9.txt=former;x.txt=NEW version;"},
        {rewritten, "caf\u00e9.txt=former;x.txt=OLD;new.txt=NEW version;"},
    };
    for (const auto& [updated, listing] : updates) {
        // Checks that the input has the mismatch at all: 2048 is the UTF-8 flag, set in the
        // directory, and the 0 is the same flag in the local header.
        ASSERT_EQ(outputOf(python(flags, {updated})), "2048 0\n") << updated;
        ASSERT_EQ(readByPython(updated), listing) << updated;

        ASSERT_TRUE(zip.OpenZip(x(updated))) << story();
        std::string read;
        // The first name is stored in two ways. The é is the single byte 82 in the local header
        // and the two bytes C3 A9 in the directory, so the two must be decoded, each by its own
        // flag, before they are compared.
        for (const auto& name : names())
            read += name + "=" + dataOf(name) + ";";
        EXPECT_EQ(read, listing);
    }
}

/// "name=data;" for each entry, as Python's zipfile reads them, with "!" for the data of an entry that it cannot read.
std::string readByPythonEntryByEntry(const std::string& path) {
    // Catching the error for each entry lets the listing go on past a bad one, where readByPython
    // would end.
    return outputOf(python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for i in z.infolist():
    try: data = z.read(i)
    except zipfile.BadZipFile: data = b'!'
    sys.stdout.buffer.write(i.filename.encode() + b'=' + data + b';')
)",
                           {path}));
}

/// Other readers read the last directory of an update whatever its records say, and fail only an entry whose local
/// header is not there. A record that matches no local header fails an archive of a single directory, so it fails the
/// update too, rather than the directory that the update replaced standing in with its stale entries.
TEST_F(ArchiveOpening, RefusesAnUpdateWhoseLastDirectoryNamesALocalHeaderThatIsNotThere) {
    const std::string former = pythonZip("z.writestr('a.txt', 'alpha'); z.writestr('b.txt', 'OLD bravo')");
    const std::string update = "import copy; z.writestr('b.txt', 'NEW bravo'); z.writestr('c.txt', 'charlie'); ";
    // The record that the directory ends with, where `named` is an entry whose local header has another name.
    const std::pair<const char*, std::string> damages[] = {
        {"past the end", "d = ZipInfo('d.txt'); d.CRC = d.compress_size = d.file_size = 0; d.header_offset = 1 << 20"},
        {"of another name", "d = copy.copy(named); d.filename = d.orig_filename = 'd.txt'"},
    };
    const std::string listing = "a.txt=alpha;b.txt=NEW bravo;c.txt=charlie;d.txt=!;";
    const std::string ending = "; z.filelist.append(d)";
    // The statements run inside the scripts of pythonUpdate and pythonZip. `z` is the archive
    // being written, and `former` is pythonUpdate's list of the old entries, whose second one is
    // b.txt.
    for (const auto& [damage, record] : damages) {
        // The update's directory names the former a.txt before its own entries; its record d.txt the former b.txt.
        const std::string updated =
            directory.write("updated.zip", pythonUpdate(former, update + "named = former[1]; " + record + ending));
        // Python lists all four entries and fails d.txt alone, which shows that the other records
        // are sound.
        ASSERT_EQ(readByPythonEntryByEntry(updated), listing) << damage;
        EXPECT_EQ(outputOf({"unzip", "-Z1", updated}), "a.txt\nb.txt\nc.txt\nd.txt\n");
        EXPECT_NE(run({"unzip", "-t", updated}).status, 0);
        // The same bad record in an archive with a single directory. `named` is its first entry
        // here, as there are no former ones.
        const std::string alone = directory.write("alone.zip", pythonZip("z.writestr('a.txt', 'alpha'); " + update +
                                                                         "named = z.filelist[0]; " + record + ending));
        ASSERT_EQ(readByPythonEntryByEntry(alone), listing) << damage;

        const std::string image = readFile(updated);
        const std::function<bool()> opens[] = {
            [&] { return zip.OpenZip(x(alone)); },
            [&] { return zip.OpenZip(x(updated)); },
            [&] { return zip.OpenFromMemory(asBytes(image)); },
        };
        for (const auto& open : opens) {
            // Gives the archive something to lose, so the count of 0 below shows that a refused
            // archive still empties it.
            add("stale", "");
            EXPECT_FALSE(open()) << damage;
            // Had the reader gone back to the former directory, opening would have succeeded with
            // the old b.txt. The log has to name the record that matched nothing.
            EXPECT_THAT(story(), HasSubstr("Failed to match directory entry with file header (1)"));
            EXPECT_THAT(story(), testing::ContainsRegex("filename: *d.txt"));
            EXPECT_EQ(zip.get_NumEntries(), 0);
        }
    }

    // The update replaced an encrypted entry with a plain one, so only its former directory calls it protected.
    outputOf({"zip", "-qj", "-P", "secret", path, directory.write("a.txt", "alpha")});
    const std::string locked = directory.write(
        "locked.zip", pythonUpdate(readFile(path), "z.writestr('a.txt', 'alpha'); " + damages[0].second + ending));
    ASSERT_EQ(outputOf(python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).infolist()[0].flag_bits & 1)",
                              {locked})),
              "0\n");
    // The question is answered from the last directory, even though that directory has a record
    // without a local header.
    EXPECT_FALSE(zip.IsPasswordProtected(x(locked)));
}

TEST_F(ArchiveOpening, ChecksATraditionalPasswordAndTakesOverTheEncryption) {
    // The header is random, and one wrong password in 256 passes it.
    outputOf({"zip", "-qj", "-P", "secret", path, directory.write("a", "text")});
    const std::string bytes = readFile(path);
    std::string wrong = "wrong";
    // Adds a ! for as long as the wrong password happens to pass. The lengths run from 5 to 12,
    // which makes 8 tries at most, each with a chance of 1 in 256.
    for (zip.put_Password(wrong.c_str()); zip.OpenZip(x(path)) && wrong.size() < 12; zip.put_Password(wrong.c_str()))
        wrong += '!';
    // The code in brackets tells the route: 1A for a file and 1B for memory.
    EXPECT_THAT(story(), HasSubstr("Password is incorrect. (1A)"));
    EXPECT_FALSE(zip.OpenFromMemory(asBytes(bytes)));
    EXPECT_THAT(story(), HasSubstr("Password is incorrect. (1B)"));
    EXPECT_TRUE(zip.IsPasswordProtected(x(path)));

    // Turning protection off first shows that opening turns it on again by itself.
    zip.put_PasswordProtect(false);
    zip.put_Password("secret");
    ASSERT_TRUE(zip.OpenFromMemory(asBytes(bytes)));
    EXPECT_TRUE(zip.get_PasswordProtect());

    const std::string aes = directory / "aes.zip";
    std::filesystem::create_directory(directory / "0");
    // The archive also holds an empty directory, which has no data to encrypt, so the settings
    // have to come from the file a.
    outputOf({"7z", "a", "-psecret", "-mem=AES256", aes, directory / "0", directory / "a"});
    // The answer is no for this AES archive. Its encryption shows up after opening, in the method
    // and the key length.
    EXPECT_FALSE(zip.IsPasswordProtected(x(aes)));
    ASSERT_TRUE(zip.OpenZip(x(aes)));
    EXPECT_EQ(zip.get_Encryption(), 4U);
    EXPECT_EQ(zip.get_EncryptKeyLength(), 256U);
}

TEST_F(ArchiveOpening, TestsThePasswordOfTheWholeDataModeOnTheComment) {
    add("a", "hidden text");
    // In this mode the archive's comment starts with a notice, followed by two spaces and a
    // bracket that holds the verifier for the password.
    zip.put_Encryption(1);
    zip.put_Password("secret");
    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
    EXPECT_THAT(comment(), testing::StartsWith(std::string(agreed::kEncryptedZipNotice) + "  ["));

    for (const auto& [password, complaint] :
         {std::pair("", "requires a password."), {"wrong", "Invalid password (5)"}}) {
        // The password changes after writing, so Extract has to test it against the file again. It
        // must do so before the target directory is made.
        zip.put_Password(password);
        EXPECT_FALSE(zip.Extract(x(target), nullptr));
        EXPECT_THAT(story(), HasSubstr(complaint));
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    // The wrong password from the last round is still set. The codes again tell the routes apart:
    // 5 for extracting, 6 for a file and 7 for memory.
    EXPECT_FALSE(zip.OpenZip(x(path)));
    EXPECT_THAT(story(), HasSubstr("Invalid password (6)"));
    EXPECT_FALSE(zip.OpenFromMemory(asBytes(readFile(path))));
    EXPECT_THAT(story(), HasSubstr("Invalid password (7)"));

    zip.put_Password("secret");
    ASSERT_TRUE(zip.OpenZip(x(path)));
    EXPECT_TRUE(zip.Extract(x(target), nullptr));
    EXPECT_EQ(readFile(target + "/a"), "hidden text");
}

TEST_F(ArchiveOpening, TakesOnlyABracketAfterTheNoticeForAVerifier) {
    const std::string marker(agreed::kEncryptedZipMarker);
    // Without the marker, or without a bracket behind it, a comment is ordinary text and the
    // archive opens. Once both are there, the bracket must be closed and hold usable Base64. The
    // last case meets that and so gets as far as the password test.
    const std::pair<std::string, const char*> cases[] = {
        {marker + " no bracket", nullptr},
        {"another [QUJD]", nullptr},
        {marker + " []", "Invalid Zip file comment."},
        {marker + " [ ==]", "Invalid Zip file comment."},
        {marker + " [QUJD", "Invalid Zip file comment."},
        {marker + " [QUJD]", "Invalid password (7)"},
    };
    for (const auto& [text, complaint] : cases) {
        EXPECT_EQ(zip.OpenFromMemory(asBytes(pythonZip("z.comment = b'" + text + "'"))), !complaint) << text;
        // A null complaint stands for success. HasSubstr("") then matches any log.
        EXPECT_THAT(story(), HasSubstr(complaint ? complaint : ""));
    }
}

TEST_F(ArchiveOpening, DownloadsDirectlyOrThroughAProxy) {
    const std::string archive = httpResponse(pythonZip("z.writestr('a', 'from afar')"));
    // The server's answers are used in this order: the archive, a 404 and the archive again.
    const ScriptedServer server({archive, httpResponse("", "", "404 Not Found"), archive});
    ASSERT_TRUE(zip.OpenFromWeb(x(server.url("/a.zip"))));
    EXPECT_FALSE(zip.OpenFromWeb(x(server.url("/missing.zip"))));
    // A failed download keeps the entries that were there, unlike a failed OpenZip.
    EXPECT_EQ(dataOf("a"), "from afar");

    // The spaces and line break around the proxy's address have to be trimmed.
    zip.put_ProxyX(x(" 127.0.0.1:" + std::to_string(server.port()) + "\r\n"));
    // Names under .invalid never resolve, so this can succeed only if the proxy is asked. The
    // third request confirms it.
    EXPECT_TRUE(zip.OpenFromWeb(x("http://files.invalid/a.zip")));
    EXPECT_EQ(server.requests().size(), 3U);
}

TEST_F(ArchiveList, FindsEntries) {
    // The two long names differ in their last character alone, so a lookup that compares or stores
    // a shortened name would return the wrong entry.
    const std::string longName(300, 'n');
    const ClsZipEntry2* first = add("dir\\a.txt", "");
    add(longName + '1', "");
    const ClsZipEntry2* last = add(longName + '2', "");

    EXPECT_EQ(zip.FirstEntry(), first);
    EXPECT_EQ(zip.GetEntryByName(x("dir\\a.txt")), first);
    // Patterns ignore case and want backslashes. Lookups by full name respect case, as the checks
    // below show.
    EXPECT_EQ(zip.FirstMatchingEntry(x("DIR\\*.TXT")), first);
    EXPECT_EQ(zip.GetEntryByName(x(longName + '2')), last);
    EXPECT_EQ(zip.GetEntryByID(last->GetObjectId()), last);

    EXPECT_EQ(zip.GetEntryByID(0), nullptr);
    EXPECT_EQ(zip.FirstMatchingEntry(x("dir/?.txt")), nullptr);
    EXPECT_EQ(zip.GetEntryByName(x("DIR/a.txt")), nullptr);
    EXPECT_THAT(story(), HasSubstr("File not found in zip archive"));
    EXPECT_EQ(zip.GetEntryByIndex(3), nullptr);
    // The archive holds three entries, so the highest valid index is 2.
    EXPECT_THAT(story(), testing::ContainsRegex("max_index: *2"));
}

TEST_F(ArchiveList, KeepsItsIndexesTrueThroughEveryChange) {
    ClsZipEntry2* a = add("a", "");
    ClsZipEntry2* twin = add("a", "");
    // Of two entries with the same name, the first in the archive is found. This lookup and the
    // next come before the changes, so an index built here would be stale afterwards.
    EXPECT_EQ(zip.GetEntryByName(x("a")), a);
    ClsZipEntry2* b = add("b", "");
    EXPECT_EQ(zip.GetEntryByName(x("b")), b);

    // The entries are now named b, a, b. The name a has to lead to the twin, and b to the renamed
    // entry, since it stands before the other b.
    a->SetFileName(x("b"));
    EXPECT_EQ(zip.GetEntryByName(x("a")), twin);
    EXPECT_EQ(zip.GetEntryByName(x("b")), a);

    // The entry is now in the list twice, and after the two deletions neither place is left.
    zip.appendEntry(a);
    EXPECT_TRUE(zip.DeleteEntry(a));
    EXPECT_TRUE(zip.DeleteEntry(a));
    EXPECT_FALSE(zip.DeleteEntry(nullptr));
    EXPECT_EQ(names(), Names({"a", "b"}));
    EXPECT_EQ(zip.GetEntryByName(x("b")), b);
    // The deleted entry can still be used through its pointer, though the archive no longer finds
    // it by its id.
    EXPECT_EQ(zip.GetEntryByID(a->GetObjectId()), nullptr);
    EXPECT_EQ(zip.GetEntryByID(b->GetObjectId()), b);

    twin->clear();
    EXPECT_EQ(zip.GetEntryByName(x("a")), nullptr);
    zip.CloseZip();
    EXPECT_EQ(zip.GetEntryByName(x("b")), nullptr);
    // Closing clears the entries that the archive still holds. The one deleted before is no longer
    // among them and keeps its state.
    EXPECT_TRUE(b->IsCleared());
    EXPECT_FALSE(a->IsCleared());
}

TEST_F(ArchiveList, KeepsTheNamesAndCommentsOfOpenedEntriesThroughEveryChange) {
    openPythonZip("z.writestr('dir/a', 'a'); z.writestr('dir\\\\b', 'b'); z.writestr('c', 'c');"
                  "z.getinfo('c').comment = b'note'");
    // Names are shown with forward slashes, even where the file stores a backslash. The lookups
    // below accept either kind.
    EXPECT_EQ(names(), Names({"dir/a", "dir/b", "c"}));
    ClsZipEntry2* a = zip.GetEntryByName(x("dir\\a"));
    ASSERT_TRUE(a && zip.GetEntryByName(x("dir/b")));
    ASSERT_EQ(zip.GetEntryByName(x("dir\\b")), zip.GetEntryByIndex(1));

    a->SetFileName(x("e"));
    EXPECT_EQ(zip.GetEntryByName(x("dir/a")), nullptr);
    EXPECT_EQ(zip.GetEntryByName(x("e")), a);
    ClsZipEntry2* c = zip.GetEntryByName(x("c"));
    // Changing the data of an opened entry must not cost it its name or comment, nor move it in
    // the list.
    ASSERT_TRUE(c && c->AppendData(StringBuffer("+")));
    EXPECT_EQ(names(), Names({"e", "dir/b", "c"}));
    EXPECT_EQ(dataOf("c"), "c+");
    StringBuffer comment;
    c->GetComment(comment);
    EXPECT_EQ(comment.view(), "note");

    ASSERT_TRUE(zip.WriteZip(nullptr)) << story();
    // The name stored with a backslash is written back as it was, although names() shows it with a
    // slash.
    EXPECT_EQ(readByPython(path), "e=a;dir\\b=b;c=c+;");
    const std::string comments = R"(
import sys, zipfile
print(*[i.comment.decode() for i in zipfile.ZipFile(sys.argv[1]).infolist()], sep=',', end='')
)";
    // The first two entries have empty comments, hence the two commas before the note.
    EXPECT_EQ(outputOf(python(comments, {path})), ",,note");
    zip.CloseZip();
    // The pointer outlives CloseZip, but the entry behind it has lost its name and comment.
    EXPECT_TRUE(a->IsCleared() && a->name().empty());
    a->GetComment(comment);
    EXPECT_EQ(comment.view(), "");
}

TEST_F(ArchiveList, IsGivenAsXml) {
    openPythonZip("for n in 'z.txt', 'docs/b&c', 'docs/img/', 'docs/a.txt', 'b/x', 'a.txt': z.writestr(n, '')");
    // Of the six names, docs/img/ is a directory and does not count.
    EXPECT_EQ(zip.get_NumFileEntries(), 5);
    StringBuffer xml("stale");
    zip.GetDirectoryAsXML(xml);
    // Boils the XML down to one line, where a directory is its name with its children in brackets.
    // Parsing it also proves that the & in b&c was escaped.
    const auto outline = python(R"(
import sys, xml.etree.ElementTree as T
def show(e): return e.text if e.tag == 'file' else e.get('name', e.tag) + '(' + ' '.join(map(show, e)) + ')'
print(show(T.parse(sys.stdin).getroot()), end='')
)");
    // Directories come before files, and files are sorted by name, since z.txt was first in the
    // archive. docs and b appear although they have no entries of their own.
    EXPECT_EQ(outputOf(outline, xml.view()), "zip_contents(docs(img() a.txt b&c) b(x) a.txt z.txt)");
}

} // namespace
} // namespace Zandrel::test
