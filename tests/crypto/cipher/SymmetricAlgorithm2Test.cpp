/*
 * Puts AES, Blowfish and Twofish through the same tests behind their common interface, and states
 * where Blowfish or Twofish differs. Each test gets a new cipher from the factory, keyed from the
 * default password until it sets something else. The main difference is that Blowfish does not
 * chain its blocks, which changes what is expected of settings and chunks.
 */
#include "crypto/CipherData.h"
#include "crypto/CipherPeers.h"
#include "crypto/cipher/CipherFactory.h"
#include "foundation/XString.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

using Cipher = CryptHeader::Cipher;

class EveryCipher : public testing::TestWithParam<Cipher> {
protected:
    std::string key() const {
        DataBuffer bytes;
        cipher->getKey(bytes);
        return toHex(bytes.view());
    }

    bool isBlowfish() const { return GetParam() == Cipher::Blowfish; }

    std::unique_ptr<SymmetricAlgorithm2> cipher = createCipher(GetParam());
};

// The number of the cipher serves as the name of each test instance.
INSTANTIATE_TEST_SUITE_P(, EveryCipher, testing::Values(Cipher::Aes, Cipher::Blowfish, Cipher::Twofish),
                         [](const auto& test) { return std::to_string(static_cast<int>(test.param)); });

// The expected keys come from Python's hashlib and base64.
TEST_P(EveryCipher, DerivesItsKeyFromThePassword) {
    EXPECT_EQ(key(), "b9eb3b8bb39e9183f006666086cbb6c859671cb65ec5bee89ced20e2184b1da9");
    cipher->setPassword("secret");
    // Null is ignored here and the key of the password before it stays.
    cipher->setPassword(nullptr);
    EXPECT_EQ(key(), kSecretKey);
    // Null is not ignored by this call: it replaces the key with one 16-byte value, written twice.
    cipher->setPasswordString(nullptr);
    EXPECT_EQ(key(), repeated("d41d8cd98f00b204e9800998ecf8427e", 2));
    // In code page 1252 the é is a single byte, not two as in UTF-8, and the key is derived from
    // those bytes.
    cipher->setPasswordText(XString::fromUtf8("café"), 1252);
    EXPECT_EQ(key(), "961f50f6282239d09e48f812c1ca7276362a99fe79736eb1e5ff6a4650eb4722");

    const std::string usual = SymmetricAlgorithm2::defaultPassword();
    // The default password is shared by all ciphers and read when one is made. It is therefore
    // restored straight after that, before an expectation can fail, and the new cipher keeps its
    // key.
    SymmetricAlgorithm2::setDefaultPassword("secret");
    cipher = createCipher(GetParam());
    SymmetricAlgorithm2::setDefaultPassword(usual);
    EXPECT_EQ(key(), kSecretKey);
}

TEST_P(EveryCipher, CompletesAShortKeyWithZerosAndCutsALongOne) {
    const DataBuffer plain("text");
    cipher->setKey(DataBuffer("key"));
    // The key is reported as it was given. The zeros that complete it show only in the encrypted
    // data.
    EXPECT_EQ(key(), toHex("key"));
    const DataBuffer expected = cipher->encryptBuffer(plain);
    // The 3 bytes and 29 zeros make up the 32 bytes in use, so what follows them must have no
    // effect.
    cipher->setKey(DataBuffer("key" + std::string(29, '\0') + repeated("unused", 20)));
    EXPECT_EQ(cipher->encryptBuffer(plain).text(), expected.text());
}

TEST_P(EveryCipher, RoundsTheKeyLength) {
    // Blowfish rounds down to whole bytes within 40 to 448 bits, so 47 becomes 40. The others
    // round up to 128, 192 or 256 and stop there, so 129 becomes 192 and 449 becomes 256.
    const std::tuple<int, int, int> cases[] = {{-1, 128, 40},   {47, 128, 40},   {100, 128, 96},  {128, 128, 128},
                                               {129, 192, 128}, {192, 192, 192}, {193, 256, 192}, {449, 256, 448}};
    for (const auto& [asked, ofOthers, ofBlowfish] : cases)
        EXPECT_EQ(cipher->setKeyLength(asked), isBlowfish() ? ofBlowfish : ofOthers) << asked;
}

TEST_P(EveryCipher, TakesAndGivesItsSettings) {
    const DataBuffer twoEqualBlocks(std::string(32, 'x'));
    // Equal blocks encrypt to equal blocks only where they are not chained.
    const auto repeats = [&] {
        const DataBuffer encrypted = cipher->encryptBuffer(twoEqualBlocks);
        return encrypted.text().substr(0, 16) == encrypted.text().substr(16, 16);
    };
    cipher->applySettings({.chainingMode = 1, .keyLength = 192});
    EXPECT_TRUE(repeats());

    // The record starts with wrong values to show that they are overwritten. Its chaining mode
    // comes back as 0 although the cipher was set to 1.
    CryptHeader record{.magic = {}, .chainingMode = 1, .plainLength = 5};
    cipher->getSettings(record);
    EXPECT_TRUE(record.isValid());
    EXPECT_EQ(std::tuple(record.cipher, record.chainingMode, record.plainLength, record.keyLength),
              std::tuple(GetParam(), 0, 0U, 192U));
    cipher->applySettings(record);
    // Applying that record turns chaining on, except for Blowfish, where equal blocks still
    // repeat.
    EXPECT_EQ(repeats(), isBlowfish());
    EXPECT_EQ(cipher->setThirdMode(), isBlowfish());
    EXPECT_EQ(cipher->setFourthMode(), isBlowfish());
}

