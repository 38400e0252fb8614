/*
 * Tests what Rijndael2 adds to the plain cipher: its padding schemes, the strict check of padding,
 * and the calls on bare blocks. Those calls depend on state: a key alone is not enough, and
 * cipherInit has to set mode and direction before data can be processed.
 */
#include "crypto/cipher/Rijndael2.h"

#include "crypto/CipherPeers.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

TEST(Rijndael2, FollowsItsPaddingScheme) {
    struct Case {
        int scheme;
        std::size_t size, encryptedSize, decryptedSize;
    };
    // Scheme 1 pads and removes the padding again. Scheme 2 pads, even a full block, but leaves
    // the padding in the decrypted data, so 20 bytes come back as 32. Scheme 7 adds nothing and
    // gives an empty result for 20 bytes, which are no whole blocks.
    for (const Case& c : {Case{1, 20, 32, 20}, {2, 20, 32, 32}, {2, 32, 48, 48}, {7, 32, 32, 32}, {7, 20, 0, 0}}) {
        Rijndael2 aes;
        aes.setPaddingScheme(PaddingScheme{c.scheme});
        const std::string plain = randomBytes(c.size);
        DataBuffer data(plain);
        aes.encryptToBuffer(data, data);
        EXPECT_EQ(data.getSize(), c.encryptedSize) << c.scheme;
        aes.decryptToBuffer(data, data);
        EXPECT_EQ(data.getSize(), c.decryptedSize) << c.scheme;
        EXPECT_TRUE(plain.starts_with(data.text().substr(0, c.size)));
    }
}

TEST(Rijndael2, ChecksEveryByteOfThePaddingOnlyInPadDecrypt) {
    Rijndael2 aes;
    DataBuffer data;
    // Empty input still gets a full block of padding, which decrypts to a length of 0.
    EXPECT_EQ(aes.padEncrypt(data, data), 16U);
    EXPECT_EQ(aes.padDecrypt(data, data), 0);

    // The text has 13 bytes and the last byte claims three of padding, but the middle one is
    // wrong. decryptBuffer goes by the last byte alone, while padDecrypt refuses.
    const DataBuffer faulty = aes.encryptFirstChunk(DataBuffer("thirteen byte\3\2\3"));
    EXPECT_EQ(aes.decryptBuffer(faulty).text(), "thirteen byte");
    // The others fail because 17 exceeds the block size, because three bytes are no whole block,
    // and because empty input has no padding.
    for (const DataBuffer& bad :
         {faulty, aes.encryptFirstChunk(DataBuffer(std::string(32, 17))), DataBuffer("odd"), {}})
        EXPECT_EQ(aes.padDecrypt(bad, data), Rijndael2::kBadPadding);
}

// The vectors are those of NIST SP 800-38A, F.1.1 and F.2.1.
TEST(Rijndael2, WorksOnBareBlocksOnceKeyed) {
    using Direction = Rijndael2::Direction;
    const std::string plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51ff";
    Rijndael2 aes;
    aes.setKeyLength(128);
    aes.setKey(bufferOfHex("2b7e151628aed2a6abf7158809cf4f3c"));
    DataBuffer data = bufferOfHex(plain);
    EXPECT_EQ(aes.blockEncrypt(data.view(), data.getData()), Rijndael2::kNotKeyed);
    EXPECT_EQ(aes.cipherInit(Rijndael2::Mode{2}, Direction::Encrypt), Rijndael2::kBadMode);
    EXPECT_EQ(aes.cipherInit(Rijndael2::Mode::Cbc, Direction{2}), Rijndael2::kBadDirection);

    ASSERT_EQ(aes.cipherInit(Rijndael2::Mode::Cbc, Direction::Encrypt), 0);
    CipherBlock block;
    std::copy_n(data.getData(), block.size(), block.begin());
    EXPECT_EQ(toHex(aes.encryptBlock(block).value()), "3ad77bb40d7a3660a89ecaf32466ef97");
    // Single blocks ignore both the chaining and the direction that were set.
    EXPECT_EQ(aes.decryptBlock(*aes.encryptBlock(block)), block);
    // The result counts bits: two blocks of 128. The odd byte ff at the end stays as it is.
    EXPECT_EQ(aes.blockEncryptWithIv(data.view(), data.getData(), countingKey(), false), 256);
    EXPECT_EQ(toHex(data.view()), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2ff");
    EXPECT_EQ(aes.blockDecrypt(data.view(), data.getData()), Rijndael2::kWrongDirection);

    ASSERT_EQ(aes.cipherInit(Rijndael2::Mode::Cbc, Direction::Decrypt), 0);
    // The block still holds plain text, which is no use as a start vector. The data comes back
    // right because the vector of the encryption above applies, and the block then receives the
    // last encrypted one.
    EXPECT_EQ(aes.blockDecryptChained(data.view(), data.getData(), block, true), 256);
    EXPECT_EQ(toHex(data.view()), plain);
    EXPECT_EQ(toHex(block), "5086cb9b507219ee95db113a917678b2");
}

} // namespace
} // namespace Zandrel::test
