/*
 * Checks the two layers that hold cipher input: the fixed-size header in front of framed data, and
 * the buffer that takes bytes from files, memory, automation values or text. The header is tested
 * as pure byte layout, the buffer by loading, inspecting and handing its block on. Throughout, the
 * tests keep apart the length that the data is said to have and the size of the memory behind it,
 * since the two often differ. Objects are reused within a test, so each failed load must also
 * clear what the load before it left.
 */
#include "crypto/CipherData.h"

#include "crypto/CryptHeader.h"
#include "platform/Automation.h"
#include "support/FailingReads.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

using testing::ElementsAre;

// The lengths are little-endian: 02 01 00 00 reads as 258 and c0 00 00 00 as 192. The whole is 7 +
// 5 + 4 + 4 + 4 = 24 bytes.
const std::string kHeader = "zandrel" + fromHex("00 03 04 05 06 02010000 c0000000 01020304");

std::string bytesOf(const CryptHeader& header) {
    std::array<std::uint8_t, CryptHeader::getSize()> bytes;
    header.writeTo(bytes.data());
    return std::string(asText(bytes));
}

// The text comes by value because it is stretched here: its own size is compared first, then zeros
// fill it up to the expected block size. Bytes past the length must therefore be zero, not
// leftovers.
void expectContent(const CipherData& data, std::string text, std::size_t size) {
    EXPECT_EQ(data.getLength(), text.size());
    text.resize(size);
    EXPECT_EQ(asText(data.bytes()), text);
}

TEST(CryptHeader, ReadsAndWritesItsFields) {
    CryptHeader header;
    EXPECT_EQ(bytesOf(header), "zandrel" + fromHex("00 00 00 01 00") + std::string(12, '\0'));
    header.readFrom(asBytes(kHeader).data());
    EXPECT_EQ(std::tuple(header.cipher, header.plainLength, header.keyLength),
              std::tuple(CryptHeader::Cipher::Twofish, 258U, 192U));
    EXPECT_EQ(bytesOf(header), kHeader);
}

TEST(CryptHeader, IsValidWithTheWholeMagicAndSmallCodes) {
    // Each row changes one byte of a valid header. The char -1 is stored as 0xFF and must be
    // refused, so codes have to be compared as unsigned: as a signed number it would slip under
    // the upper limit of 10.
    const std::tuple<std::size_t, char, bool> cases[] = {
        {0, 'Z', false}, {7, 1, false}, {8, 10, true}, {8, 11, false}, {9, 11, false}, {10, -1, false}, {11, 11, true}};
    for (const auto& [offset, byte, valid] : cases) {
        std::string bytes = kHeader;
        bytes[offset] = byte;
        CryptHeader header;
        header.readFrom(asBytes(bytes).data());
        EXPECT_EQ(header.isValid(), valid) << offset;
    }
}

TEST(CipherData, LoadsFramedDataWithoutTrustingOrJudgingItsLength) {
    const TempDirectory directory;
    CipherData data;
    CryptHeader header;
    LineLog log;
    std::string framed = kHeader + "abc";
    // isValid refuses a nonzero byte here, as the test above shows, yet loading succeeds. Callers
    // have to ask isValid themselves.
    framed[7] = '!';
    ASSERT_TRUE(data.loadFileWithHeader(directory.write("framed", framed).c_str(), header, log));
    EXPECT_EQ(asText(data.bytes()), "abc");
    // This is the header's claim, although only 3 bytes follow it, so it must not serve as a bound
    // for reading the data.
    EXPECT_EQ(data.getLength(), 258U);
    ASSERT_TRUE(data.loadWithHeader(DataBuffer(kHeader), header, log));
    EXPECT_EQ(std::pair(data.getSize(), data.getLength()), std::pair(0UL, 258UL));

    // One byte short of a header, then a magic that is shifted by one; each logs its own message,
    // and the successful loads above log none.
    EXPECT_FALSE(data.loadWithHeader(DataBuffer(kHeader.substr(0, 23)), header, log));
    EXPECT_FALSE(data.loadWithHeader(DataBuffer(" " + kHeader), header, log));
    EXPECT_THAT(log.take(), ElementsAre("error: Zandrel Crypt header is missing", "error: Header is not recognized."));
    EXPECT_EQ(data.getLength(), 0U);
}