TEST_P(EveryCipher, PadsToSixteenBytesAndBack) {
    // Padding goes by 16 bytes even for Blowfish with its blocks of 8. A full block gains another
    // one, so 16 becomes 32, but empty input stays empty.
    for (const auto& [size, paddedSize] : {std::pair(0U, 0U), {1, 16}, {8, 16}, {15, 16}, {16, 32}, {135, 144}}) {
        const DataBuffer plain(randomBytes(size));
        const DataBuffer encrypted = cipher->encryptBuffer(plain);
        EXPECT_EQ(encrypted.getSize(), paddedSize);
        EXPECT_EQ(cipher->decryptBuffer(encrypted).text(), plain.text());
    }
}

TEST_P(EveryCipher, DecryptsAPartialBlockToZeros) {
    DataBuffer cut = cipher->encryptBuffer(DataBuffer(std::string(30, 'x')));
    // What remains is one block of 16 and 5 bytes of the next, and the padding is gone. The 5
    // bytes count in the size but decrypt to zeros.
    cut.setSize(21);
    const std::string expected = std::string(16, 'x') + std::string(5, '\0');
    EXPECT_EQ(cipher->decryptBuffer(cut).text(), expected);

    DataBuffer used(std::string(40, '?'));
    // Empty input leaves the output as it was, size included.
    EXPECT_EQ(cipher->decryptRaw({}, used), 0U);
    EXPECT_EQ(used.getSize(), 40U);
    // The result counts the bits of whole blocks, 128 here, while the buffer is cut to all 21
    // bytes.
    EXPECT_EQ(cipher->decryptRaw(cut, used), 128U);
    EXPECT_EQ(used.text(), expected);
}

TEST_P(EveryCipher, GivesTheSameInChunksAsWhole) {
    const std::string plain = randomBytes(70);
    const std::string whole(cipher->encryptBuffer(DataBuffer(plain)).text());
    const auto piece = [](const std::string& text, std::size_t at) { return DataBuffer(text.substr(at, 32)); };

    DataBuffer encrypted = cipher->encryptFirstChunk(piece(plain, 0));
    // The caller passes the chain on: the last 16 encrypted bytes so far start the next chunk.
    // Only the last chunk is padded, so 70 bytes give 32, 32 and 16.
    encrypted.appendBuffer(cipher->encryptNextChunk(piece(plain, 32), DataBuffer(encrypted.view().last(16))));
    encrypted.appendBuffer(cipher->encryptLastChunk(piece(plain, 64), DataBuffer(encrypted.view().last(16))));
    EXPECT_EQ(encrypted.text(), whole);

    cipher = createCipher(GetParam());
    // The first chunk must start afresh and ignore this value. The later ones depend on what each
    // call leaves in it.
    CipherBlock chain{1};
    EXPECT_TRUE(cipher->decryptNextChunk(piece(whole, 32), chain).empty()) << "before a first chunk";
    DataBuffer decrypted = cipher->decryptFirstChunk(piece(whole, 0), chain);
    decrypted.appendBuffer(cipher->decryptNextChunk(piece(whole, 32), chain));
    decrypted.appendBuffer(cipher->decryptLastChunk(piece(whole, 64), chain));
    EXPECT_EQ(decrypted.text(), plain);
    // The cipher is now set up for decrypting, and all but Blowfish refuse to encrypt a later
    // chunk. Blowfish gives the same bytes as before, since it needs no chain.
    EXPECT_EQ(cipher->encryptLastChunk(piece(plain, 64), {}).text(), isBlowfish() ? whole.substr(64) : "")
        << "in the other direction";
}

TEST_P(EveryCipher, WorksOnTheWholeSizeOfAContainer) {
    const std::string text = randomBytes(20);
    const DataBuffer filled(text + std::string(12, '\0'));
    CipherData plain;
    plain.adopt(DataBuffer(text).releaseData(), text.size());
    CipherData data;
    EXPECT_FALSE(cipher->encryptCipherDataInto(plain, data)) << "no room";

    ASSERT_TRUE(cipher->encryptCipherData(plain, data));
    // The length remains that of the text, while the size is rounded up to whole blocks.
    EXPECT_EQ(std::pair(data.getLength(), data.getSize()), std::pair(20UL, 32UL));
    // The text reaches into 24 bytes, which is three blocks of Blowfish. The padding that
    // encryptBuffer adds lies behind byte 32 and does not disturb the comparison.
    EXPECT_EQ(toHex(data.bytes().first(24)), toHex(cipher->encryptBuffer(filled).view().first(24)));

    data.loadBytes(asBytes(text));
    // This call makes no room of its own. It works here because the container can already hold 32
    // bytes.
    ASSERT_TRUE(cipher->encryptCipherDataInto(data, data));
    ASSERT_TRUE(cipher->decryptCipherData(data, data));
    EXPECT_EQ(asText(data.bytes()), filled.text());

    data.setLength(0);
    ASSERT_TRUE(cipher->decryptCipherData(data, plain));
    // With a length of 0 only Twofish goes by the size and still gives 32 bytes; the others give
    // nothing.
    EXPECT_EQ(plain.getSize(), GetParam() == Cipher::Twofish ? 32U : 0U);
}

} // namespace
} // namespace Zandrel::test
