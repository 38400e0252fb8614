/*
 * Checks TwoFish against known ciphertexts for three key lengths, in chained and in ECB mode, and
 * then the hexadecimal core functions beneath it. In the first test each object goes from its
 * starting mode through a new initial vector to ECB, so the order of those calls decides which
 * expected blocks apply.
 */
#include "crypto/cipher/TwoFish.h"

#include "crypto/CipherPeers.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

TEST(TwoFish, AgreesWithNettleInBothModes) {
    struct Case {
        int keyBits;
        std::string firstBlock, secondInEcb, secondInCbc;
    };
    const Case cases[] = {
        {128, "7ab98f0c82ccc2716bbcbf1e3a98ae2e", "df858c2649a212e7ac1040114fe5cdbb",
         "efcefc6ce84af626f324206deb839e07"},
        {192, "99b051a0dd3f66be627f0569d6943356", "bc4b9028a0b9965789fde07c7220a265",
         "f4a454a74c4ae1d09f5bee9ab0e40bb3"},
        {256, "b1d72683cc3f526bf421117a02728189", "ccb7e707ca4520d8a842096bb979a190",
         "d504e5a7d52277653380e966178b6897"},
    };
    // Twenty bytes fill one 16-byte block and leave four for a second, so each expected result is
    // two whole blocks, and decryption must cut the text back to twenty bytes.
    const DataBuffer plain("Twenty bytes of text");
    for (const Case& c : cases) {
        TwoFish twofish;
        twofish.setKey(countingKey());
        twofish.setKeyLength(c.keyBits);
        const auto expectBothWays = [&](const std::string& encrypted) {
            EXPECT_EQ(toHex(twofish.encryptBuffer(plain).view()), encrypted);
            EXPECT_EQ(twofish.decryptBuffer(bufferOfHex(encrypted)).text(), plain.text());
        };
        expectBothWays(c.firstBlock + c.secondInCbc);
        // A set vector changes the first block. Before this call chained and ECB output share it
        // and differ only in the second.
        twofish.setIv(countingKey().getData());
        EXPECT_FALSE(toHex(twofish.encryptBuffer(plain).view()).starts_with(c.firstBlock));
        twofish.setEcbMode();
        expectBothWays(c.firstBlock + c.secondInEcb);
    }
}

TEST(TwofishCore, TakesHexadecimalTextsAndTurnsAKeyRound) {
    const std::string zeros(32, '0');
    TwofishKey key;
    TwofishCipher cipher;
    EXPECT_FALSE(twofish_makeKey(key, false, 257));
    // 192 bits take 48 hexadecimal digits, but only 32 are given.
    EXPECT_FALSE(twofish_makeKey(key, false, 192, zeros));
    EXPECT_FALSE(twofish_cipherInit(cipher, true, "no digits"));
    ASSERT_TRUE(twofish_makeKey(key, /*decrypts=*/true, 128, zeros));
    ASSERT_TRUE(twofish_cipherInit(cipher, true, "01" + zeros));

    CipherBlock block{1}; // which the initial vector makes zero
    twofish_blockEncrypt(cipher, key, block, block.data());
    EXPECT_EQ(toHex(block), "9f589f5cf6122c32b6bfec2f2ae8c35a");
    // Without chaining, decryption gives back what entered the cipher after the XOR, so the result
    // is zero and not the original 1.
    cipher.chains = false;
    twofish_blockDecrypt(cipher, key, block, block.data());
    EXPECT_EQ(block, CipherBlock());
}

} // namespace
} // namespace Zandrel::test
