/*
 * Checks EasyCrypt for files, buffers, raw bytes and base64 texts. The file tests run through a
 * fixture whose algorithm and password are fields that a test changes between calls, while the key
 * length stays at 192. OpenSSL is the independent measure for AES and Blowfish and the TwoFish
 * class for Twofish; the buffer form is in turn the measure for the file form. The forms differ in
 * padding and in which algorithm numbers they accept, so a result of one is not proof for another.
 */
#include "crypto/EasyCrypt.h"

#include "base/StringBuffer.h"
#include "crypto/CipherPeers.h"
#include "crypto/cipher/TwoFish.h"
#include "support/FileSizeLimit.h"
#include "support/HeapUse.h"
#include "support/LineLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace Zandrel::test {
namespace {

using Algorithm = EasyCrypt::Algorithm;

constexpr Algorithm kAlgorithms[] = {Algorithm::Aes, Algorithm::Twofish, Algorithm::Blowfish};
// A multiple of 16 (50,000 blocks), so a full chunk leaves no partial block and the sizes one
// above or below it do.
constexpr std::size_t kChunkSize = 800'000;

class EasyCryptFiles : public testing::Test {
protected:
    bool encrypt(const std::string& from, const std::string& to) {
        return EasyCrypt::encryptFile(algorithm, 192, password, from.c_str(), to.c_str(), log);
    }

    bool decrypt(const std::string& from, const std::string& to) {
        return EasyCrypt::decryptFile(algorithm, 192, password, from.c_str(), to.c_str(), log);
    }

