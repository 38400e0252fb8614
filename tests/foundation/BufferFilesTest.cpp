/*
 * Loads and saves whole files through the string, data and text classes in a temporary directory
 * and checks both the contents and the log lines. A StringBuffer load appends and keeps its old
 * text on failure, while a whole-file DataBuffer load replaces what was there and leaves the
 * buffer empty on failure. Reads that fail or stop early are simulated around a callback. Files
 * with a header begin with a four-byte little-endian length that counts itself, so the smallest
 * header with content has length 5.
 */
#include "base/ZandrelBzip2.h"
#include "foundation/FileData.h"
#include "foundation/FileSys.h"
#include "support/FailingReads.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;
using test::fromHex;
using testing::ElementsAre;
using testing::StartsWith;

class BufferFiles : public testing::Test {
protected:
    test::TempDirectory m_dir;
    test::LineLog m_log;
};

TEST_F(BufferFiles, AStringBufferObeysAByteOrderMark) {
    // A mark selects the decoding and is dropped: fffe 1604 is little-endian U+0416, and feff d83d
    // de00 is a big-endian surrogate pair. A UTF-8 mark with nothing after it stays as text.
    // Without a mark the bytes pass through unchanged, including an E9 that is not valid UTF-8 and
    // the CR LF.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"efbbbf 616263", "abc"}, {"efbbbf", "\xEF\xBB\xBF"},
        {"fffe 1604", "Ж"}, {"feff d83d de00", "😀"},  {"e9 0d0a", "\xE9\r\n"},
    };
    for (const auto& [bytes, expected] : cases) {
        StringBuffer text;
        ASSERT_TRUE(text.loadFromFile(XString::fromUtf8(m_dir.write("file", fromHex(bytes))), m_log));
        EXPECT_EQ(text.view(), expected);
    }
}

TEST_F(BufferFiles, AStringBufferAppendsAllOfAFileOrNothing) {
    StringBuffer text("old");
    ASSERT_TRUE(text.loadFromFileAnsi(m_dir.write("file", "new").c_str(), m_log));
    EXPECT_FALSE(text.loadFromFileAnsi((m_dir / "missing").c_str(), m_log));
    // The first load appended to "old", and the failed one added nothing.
    EXPECT_EQ(text.view(), "oldnew");
}

TEST_F(BufferFiles, AFailedReadIsLoggedAndLoadsNothing) {
    // The length 5 covers its own four bytes and one header byte, so the header is the first 'x'
    // and the body is the rest.
    const std::string path = m_dir.write("file", fromHex("05000000") + std::string(2000, 'x'));
    const std::string reason = "Input/output error";
    test::withFailingReads(1000, EIO, [&] {
        StringBuffer text("old");
        EXPECT_FALSE(text.loadFromFileAnsi(path.c_str(), m_log));
        EXPECT_EQ(text.view(), "old");
        // Taking the lines also empties the log, so each expectation covers just the calls made
        // since the previous one.
        EXPECT_THAT(m_log.take(),
                    ElementsAre("error: " + reason, "filename=" + path, "error: Failed to read data from file"));

        DataBuffer data;
        EXPECT_FALSE(data.loadFileUtf8(path.c_str(), m_log));
        EXPECT_THAT(m_log.take(), ElementsAre("error: " + reason, "filename=" + path, StartsWith("current_dir=/")));

        DataBuffer header;
        // Header and body are read separately: the header's read still succeeds here, so the
        // caller gets a filled header together with a false result and an empty body.
        EXPECT_FALSE(data.loadFileWithHeader(path.c_str(), header, 8000, m_log));
        EXPECT_EQ(header.text(), "x") << "the failure comes after the header";
        EXPECT_TRUE(data.empty());
        EXPECT_THAT(m_log.take(), ElementsAre("error: " + reason, "filename=" + path));

        EXPECT_FALSE(FileData::loadFile(path.c_str(), m_log));
        EXPECT_THAT(m_log.take(),
                    ElementsAre("error: Failed to read file", "filename=" + path, "osErrorInfo=" + reason));
    });
}

