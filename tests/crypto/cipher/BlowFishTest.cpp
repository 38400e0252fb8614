/*
 * Compares Blowfish with openssl's blocks, first for single blocks and several key lengths, then
 * for data that does not fill its last block. The class reads each half of a block with its bytes
 * in the opposite order, so the data is turned round before and after the comparison.
 */
#include "crypto/cipher/BlowFish.h"

#include "crypto/CipherPeers.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

TEST(BlowFish, GivesOpensslsBlocksWithEachHalfReversed) {
    const std::pair<int, const char*> cases[] = {
        {40, "ce5ea611713d345a"}, {136, "820d8f0a37f21d89"}, {448, "6d7b499f714fc3c7"}};
    const DataBuffer plain(reverseHalves(fromHex("fedcba9876543210")));
    for (const auto& [keyBits, expected] : cases) {
        BlowFish blowfish;
        blowfish.setKey(countingKey());
        // The length is set after the key and still takes effect: 40 bits use 5 bytes of the key,
        // 136 use 17 and 448 use 56.
        blowfish.setKeyLength(keyBits);
        DataBuffer data;
        blowfish.encryptToBuffer(plain, data);
        EXPECT_EQ(data.text(), reverseHalves(fromHex(expected))) << keyBits;

        // The two halves as numbers need no reversal. Joined with the left one on top they read
        // like the hexadecimal text.
        std::uint32_t left = 0xFEDCBA98;
        std::uint32_t right = 0x76543210;
        blowfish.encipher(left, right);
        EXPECT_EQ(std::uint64_t{left} << 32 | right, std::stoull(expected, nullptr, 16));
        blowfish.decipher(left, right);
        EXPECT_EQ(std::pair(left, right), std::pair(0xFEDCBA98U, 0x76543210U));
    }
}

TEST(BlowFish, FillsTheLastBlockWithZerosWhereItDoesNotPad) {
    const std::string plain = randomBytes(85);
    const std::string filled = plain + std::string(3, '\0');
    const std::string expected = opensslBlowfish(filled);
    BlowFish blowfish;
    blowfish.setPassword("secret");

    // Ten blocks take 80 of the 85 bytes. The marks after them are room for the rest of the
    // eleventh block, and zeros must replace them before it is encrypted.
    DataBuffer data(plain + "???");
    EXPECT_EQ(blowfish.encryptBytes(data.view().first(85), data.getData()), 88U);
    EXPECT_EQ(data.text(), expected);
    // Of 87 bytes the last 7 are no whole block and come out as zeros.
    blowfish.decryptBytes(data.view().first(87), data.getData());
    EXPECT_EQ(data.text().substr(0, 87), plain.substr(0, 80) + std::string(7, '\0'));

    EXPECT_EQ(blowfish.encryptFirstChunk(DataBuffer(plain)).text(), expected);
    // The second chunk equals the first, so nothing is carried over between them.
    EXPECT_EQ(blowfish.encryptNextChunk(DataBuffer(plain)).text(), expected);
    blowfish.decryptToBuffer(DataBuffer(expected), data);
    EXPECT_EQ(data.text(), filled);
    blowfish.encryptToBuffer({}, data);
    EXPECT_TRUE(data.empty());
}

} // namespace
} // namespace Zandrel::test