TEST(CipherData, TellsWhichPartOfAFileCouldNotBeRead) {
    const TempDirectory directory;
    const std::string path = directory.write("framed", kHeader + std::string(2000, 'x'));
    const std::tuple<std::uint32_t, std::uint32_t, const char*> cases[] = {
        {CryptHeader::kSize, kEndOfFile, "error: Failed to read the entire header"},
        {1000, kEndOfFile, "error: Failed to read the entire file"},
        {1000, EIO, "error: Input/output error"},
    };
    for (const auto& [failingCount, error, complaint] : cases) {
        CipherData data;
        CryptHeader header;
        LineLog log;
        withFailingReads(failingCount, error, [&] {
            EXPECT_FALSE(data.loadFileWithHeader(path.c_str(), header, log));
            EXPECT_FALSE(data.loadFile(path.c_str(), log));
        });
        // Both loads must fail with one message each. Only the wording of the first is fixed.
        EXPECT_THAT(log.take(), ElementsAre(complaint, testing::_));
        expectContent(data, "", 0);
    }
}

TEST(CipherData, FillsAPlainFileUpToWholeBlocks) {
    const TempDirectory directory;
    CipherData data;
    LineLog log;
    ASSERT_TRUE(data.loadFile(directory.write("empty", "").c_str(), log));
    // An empty file loads successfully without a block, so a null pointer does not mean failure.
    EXPECT_EQ(data.getData(), nullptr);
    ASSERT_TRUE(data.loadFile(directory.write("text", "Twenty bytes of text").c_str(), log));
    expectContent(data, "Twenty bytes of text", 32);
    EXPECT_FALSE(data.loadFile((directory / "missing").c_str(), log));
    expectContent(data, "", 0);
}

TEST(CipherData, LoadsAutomationValues) {
    struct Named : Dispatch {
        bool getDefaultValue(VARIANT& out) const override {
            out.value = BSTR(u"name");
            return true;
        }
    };
    const VARIANT text{BSTR(u"café")};
    const VARIANT::Object object = std::make_shared<Named>();
    // References to text are followed, with one byte for each character, and an object yields its
    // default value. An array gives its raw elements: 3 x 5 x 4 = 60 bytes, filled up to 64. A
    // reference to an object and a plain number give nothing, and must also clear the row before.
    const std::tuple<VARIANT, std::string, std::size_t> cases[] = {
        {{&text}, "caf\xE9", 16},
        {{SAFEARRAY(VT_I4, 4, {3, 5})}, std::string(60, '\0'), 64},
        {{object}, "name", 16},
        {{&object}, "", 0},
        {{42}, "", 0},
    };
    CipherData data;
    for (const auto& [value, content, size] : cases) {
        data.loadVariant(value);
        expectContent(data, content, size);
    }
}

TEST(CipherData, HandsItsBlockOverAndNeverReachesBeyondIt) {
    CipherData data;
    data.loadText(BSTR(u"text"));
    // The block for "text" has 16 bytes, and asking for more neither grows it nor lets bytes() run
    // past it.
    data.setSize(1000);
    EXPECT_EQ(data.bytes().size(), 16U);

    std::size_t length = 0;
    DataBuffer::Block block = data.take(length);
    EXPECT_EQ(std::pair(length, data.getSize()), std::pair(4UL, 0UL));
    // take moved the block out and left the object empty. On the way back only the length of 4 is
    // known, so the size becomes 4, not 16.
    data.adopt(std::move(block), length);
    expectContent(data, "text", 4);
    EXPECT_NE(data.detach(), nullptr);
    expectContent(data, "", 0);
}

} // namespace
} // namespace Zandrel::test