TEST_F(BufferFiles, AFileThatEndsBeforeItsSizeIsNotLoaded) {
    const std::string path = m_dir.write("file", std::string(2000, 'x'));
    // This time the read reports an end instead of an error, so the loaders can notice the loss
    // solely by comparing what arrived with the file size.
    test::withFailingReads(1000, test::kEndOfFile, [&] {
        EXPECT_FALSE(StringBuffer::createFromFile(path.c_str(), m_log));
        EXPECT_THAT(m_log.take(), ElementsAre("filesize=2000", "bytes_received=0", "filename=" + path,
                                              "error: Failed to read the entire file"));
        EXPECT_FALSE(DataBuffer().loadFileUtf8(path.c_str(), m_log));
        EXPECT_FALSE(FileData::loadFile(path.c_str(), m_log));
        // One line covers both calls above, since the log was last emptied before them.
        EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to read the entire file"));
    });
}

TEST_F(BufferFiles, ADeviceIsNotTakenForAnEmptyFile) {
    // The system gives a size of zero for this device although it delivers endless bytes. A loader
    // that relied on the size would report success with no content.
    EXPECT_FALSE(StringBuffer::createFromFile("/dev/zero", m_log));
    EXPECT_FALSE(DataBuffer().loadFileUtf8("/dev/zero", m_log));
    EXPECT_FALSE(FileData::loadFile("/dev/zero", m_log));
}

TEST_F(BufferFiles, AFileUrlNamesItsAbsolutePathWithBarsUntouched) {
    // A decoy: if the bar in the URL were turned into a colon, as some file URLs expect, this file
    // would be loaded and the text would be "colon".
    m_dir.write("c:", "colon");
    const auto text = StringBuffer::createFromFile(("FILE://" + m_dir.write("c|", "bar")).c_str(), m_log);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->view(), "bar");
    EXPECT_FALSE(StringBuffer::createFromFile((m_dir / "missing").c_str(), m_log));
}

TEST_F(BufferFiles, ADataBufferIsReplacedAndEndsInFourZeros) {
    for (const std::string& content : {std::string(), test::randomBytes(1000)}) {
        const std::string path = m_dir / "😀";
        ASSERT_TRUE(DataBuffer(content).saveToFileUtf8(path.c_str(), m_log));
        DataBuffer data("stale"sv);
        ASSERT_TRUE(data.loadFileUtf8(path.c_str(), m_log));
        // Deliberately views four bytes past the reported size, because the buffer guarantees
        // zeros there that are not counted in getSize().
        EXPECT_EQ(asText({data.getData(), data.getSize() + 4}), content + std::string(4, '\0'));
        // A load that fails before any file is opened must still drop the earlier content.
        EXPECT_FALSE(data.loadFileW(u"", m_log));
        EXPECT_TRUE(data.empty());
    }
}

TEST_F(BufferFiles, TheStartOfAShortFileIsFilledWithZeros) {
    const std::string path = m_dir.write("file", "abc");
    DataBuffer data;
    ASSERT_TRUE(data.loadFileHeader(path.c_str(), 2, m_log));
    EXPECT_EQ(data.text(), "ab");
    // The file has three bytes, so the two missing ones are filled with zeros. The result is
    // false, yet the buffer keeps the padded data.
    EXPECT_FALSE(data.loadFileHeader(path.c_str(), 5, m_log));
    EXPECT_EQ(data.text(), "abc\0\0"sv);
    EXPECT_FALSE(data.loadFileHeader(path.c_str(), 0, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to read the entire header",
                                          "error: Cannot load file header, numBytes is <= 0"));
}

TEST_F(BufferFiles, AFileWithHeaderComesBackInItsTwoBlocks) {
    const XString path = XString::fromUtf8(m_dir / "😀");
    // Length 8 is four bytes of length plus "ABCD". The sv suffix keeps the embedded zeros, which
    // a plain C string would end at.
    const std::string_view block = "\x08\0\0\0ABCD"sv;
    for (const std::string_view body : {"EF"sv, ""sv}) {
        // The second pass writes an empty body over the longer file of the first, so leftover
        // bytes would show in the comparison below.
        ASSERT_TRUE(FileSys::writeFileWithHeaderUtf8(path.getUtf8(), asBytes(block), asBytes(body), m_log));
        EXPECT_EQ(test::readFile(path.getUtf8()), std::string(block).append(body));
        EXPECT_EQ(test::permissionsOf(path.getUtf8()), 0600U);

        DataBuffer data;
        DataBuffer header("stale"sv);
        // The limit of 8 equals the stored length, so the limit itself is still accepted. The
        // header comes back without its length field.
        ASSERT_TRUE(data.loadFileWithHeader(path, header, 8, m_log));
        EXPECT_EQ(header.text(), "ABCD");
        EXPECT_EQ(data.text(), body);
        // This form returns the header block alone, with its length field still in front.
        ASSERT_TRUE(data.loadFileWithHeaderNoMax(path, 8, m_log));
        EXPECT_EQ(data.text(), block);
    }
}

