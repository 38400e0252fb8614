/*
 * Follows a growable byte buffer through its three kinds of storage: none, a block of its own and
 * a block lent by the caller. A lent block is written in place until the buffer must grow or give
 * the block away, at which point the bytes are copied. The remaining tests cover size limits,
 * removal, UTF-16 content and cipher padding, mostly by comparing the final bytes.
 */
#include "base/DataBuffer.h"

#include "base/StringBuffer.h"
#include "base/ZandrelRand.h"
#include "platform/Automation.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace std::literals;

TEST(DataBuffer, KeepsItsBytesWhileItGrows) {
    const std::string bytes = test::randomBytes(90'000);
    DataBuffer buffer;
    buffer.append(ByteView());
    EXPECT_EQ(buffer.getData(), nullptr);

    for (const char byte : bytes.substr(0, 1000))
        buffer.appendChar(byte);
    buffer.append(bytes.substr(1000, 9000));
    // Reserving room does not change the size; commit adds the count really written, here 40,000
    // of the 50,000 reserved. The callback form below likewise adds the 40,000 bytes that copy
    // returns.
    buffer.commit(bytes.copy(reinterpret_cast<char*>(buffer.room(50'000).data()), 40'000, 10'000));
    buffer.appendWith(
        99'000, [&](ByteSpan room) { return bytes.copy(reinterpret_cast<char*>(room.data()), room.size(), 50'000); });
    buffer.minimizeMemory();
    EXPECT_EQ(buffer.text(), bytes);

    // A size beyond the capacity is cut down to the capacity and does not allocate.
    buffer.setSize(SIZE_MAX);
    EXPECT_EQ(buffer.getSize(), buffer.getCapacity());
}

TEST(DataBuffer, AppendsCopiesAndTakesFromItself) {
    DataBuffer buffer("ab"sv);
    // Source and target are the same buffer, so growing can move the bytes being read. Ten
    // doublings turn 2 bytes into 2048.
    for (int doubling = 0; doubling < 10; ++doubling)
        buffer.appendBuffer(buffer);
    buffer.copyFrom(buffer);
    buffer.takeFrom(buffer);
    buffer.borrowData(buffer.span());
    EXPECT_EQ(buffer.text(), test::repeated("ab", 1024));

    // The new content overlaps the old, one byte further on. Its 15 bytes then need a single
    // padding byte of value 1 to fill a block of 16.
    buffer.setData(buffer.view().subspan(1, 15));
    buffer.setWithPadding(buffer, PaddingScheme::Pkcs7);
    EXPECT_EQ(buffer.text(), "bababababababab\1");
}

TEST(DataBuffer, WritesABorrowedBlockInPlaceUntilItGrows) {
    std::uint8_t lent[] = {'a', 'b', 'c'};
    DataBuffer borrower;
    borrower.borrowData(lent);
    DataBuffer buffer = std::move(borrower);
    buffer.replaceByte('a', 'x');
    // Growing moves the content to a block the buffer owns, so the first replacement reaches the
    // lent array and the second does not.
    buffer.appendBuffer(buffer);
    buffer.replaceByte('b', 'y');
    EXPECT_EQ(asText(lent), "xbc");
    EXPECT_EQ(buffer.text(), "xycxyc");

    buffer.borrowData(lent);
    buffer.dropData();
    EXPECT_EQ(buffer.getData(), nullptr);
}

TEST(DataBuffer, BlocksChangeHands) {
    std::uint8_t lent[] = {'a', 'b', 'c'};
    DataBuffer first;
    first.borrowData(lent);
    // The new owner will free the block it receives, so releasing a borrowed array has to hand out
    // a copy, not the address of a local variable.
    DataBuffer second(first.releaseData(), sizeof lent);
    EXPECT_TRUE(first.empty());
    EXPECT_NE(second.getData(), lent);
    EXPECT_EQ(second.text(), "abc");

    StringBuffer text("text");
    second.takeStringBuffer(text);
    first.takeFromOrClear(&second);
    EXPECT_EQ(first.text(), "text");
    EXPECT_TRUE(text.empty() && second.empty());
    // An empty buffer still gives a readable zero byte here, whereas getData can be null.
    EXPECT_EQ(*second.ensureData(), 0);
    first.takeFromOrClear(nullptr);
    EXPECT_TRUE(first.empty());
}

TEST(DataBuffer, RefusesSizesThatWouldWrap) {
    DataBuffer buffer("abc"sv);
    // Adding the 3 bytes already held would wrap past SIZE_MAX to a tiny size. The array below
    // multiplies to 4 * 2^31 * 2^31 = 2^64, which is 0 in 64 bits.
    EXPECT_THROW(buffer.room(SIZE_MAX - 1), std::bad_alloc);
    EXPECT_THROW(buffer.ensureCapacity(SIZE_MAX), std::bad_alloc);
    EXPECT_THROW(buffer.appendSafeArray(SAFEARRAY(VT_I4, 4, {1U << 31, 1U << 31})), std::bad_alloc);
    EXPECT_EQ(buffer.text(), "abc");
}

TEST(DataBuffer, RemovesOnlyBytesThatExist) {
    DataBuffer buffer("0123456789"sv);
    buffer.removeRange(-1, 3);
    buffer.removeRange(3, -1);
    buffer.removeRange(10, 1);
    buffer.removeFront(-1);
    buffer.shorten(-1);
    EXPECT_EQ(buffer.text(), "0123456789");
    EXPECT_EQ(buffer.getDataAt(-1), nullptr);
    EXPECT_EQ(buffer.byteAt(10), 0);

    // The count is cut to what is left, since 8 + PTRDIFF_MAX would overflow. The steps give
    // 01234567, 01567, 1567 and 156.
    buffer.removeRange(8, PTRDIFF_MAX);
    buffer.removeRange(2, 3);
    buffer.removeFront(1);
    buffer.shorten(1);
    EXPECT_EQ(buffer.text(), "156");
    buffer.shorten(9);
    EXPECT_TRUE(buffer.empty());
}

TEST(DataBuffer, HoldsUtf16LittleEndian) {
    DataBuffer buffer;
    EXPECT_FALSE(buffer.isUtf16Latin1());
    buffer.append("a\xE9");
    buffer.widenTo16();
    EXPECT_TRUE(buffer.isUtf16Latin1());
    buffer.appendBstr(BSTR(u"\u20AC"));
    EXPECT_FALSE(buffer.isUtf16Latin1());
    buffer.appendUnicodeZ(u"z");
    // A null string still adds its two-byte terminator, which accounts for the last four zeros in
    // the hex text.
    buffer.appendUnicodeZ(nullptr);

    StringBuffer hex("0x");
    buffer.toHexString(hex);
    EXPECT_EQ(hex.view(), "0x6100E900AC207A0000000000");

    // Nine of the twelve bytes remain, and dropping those at odd offsets keeps offsets 0, 2, 4, 6
    // and 8.
    buffer.shorten(3);
    buffer.dropOddBytes();
    EXPECT_EQ(buffer.text(), "a\xE9\xACz\0"sv);
}

TEST(DataBuffer, PadsToWholeCipherBlocks) {
    const auto padding = [](std::size_t size, PaddingScheme scheme) {
        DataBuffer buffer(std::string(size, 'x'));
        // A fixed seed makes the random padding bytes repeatable.
        ZandrelRand::srand(1);
        buffer.appendPadding(scheme);
        return std::string(buffer.text().substr(size));
    };
    // Input that already fills its blocks, even empty input, gains a whole block of 16, so there
    // is always a count to read back.
    EXPECT_EQ(padding(0, PaddingScheme::Pkcs7), std::string(16, 16));
    EXPECT_EQ(padding(29, PaddingScheme::Pkcs7), "\3\3\3");
    EXPECT_EQ(padding(13, PaddingScheme::RandomThenCount), "\x29\x23\3");
    EXPECT_EQ(padding(13, PaddingScheme::Random), "\x29\x23\xBE");
    EXPECT_EQ(padding(13, PaddingScheme{3}), "");
}

TEST(DataBuffer, TrustsTheLastByteOfThePadding) {
    const struct {
        PaddingScheme scheme;
        std::uint8_t last;
        std::size_t sizeLeft;
    } cases[] = {
        {PaddingScheme::Pkcs7, 16, 4},
        {PaddingScheme::Pkcs7, 0, 20},
        {PaddingScheme::Pkcs7, 17, 20},
        {PaddingScheme::RandomThenCount, 17, 3},
        {PaddingScheme::RandomThenCount, 255, 0},
        {PaddingScheme::Random, 1, 20},
    };
    for (const auto& row : cases) {
        DataBuffer buffer(std::string(19, 'x'));
        // The buffer has 20 bytes. Pkcs7 accepts a last byte from 1 to 16 and does not compare the
        // other padding bytes, which are x here. RandomThenCount removes whatever count it reads,
        // down to empty, and Random stores no count, so nothing is removed.
        buffer.appendChar(row.last);
        buffer.removePadding(row.scheme);
        EXPECT_EQ(buffer.getSize(), row.sizeLeft) << "row " << &row - cases;
    }
}

} // namespace
} // namespace Zandrel