    Algorithm algorithm = Algorithm::Aes;
    const char* password = "secret";
    LineLog log;
    TempDirectory directory;
    // Both paths are built from the directory and must be declared after it.
    const std::string encrypted = directory / "encrypted";
    const std::string decrypted = directory / "decrypted";
};

TEST_F(EasyCryptFiles, AreReadByOpensslAndReadItsOwn) {
    const Command cbc{"-aes-192-cbc", "-K", kSecretKey.substr(0, 48), "-iv", kZeroIv};
    Command inverse = cbc;
    inverse.emplace_back("-d");
    // Two full chunks and 5 bytes more. OpenSSL treats the data as one CBC stream, so the chaining
    // has to carry on from chunk to chunk, and only the very end may be padded.
    const std::string plain = randomBytes(2 * kChunkSize + 5);

    ASSERT_TRUE(encrypt(directory.write("plain", plain), encrypted));
    // Comparing inside EXPECT_TRUE keeps a failure from printing 1.6 million bytes.
    EXPECT_TRUE(opensslEnc(inverse, readFile(encrypted)) == plain);
    ASSERT_TRUE(decrypt(directory.write("theirs", opensslEnc(cbc, plain)), decrypted));
    EXPECT_TRUE(readFile(decrypted) == plain);
}

TEST_F(EasyCryptFiles, EqualTheBufferFormAroundTheEndsOfChunks) {
    const std::string data = randomBytes(2 * kChunkSize);
    // At exactly one or two chunks the padding forms a block of its own after the last full chunk,
    // which is where a loop over chunks easily ends too early.
    for (const std::size_t size : {std::size_t{0}, kChunkSize - 1, kChunkSize, kChunkSize + 1, 2 * kChunkSize}) {
        const DataBuffer plain(data.substr(0, size));
        const std::string path = directory.write("plain", plain.text());
        for (const Algorithm each : kAlgorithms) {
            SCOPED_TRACE(testing::Message() << size << " bytes, algorithm " << static_cast<int>(each));
            algorithm = each;
            ASSERT_TRUE(encrypt(path, encrypted) && decrypt(encrypted, decrypted));
            EXPECT_TRUE(readFile(encrypted) == EasyCrypt::encryptBuffer(plain, each, 192, password).value().text());
            EXPECT_TRUE(readFile(decrypted) == plain.text());
        }
    }
}

TEST_F(EasyCryptFiles, TakeConstantMemory) {
    // 6,401 random bytes repeated 1,000 times give slightly more than 8 chunks, so holding the
    // whole file would exceed the limit of 4 chunks below.
    const std::string plain = repeated(randomBytes(8 * kChunkSize / 1000 + 1), 1000);
    const std::string path = directory.write("plain", plain);
    for (const Algorithm each : kAlgorithms) {
        algorithm = each;
        // Measured after the plain text was allocated, so that it does not count. The peak starts
        // from the same value, which keeps the unsigned difference below from wrapping.
        const std::size_t before = heapBytesInUse();
        std::size_t peak = before;
        // The work runs on another thread while this one samples the heap about every 200
        // microseconds; the peak is the highest sample, not an exact maximum.
        auto done =
            std::async(std::launch::async, [&] { return encrypt(path, encrypted) && decrypt(encrypted, decrypted); });
        while (done.wait_for(std::chrono::microseconds(200)) != std::future_status::ready)
            peak = std::max(peak, heapBytesInUse());
        ASSERT_TRUE(done.get());
        EXPECT_LT(peak - before, 4 * kChunkSize);
        EXPECT_TRUE(readFile(decrypted) == plain);
    }
}

TEST_F(EasyCryptFiles, AreRefusedBeforeTheOutputIsOpened) {
    const std::string blocks = directory.write("blocks", std::string(32, 'x'));
    EXPECT_FALSE(encrypt(directory / "missing", encrypted));
    // The half block comes only after a full chunk. A check made on reaching it would be too late,
    // since the output would already exist.
    EXPECT_FALSE(decrypt(directory.write("cut", std::string(kChunkSize + 8, 'x')), encrypted));
    // The same file under another spelling: comparing the paths as text would miss it, and opening
    // the output would destroy the input.
    EXPECT_FALSE(encrypt(blocks, directory / "./blocks"));
    EXPECT_EQ(readFile(blocks).size(), 32U);

    // Unknown algorithm numbers on both sides of the valid range, then a null password with a
    // valid one.
    for (const auto& [number, text] : {std::pair(0, "secret"), {4, "secret"}, {1, nullptr}}) {
        algorithm = Algorithm{number};
        password = text;
        EXPECT_FALSE(encrypt(blocks, encrypted) || decrypt(blocks, encrypted)) << number;
    }
    EXPECT_FALSE(std::filesystem::exists(encrypted));
}

TEST_F(EasyCryptFiles, FailWhenReadingOrWritingDoes) {
    const std::string blocks = directory.write("blocks", std::string(64, 'x'));
    const char* unreadable = "/proc/self/mem"; // opens, but nothing is mapped at its start
    EXPECT_FALSE(encrypt(unreadable, encrypted) || decrypt(unreadable, decrypted));
    EXPECT_FALSE(encrypt(blocks, kFullDisk) || decrypt(blocks, kFullDisk));
    // Each of the four failed calls logs exactly one line.
    EXPECT_EQ(log.take().size(), 4U);

    // The lambda ends the size limit before the check runs, so it restricts only these two calls.
    // With padding the 64 bytes become 80, so the limit of 20 stops the writing midway, which must
    // count as failure.
    const bool cutShortYetDone = [&] {
        const FileSizeLimit limit(20);
        return encrypt(blocks, encrypted) || decrypt(blocks, decrypted);
    }();
    EXPECT_FALSE(cutShortYetDone);
}

TEST(EasyCrypt, NumbersTwofishBeforeBlowfish) {
    const DataBuffer plain("8 bytes!");
    TwoFish twofish;
    twofish.setPassword("secret");
    // CryptHeader counts differently: framed data with cipher 2 is Blowfish, as the tests of
    // ClsAesInterop show. A number must not be cast from one enumeration to the other.
    EXPECT_EQ(EasyCrypt::encryptBuffer(plain, Algorithm{2}, 256, "secret").value().text(),
              twofish.encryptBuffer(plain).text());
    EXPECT_EQ(EasyCrypt::encryptBuffer(plain, Algorithm{3}, 128, "secret").value().text(),
              opensslBlowfish("8 bytes!" + std::string(8, 8)));
}

TEST(EasyCrypt, PadsBytesTwiceAndTakesUnknownAlgorithmsForBlowfish) {
    // The first padding fills 4 bytes with 12 to a block of 16, even for Blowfish with its blocks
    // of 8, and the second adds 16 more. Decryption has to remove both layers.
    const std::string expected = opensslBlowfish("text" + std::string(12, 12) + std::string(16, 16));
    for (const int number : {0, 3, 4}) {
        DataBuffer data("text");
        ASSERT_TRUE(EasyCrypt::encryptBytes(Algorithm{number}, 128, "secret", data.view(), data));
        EXPECT_EQ(data.text(), expected);
        ASSERT_TRUE(EasyCrypt::decryptBytes(Algorithm{number}, 128, "secret", data.view(), data));
        EXPECT_EQ(data.text(), "text");
    }
}

TEST(EasyCrypt, RefusesNullPasswordsAndCutOffDataInMemory) {
    const DataBuffer blocks(std::string(48, 'x'));
    DataBuffer out("kept");
    for (const Algorithm each : kAlgorithms) {
        EXPECT_FALSE(EasyCrypt::encryptBuffer(blocks, each, 128, nullptr));
        EXPECT_FALSE(EasyCrypt::decryptBuffer(blocks, each, 128, nullptr));
        EXPECT_FALSE(EasyCrypt::encryptBytes(each, 128, nullptr, blocks.view(), out));
        EXPECT_FALSE(EasyCrypt::decryptBytes(each, 128, nullptr, blocks.view(), out));
        // These 24 bytes are three whole Blowfish blocks, but data is measured in units of 16 for
        // each algorithm.
        EXPECT_FALSE(EasyCrypt::decryptBuffer(DataBuffer(blocks.view().first(24)), each, 128, "secret"));
        // 40 and 47 are not multiples of 16. 16 is, but with two layers of padding even a single
        // byte encrypts to 32.
        for (const std::size_t size : {16, 40, 47})
            EXPECT_FALSE(EasyCrypt::decryptBytes(each, 128, "secret", blocks.view().first(size), out)) << size;
    }
    EXPECT_FALSE(EasyCrypt::encryptBuffer(blocks, Algorithm{4}, 128, "secret"));
    EXPECT_EQ(out.text(), "kept");
    // Without input there is nothing to encrypt, so even a null password succeeds, and the output
    // is cleared instead of kept.
    EXPECT_TRUE(EasyCrypt::encryptBytes(Algorithm::Aes, 128, nullptr, {}, out));
    EXPECT_TRUE(out.empty());
}

TEST(EasyCrypt, EncryptsTextsIntoBase64) {
    StringBuffer text("text");
    ASSERT_TRUE(EasyCrypt::encryptStringBase64("secret", text));
    // The test adds the first padding and openssl the second, which makes 32 bytes, or 44
    // characters of base64.
    EXPECT_EQ(text.view(), opensslEnc({"-aes-128-cbc", "-a", "-A", "-K", kSecretKey.substr(0, 32), "-iv", kZeroIv},
                                      "text" + std::string(12, 12))
                               .substr(0, 44));
    ASSERT_TRUE(EasyCrypt::decryptStringBase64("secret", text));
    EXPECT_EQ(text.view(), "text");

    // The first text cannot be decoded and stays as it was. The second can, but its 4 characters
    // make only 3 bytes, no whole block, and the text is not kept.
    for (const auto& [bad, left] : {std::pair("not base64!", "not base64!"), {"Y3V0", ""}}) {
        text.setString(bad);
        EXPECT_FALSE(EasyCrypt::decryptStringBase64("secret", text));
        EXPECT_EQ(text.view(), left);
    }
}

} // namespace
} // namespace Zandrel::test