TEST_F(BufferFiles, ADamagedHeaderIsRefused) {
    // In order: three bytes cannot hold a length; 4 leaves no header content; 411f0000 is 8001,
    // one above the limit of 8000; ffffffff is far too large, or negative if read as signed; 6
    // promises two header bytes where one follows.
    const std::pair<const char*, std::string> cases[] = {
        {"050000", "File is empty or too small"},
        {"04000000 41", "Invalid header size"},
        {"411f0000 41", "Invalid header size"},
        {"ffffffff 41", "Invalid header size"},
        {"06000000 41", "Failed to read the entire header"},
    };
    for (const auto& [bytes, message] : cases) {
        const std::string path = m_dir.write("file", fromHex(bytes));
        DataBuffer data("stale"sv);
        DataBuffer header;
        EXPECT_FALSE(data.loadFileWithHeader(path.c_str(), header, 8000, m_log));
        EXPECT_EQ(m_log.take().at(0), "error: " + message);
        EXPECT_FALSE(header.loadFileWithHeaderNoMax(path.c_str(), 8000, m_log));
        EXPECT_EQ(m_log.take().at(0), "error: " + message);
        // Neither the stale content nor a partly read header may survive a refusal.
        EXPECT_TRUE(data.empty() && header.empty());
    }
}

TEST_F(BufferFiles, TextFilesAreSavedAndLoadedInTheNamedCharset) {
    const XString path = XString::fromUtf8(m_dir / "😀.txt");
    // "unicode" means UTF-16, low byte first and without a mark. An unknown charset name is no
    // error: é is stored as the single byte E9 and read back the same way.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"koi8-r", "aЖ", "61f6"}, {"unicode", "😀", "3dd800de"}, {"no such charset", "é", "e9"}};
    for (const auto& [charset, text, bytes] : cases) {
        ASSERT_TRUE(XString::fromUtf8(text).saveTextFile(path, XString::fromUtf8(charset)));
        EXPECT_EQ(test::toHex(test::readFile(m_dir / "😀.txt")), bytes);
        XString loaded;
        ASSERT_TRUE(loaded.loadTextFile(path, XString::fromUtf8(charset)));
        EXPECT_STREQ(loaded.getUtf8(), text);
    }
}

TEST_F(BufferFiles, ACharsetThatCannotBeConvertedLeavesTheFileAlone) {
    const XString path = XString::fromUtf8(m_dir.write("file", "precious"));
    for (const char* name : {"hz-gb-2312", "x-iscii-de"}) {
        XString text = XString::fromUtf8("new");
        EXPECT_FALSE(text.saveTextFile(path, XString::fromUtf8(name))) << name;
        // The failed load also clears the text, so "new" is gone afterwards.
        EXPECT_FALSE(text.loadTextFile(path, XString::fromUtf8(name))) << name;
        EXPECT_TRUE(text.empty());
    }
    // The charset has to be rejected before the file is opened for writing, or the old content
    // would already be cut off.
    EXPECT_EQ(test::readFile(path.getUtf8()), "precious");
}

TEST_F(BufferFiles, ACompressedFileBecomesProgramText) {
    // Random bytes do not compress, so the result is longer than the 40 bytes one full line of 80
    // digits holds, and the pattern can demand at least one full line before the last.
    const std::string content = test::randomBytes(100);
    const std::string target = m_dir / "table.inc";
    ASSERT_TRUE(ZandrelBzip2::compressFileToSource(m_dir.write("table", content).c_str(), target.c_str()));
    const std::string program = test::readFile(target);
    EXPECT_THAT(program, testing::MatchesRegex("\tStringBuffer sb;\r\n(\tsb.append\\(\"[0-9A-F]{80}\"\\);\r\n)+"
                                               "\tsb.append\\(\"[0-9A-F]{2,80}\"\\);\r\n"));
    // Splitting at the quotes leaves the digits in every second piece. The first eight decoded
    // bytes precede the bzip2 stream and are skipped.
    const auto unpack = test::python("import bz2, sys\n"
                                     "digits = ''.join(sys.stdin.read().split('\"')[1::2])\n"
                                     "sys.stdout.buffer.write(bz2.decompress(bytes.fromhex(digits)[8:]))");
    EXPECT_EQ(test::outputOf(unpack, program), content);
}

} // namespace
} // namespace Zandrel
