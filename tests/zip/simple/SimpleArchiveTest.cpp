/*
 * Checks an archive writer against two readers: the library's own, and a Python script that
 * decrypts with OpenSSL and so shares no code with the writer. A typical test calls start(), adds
 * records, ends the archive with writeEnd(), then passes the collected bytes to openReader() and
 * unpacks them with extractAll(). The writer appends to one memory buffer for the whole test
 * unless the test gives it another output. Later tests feed the reader properties, escaping names
 * and damaged chunks, and check what the writer refuses.
 */
#include "zip/simple/SimpleArchive.h"

#include "base/MemoryDataSource.h"
#include "base/OutputDataBuffer.h"
#include "base/ZandrelBzip2.h"
#include "foundation/OutputFile.h"
#include "platform/Endian.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace Zandrel;
using namespace Zandrel::test;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

// As a FILETIME this is (1'000'000'000 + 11'644'473'600) * 10'000'000 = 126444736000000000, the
// number the script below asserts for every record. Change both together.
constexpr FILETIME kTime = FILETIME::fromUnixTime(1'000'000'000);

/// Reads an archive with Python and OpenSSL, and prints each record: its name, then the plain size of each chunk after
/// "s" for stored or "c" for compressed. Its arguments are the password and the MD5 digests that files may have.
constexpr const char* kPeerReader = R"(
import bz2, hashlib, struct, subprocess, sys
take = sys.stdin.buffer.read
number = lambda form: struct.unpack('<' + form, take(struct.calcsize(form)))[0]
assert take(12).hex() == 'e3175c9a2fb6d84101000000'
encrypted, bits = number('B'), 128 + 64 * number('B')
key = b''.join(hashlib.md5((sys.argv[1] + end).encode()).digest() for end in ('', '+'))[:bits // 8]
def plain(size):
    command = ['openssl', 'enc', '-d', f'-aes-{bits}-cbc', '-K', key.hex(), '-iv', '0' * 32]
    return subprocess.check_output(command, input=take(size)) if encrypted else take(size)
assert number('H') == 0 and (not encrypted or plain(number('B')) == b'open')
print(bits, end='')
while number('I') == 0x6D27E59B and (kind := number('B')):
    print(';', plain(number('H')).decode(), end='')
    assert (number('Q'), number('I')) == (126444736000000000, 0x10 * kind)
    whole = b''
    while kind == 2 and (word := number('I')):
        data = plain(word & 0x7FFFFFFF) if word >> 31 else bz2.decompress(plain(word)[8:])
        print(' ' + 'cs'[word >> 31] + str(len(data)), end='')
        whole += data
    assert kind == 1 or hashlib.md5(whole).hexdigest() in sys.argv[2:]
assert kind == 0 and take() == b''
)";

class SimpleArchiveTest : public testing::Test {
protected:
    SimpleArchiveTest() { writer.setOutput(&output); }

    // Writes the front of an archive in the order openReader() reads it. Tests that need
    // properties call the writer's methods themselves, because this ends the property list at
    // once. Without encryption the password check adds no bytes: the script then expects the first
    // record right after the properties.
    bool start() {
        return writer.writeSignature() && writer.writeHeader() && writer.writePropertiesEnd() &&
               writer.writePasswordCheck();
    }

    // The script requires attributes of 0x10 * kind, so a file, which is kind 2, needs the default
    // here to be 0x20.
    bool add(const std::string& name, std::string_view data, std::uint32_t attributes = attribute::kArchive) {
        return writer.addData(name.c_str(), asBytes(data), kTime, attributes);
    }

    bool openReader(std::string bytes, const char* password = nullptr) {
        // The member keeps the bytes alive for the extractNext() calls made after this function
        // has returned.
        input = std::move(bytes);
        source.setData(asBytes(input));
        reader.setSource(&source);
        reader.setPassword(password);
        return reader.findSignature() && reader.readHeader() && reader.readProperties() &&
               (!reader.isEncrypted() || reader.verifyPassword());
    }

    bool extractAll(SaProgress* progress = nullptr) {
        // Records are unpacked relative to the current directory, so it must be the target for as
        // long as the loop runs.
        const CurrentDirectory inTarget(target);
        for (bool atEnd = false; !atEnd;) {
            if (!reader.extractNext(atEnd, progress))
                return false;
        }
        return true;
    }

    std::string written() const { return std::string(buffer.text()); }

    TempDirectory directory;
    // Must be declared after directory, which its initialiser uses. The extra level, outer, gives
    // names that climb out of the target a place where a test can notice them.
    std::string target = std::filesystem::path(directory.write("outer/target/.keep", "")).parent_path();
    DataBuffer buffer;
    OutputDataBuffer output{&buffer};
    SimpleArchive writer;

    std::string input;
    MemoryDataSource source;
    SimpleArchive reader;
};

TEST_F(SimpleArchiveTest, AnotherProgramDecryptsEveryKeyLength) {
    const std::string text = repeated("some text ", 100);
    // The key length asked for is rounded up to 128, 192 or 256 bits and capped there: 0 gives
    // 128, 160 gives 192 and 300 gives 256.
    for (const auto& [asked, used] : {std::pair{0U, "128"}, {128U, "128"}, {160U, "192"}, {300U, "256"}}) {
        DataBuffer bytes;
        OutputDataBuffer out(&bytes);
        writer.setOutput(&out);
        // The writer strips white space around the password, as the script derives the same key
        // from plain "secret". The reader takes its password as given, so " secret" must fail
        // below. The name "sixteen bytes.gz" fills one AES block exactly, which makes padding add
        // a whole second block.
        writer.setEncryption(true, asked, " secret\r\n");
        ASSERT_TRUE(start() && writer.addDirectory("dir", kTime, attribute::kDirectory) && add("dir/a.txt", text) &&
                    add("sixteen bytes.gz", text) && writer.writeEnd());
        EXPECT_EQ(outputOf(python(kPeerReader, {"secret", toHex(Md5::of(asBytes(text)))}), bytes.text()),
                  used + std::string("; dir; dir/a.txt c1000; sixteen bytes.gz s1000"));

        EXPECT_FALSE(openReader(std::string(bytes.text()), " secret"));
        ASSERT_TRUE(openReader(std::string(bytes.text()), "secret") && extractAll());
        EXPECT_EQ(std::to_string(reader.getKeyLength()), used);
        EXPECT_EQ(readFile(target + "/dir/a.txt"), text);
    }
}

TEST_F(SimpleArchiveTest, CompressesInSmallChunksUntilThatFails) {
    // One text is 90'000 bytes, the size of a first chunk. "long" has 540'000 bytes and comes out
    // as four chunks of 90'000 and one of 180'000. In "mixed" the random second chunk does not
    // shrink, so it is stored, and so is the remaining 180'000, although that is compressible text
    // again. "A.JPG" is stored from the start because of its extension, whatever its case, and
    // "empty" has no chunks at all.
    const std::string text = repeated("0123456789", 9'000);
    const std::pair<const char*, std::string> files[] = {{"long", repeated(text, 6)},
                                                         {"mixed", text + randomBytes(90'000) + text + text},
                                                         {"A.JPG", text + text},
                                                         {"empty", ""}};
    // The script takes its first argument as the password even when nothing is encrypted, so an
    // empty one holds the place before the digests.
    std::vector<std::string> arguments{""};
    ASSERT_TRUE(start());
    for (const auto& [name, data] : files) {
        ASSERT_TRUE(add(name, data));
        arguments.push_back(toHex(Md5::of(asBytes(data))));
    }
    ASSERT_TRUE(writer.writeEnd());
    EXPECT_EQ(outputOf(python(kPeerReader, arguments), written()),
              "128; long c90000 c90000 c90000 c90000 c180000; mixed c90000 s90000 s180000; A.JPG s180000; empty");

    ASSERT_TRUE(openReader(written()) && extractAll());
    for (const auto& [name, data] : files)
        EXPECT_TRUE(readFile(target + '/' + name) == data) << name;
}

TEST_F(SimpleArchiveTest, FilesKeepTheirTimesAndAttributes) {
    const std::string path = directory.write("disk/file", "from disk");
    // Runs after the file exists, since creating a file changes the time of its directory.
    outputOf({"touch", "-d", "@1234567890", path, directory / "disk"});
    ASSERT_TRUE(start() && writer.addFile(path.c_str(), "a/b/c") && writer.addFile((directory / "disk").c_str(), "d") &&
                add("locked", "x", attribute::kReadOnly));
    // A file that cannot be opened must leave the archive usable: writeEnd() and the extraction
    // below still succeed.
    EXPECT_FALSE(writer.addFile((directory / "missing").c_str(), "missing"));
    ASSERT_TRUE(writer.writeEnd());

    struct : SaProgress {
        void progress(std::uint32_t in, std::uint32_t out) override { calls.emplace_back(in, out); }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    } listener;
    ASSERT_TRUE(openReader(written()) && extractAll(&listener));
    // For "a/b/c" the 35 is 4 + 1 + 5 + 8 + 4 for marker, kind, name, time and attributes, then 4
    // + 9 for a chunk word and the stored data. The two bytes of the name's length and the closing
    // zero word are not in the sum. The directory "d" has no chunk: 4 + 1 + 1 + 8 + 4 = 18.
    EXPECT_THAT(listener.calls, ElementsAre(Pair(35, 35), Pair(18, 18), Pair(28, 28)));
    EXPECT_EQ(readFile(target + "/a/b/c"), "from disk");
    EXPECT_EQ(outputOf({"stat", "-c", "%Y %F", target + "/a/b/c", target + "/d", target + "/locked"}),
              "1234567890 regular file\n1234567890 directory\n1000000000 regular file\n");
    EXPECT_EQ(permissionsOf(target + "/locked") & 0222, 0U);
}

TEST_F(SimpleArchiveTest, FindsItselfBehindAProgramAndReadsUpTo200Properties) {
    ASSERT_TRUE(writer.writeSignature() && writer.writeHeader() && writer.writeProperty("twice", "old"));
    const std::string firstWord = written().substr(0, 4);
    ASSERT_TRUE(writer.writeProperty("twice", "new") && writer.writeProperty("empty", ""));
    // Starts at 4 because three properties precede it, so each name equals its position and "200"
    // is the last one the reader keeps. The later of two equal names wins. No end of properties is
    // written, yet openReader() has to succeed.
    for (int i = 4; i <= 250; ++i)
        ASSERT_TRUE(writer.writeProperty(std::to_string(i).c_str(), "value"));

    // The signature's first four bytes appear twice as false starts, the second directly before
    // the real signature, so the search must recover from a partial match without skipping what
    // follows.
    ASSERT_TRUE(openReader("program" + firstWord + "more of it" + firstWord + written()));
    StringBuffer value;
    EXPECT_TRUE(reader.getProperty("twice", value) && value.view() == "new");
    EXPECT_TRUE(reader.getProperty("empty", value) && value.view().empty());
    EXPECT_TRUE(reader.getProperty("200", value));
    EXPECT_FALSE(reader.getProperty("201", value));
    EXPECT_FALSE(reader.verifyPassword());
    EXPECT_FALSE(openReader("program" + firstWord));
}

TEST_F(SimpleArchiveTest, HostileNamesWriteNothing) {
    const std::string outside = directory / "outer/escaped";
    for (const std::string& name : std::vector<std::string>{"../escaped", "..\\escaped", "a/../../escaped", "..",
                                                            outside, '\\' + outside, "C:/escaped", "c:\\escaped"}) {
        for (const bool isDirectory : {false, true}) {
            // The buffer gathers the archives of all rounds. Without this offset the reader would
            // find the first one again and test the same name each time.
            const std::size_t from = buffer.getSize();
            ASSERT_TRUE(start() && (isDirectory ? writer.addDirectoryNow(name.c_str()) : add(name, "x")) &&
                        writer.writeEnd());
            ASSERT_TRUE(openReader(written().substr(from)));
            EXPECT_FALSE(extractAll()) << name;
        }
    }
    EXPECT_THAT(namesIn(directory / "outer"), ElementsAre("target"));
    // Not even the harmless first part of "a/../../escaped" may be created, so a name has to be
    // judged before any directory is made.
    EXPECT_THAT(namesIn(target), ElementsAre(".keep"));
}

TEST_F(SimpleArchiveTest, DamagedChunksFailTheirOwnRecord) {
    ASSERT_TRUE(start() && add("f", repeated("text ", 200)));
    const std::string good = written();
    // Everything before the first chunk: 12 bytes of signature, 2 for encryption and key length, 2
    // for the end of properties, then 4 + 1 + 2 + 1 + 8 + 4 = 20 for the record up to its
    // attributes.
    const std::string head = good.substr(0, 36);
    // Builds one chunk and the zero word that ends a file. The top bit of word means stored and
    // the other 31 give the size, which need not match the bytes passed, so a chunk can lie about
    // its length.
    const auto chunk = [](std::size_t word, std::string_view bytes) {
        std::string text(4, '\0');
        storeLittle(text.data(), static_cast<std::uint32_t>(word));
        return text.append(bytes).append(4, '\0');
    };
    std::string flipped = good;
    // The last four bytes are the closing zero word, so this bit lies within the compressed data,
    // where bzip2's own checksum exposes it.
    flipped[good.size() - 20] ^= 1;
    // Compresses to very little but unpacks to more than the reader accepts from one chunk.
    DataBuffer bomb(std::string(2'048'576, '\0'));
    ASSERT_TRUE(ZandrelBzip2::compressBuffer(bomb, bomb));

    const CurrentDirectory inTarget(target);
    bool atEnd = false;
    for (const std::string& bytes :
         {flipped, good.substr(0, good.size() - 1), good.substr(0, good.size() - 10), head + chunk(9, "not bzip2"),
          head + chunk(0xFFFF'FFFF, "x"), head + chunk(bomb.getSize(), bomb.text())}) {
        ASSERT_TRUE(openReader(bytes));
        EXPECT_FALSE(reader.extractNext(atEnd, nullptr)) << bytes.size();
    }

    // A correct stored chunk of one byte shows that head and chunk() make a readable record, so
    // the failures above come from the damage.
    ASSERT_TRUE(openReader(head + chunk(0x8000'0001, "x")));
    EXPECT_TRUE(reader.extractNext(atEnd, nullptr) && !atEnd);
    EXPECT_FALSE(reader.extractNext(atEnd, nullptr)) << "there is no end record";

    ASSERT_TRUE(openReader(good));
    // The record is intact here, but its 1000 bytes exceed the limit, so a failed write must be
    // reported as well.
    const FileSizeLimit limit(10);
    EXPECT_FALSE(reader.extractNext(atEnd, nullptr));
}

TEST_F(SimpleArchiveTest, TheWriterRefusesWhatCouldNotBeReadBack) {
    writer.setEncryption(true, 128, " \t");
    EXPECT_FALSE(writer.writeHeader());
    EXPECT_FALSE(add("", "x"));
    // 65'520 is a multiple of 16, so padding adds a full block and gives 65'536, one more than the
    // two-byte length can hold.
    EXPECT_FALSE(add(std::string(65'520, 'n'), "x")) << "padding takes it beyond the field";
    EXPECT_FALSE(writer.writeProperty("", "x"));
    EXPECT_THAT(written(), IsEmpty());
    // Refused calls wrote nothing, so the writer can go on. A write that fails part way, as on the
    // full disk below, does spoil it.
    EXPECT_FALSE(writer.isSpoiled());

    OutputFile full(platform::File::open(kFullDisk, platform::File::Mode::Write));
    writer.setOutput(&full);
    EXPECT_FALSE(writer.addDataNow("name", asBytes("x")));
    EXPECT_TRUE(writer.isSpoiled());
}

} // namespace
