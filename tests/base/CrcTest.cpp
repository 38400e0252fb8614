/*
 * Compares the CRC-32 folding routines with zlib as run by Python, then checks the streaming
 * interface, the text or binary verdict and a second CRC with another polynomial. The folding
 * routines share one helper that gathers results for 600 lengths, so Python starts once per
 * routine.
 */
#include "base/CrcFolding.h"
#include "base/ZN_CRC.h"
#include "base/ZipCRC.h"
#include "platform/Cpu.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

/// Every length up to several strides of the widest form, from changing alignments and starting values.
void expectAgreementWithZlib(std::uint32_t (*fold)(std::uint32_t, ByteView)) {
    const std::string data = test::randomBytes(700);
    std::string ours;
    // The folding routine works on the inverted register, while zlib inverts on entry and exit.
    // Passing ~size and inverting the result thus equals zlib.crc32 with a starting value of size.
    // The furthest byte read is 16 + 599 = 615, within the 700 available.
    for (std::uint32_t size = 0; size < 600; ++size)
        ours += std::to_string(~fold(~size, asBytes(data).subspan(size % 17, size))) + '\n';

    const test::Command zlib = test::python(R"(
import sys, zlib
data = sys.stdin.buffer.read()
for size in range(600):
    print(zlib.crc32(data[size % 17:][:size], size))
)");
    EXPECT_EQ(ours, test::outputOf(zlib, data));
}

TEST(ZipCrc, ThePortableFormAgreesWithZlib) {
    expectAgreementWithZlib(crcFolding::foldPortable);
}

#if defined(__x86_64__)
TEST(ZipCrc, TheCarrylessFormAgreesWithZlib) {
    // Running the instruction on a processor without it would end the whole test program.
    if (!platform::cpuFeatures().carrylessMultiply)
        GTEST_SKIP() << "this processor has no carry-less multiply";
    expectAgreementWithZlib(crcFolding::foldCarryless);
}
#endif

TEST(ZipCrc, GivesTheCheckValueWholeOrInPieces) {
    EXPECT_EQ(ZipCRC::getCRC(asBytes("123456789")), 0xCBF43926);
    EXPECT_EQ(ZipCRC::getCRC({}), 0U);

    ZipCRC crc;
    crc.moreData(asBytes("forgotten"));
    // Starting a stream discards what was fed before. The pieces below follow without another
    // start, so ending an empty stream must leave the object ready for data.
    crc.beginStream();
    EXPECT_EQ(crc.endStream(), 0U);
    for (const char* piece : {"1234", "", "56789"})
        crc.moreData(asBytes(piece));
    EXPECT_EQ(crc.endStream(), 0xCBF43926);
}

TEST(ZipCrc, TellsTextFromBinary) {
    using enum ZipCRC::Verdict;
    // With 100 letters, 25 zero bytes still pass as text and 26 do not.
    const std::string letters(100, 'a');
    const std::pair<std::string, ZipCRC::Verdict> cases[] = {
        {"", Text},
        {"\x07\x7F", Text},
        {"\x06", Binary},
        {"abc\x80", Binary},
        {letters + std::string(25, '\0'), Text},
        {letters + std::string(26, '\0'), Binary},
    };
    for (const auto& [data, expected] : cases) {
        // Starting from the opposite verdict makes the check fail if getCRC leaves the variable
        // untouched.
        ZipCRC::Verdict verdict = expected == Text ? Binary : Text;
        ZipCRC::getCRC(asBytes(data), &verdict);
        EXPECT_EQ(verdict, expected) << test::toHex(data);
    }
}

TEST(ZipCrc, ReflectsTheLowBitsOnly) {
    EXPECT_EQ(ZipCRC::reflect(0x04C11DB7, 32), 0xEDB88320);
    // The low three bits of 0xF1 are 001, which reversed give 100, or 4; the higher bits are
    // dropped.
    EXPECT_EQ(ZipCRC::reflect(0xF1, 3), 4U);
}

TEST(ZnCrc, UsesItsOwnPolynomial) {
    EXPECT_EQ(ZN_CRC::computeCrc(asBytes("123456789")), 0x960DE1BC);
    EXPECT_EQ(ZN_CRC::updateCrcByte(0, 1), 0x14FB4CD0U);
}

} // namespace
} // namespace Zandrel
