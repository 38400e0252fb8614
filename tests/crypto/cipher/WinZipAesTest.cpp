/*
 * Tests WinZip AES encryption and decryption through buffers, streams and files, with 7z as an
 * independent reference. The area under test is a salt, a two-byte password verifier, the
 * ciphertext and a ten-byte authentication code; the offsets in the damage and truncation tests
 * follow from this layout. The fixture keeps one password, log, output buffer and pair of result
 * flags, which its helpers share, so each check must read the flags before the next call
 * overwrites them.
 */
#include "crypto/cipher/WinZipAes.h"

#include "base/DataBuffer.h"
#include "base/OutputDataBuffer.h"
#include "base/StringBuffer.h"
#include "base/ZandrelRand.h"
#include "crypto/cipher/AesCtrFileCrypt.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "support/TricklingSource.h"

#include <gmock/gmock.h>

#include <set>

namespace Zandrel::test {
namespace {

using testing::ElementsAre;

constexpr const char* kPassword = "open sesame";
// The truncation test compares this pointer itself and not the characters, so its table has to use
// this constant and not a second literal with the same text.
constexpr const char* kMismatch = "error: WinZip AES authentication code mismatch";

/// Takes `capacity` bytes, then falls short.
class SmallOutput final : public Output {
public:
    explicit SmallOutput(std::size_t capacity) : m_left(capacity) {}

    std::size_t write(ByteView data) override {
        // Taking the smaller of the two keeps m_left from wrapping below zero; a result under
        // data.size() is how the caller learns of the short write.
        const std::size_t taken = std::min(data.size(), m_left);
        m_left -= taken;
        return taken;
    }

private:
    std::size_t m_left;
};

/// The data area of the only entry, stored, of an archive that 7z has encrypted.
std::string areaFrom7z(const std::string& plain, int keyBits) {
    const TempDirectory directory;
    outputOf({"7z", "a", "-tzip", "-mx=0", "-mem=AES" + std::to_string(keyBits), std::string("-p") + kPassword,
              directory / "a.zip", directory.write("entry", plain)});
    const std::string zip = readFile(directory / "a.zip");
    // A ZIP local header has 30 fixed bytes, with the name length at offset 26 and the extra field
    // length at 28. A five-byte name and eleven extra bytes would put the data at 30 + 5 + 11 =
    // 46. The size at offset 18 counts salt, verifier and code along with the ciphertext.
    const std::size_t start = 30 + loadLittle<std::uint16_t>(&zip[26]) + loadLittle<std::uint16_t>(&zip[28]);
    return zip.substr(start, loadLittle<std::uint32_t>(&zip[18]));
}

class WinZipAesTest : public testing::Test {
protected:
    // The buffer is both input and output here, so encryptBytes has to cope with a view into the
    // very buffer it replaces. Keymode 1, the default, has an eight-byte salt.
    std::string encrypted(std::string_view plain, int keyMode = 1) {
        DataBuffer buffer(plain);
        EXPECT_TRUE(WinZipAes::encryptBytes(buffer.view(), password, keyMode, buffer, log));
        return std::string(buffer.text());
    }

    bool decrypt(std::string_view area, int keyMode = 1) {
        return WinZipAes::decryptBuffer(DataBuffer(area), password, keyMode, out, log, badPassword, authMismatch);
    }

    bool decryptStream(std::string_view area, int keyMode = 1) {
        TricklingSource source(asBytes(area), 7);
        // The tests compare the whole of `out`, so bytes from an earlier call must go first.
        out.clear();
        OutputDataBuffer output(&out);
        return WinZipAes::decryptSource(source, password, keyMode, output, log, badPassword, authMismatch);
    }

    StringBuffer password{kPassword};
    LineLog log;
    DataBuffer out;
    // This and the two flags start at values that a successful call has to change: 99 is none of
    // the file sizes tested, and both flags must end up false.
    std::uint64_t bytesRead = 99;
    bool badPassword = true;
    bool authMismatch = true;
};

TEST_F(WinZipAesTest, DecryptsWhat7zEncrypts) {
    const std::string plain = randomBytes(20'001);
    for (const auto& [keyMode, keyBits] : {std::pair{1, 128}, {2, 192}, {3, 256}}) {
        const std::string area = areaFrom7z(plain, keyBits);
        // For mode 3 the overhead is 16 bytes of salt, 2 of verifier and 10 of code, 28 in all.
        // Stored data is not compressed, so nothing else alters the size.
        EXPECT_EQ(area.size(), plain.size() + WinZipAes::encryptionOverhead(keyMode));
        EXPECT_TRUE(decrypt(area, keyMode) && out.text() == plain) << keyBits;
        EXPECT_TRUE(decryptStream(area, keyMode) && out.text() == plain) << keyBits;
        EXPECT_FALSE(badPassword || authMismatch);
    }
}

TEST(AesCtrFileCrypt, EncryptsAs7zDoesInPiecesOfAnyLength) {
    DataBuffer data(randomBytes(5000));
    const std::string area = areaFrom7z(std::string(data.text()), 256);
    const ByteView salt = asBytes(area).first(16);

    AesCtrFileCrypt crypt;
    AesCtrFileCrypt::Verifier verifier;
    ASSERT_EQ(crypt.init(256, asBytes(kPassword), salt, verifier), AesCtrFileCrypt::Status::Ok);
    // The pieces grow by one byte each time: empty, then [0, 1), [1, 3), [3, 6) and so on. The
    // last starts at 4950 and is cut from 100 bytes to 50. Since most pieces end inside a 16-byte
    // AES block, the key stream must continue across calls.
    for (std::size_t at = 0, size = 0; at < data.getSize(); at += size++)
        crypt.encrypt(data.span().subspan(at, std::min(size, data.getSize() - at)));
    EXPECT_EQ(toHex(salt) + toHex(verifier) + toHex(data.view()) + toHex(crypt.finish()), toHex(area));
}

TEST(AesCtrFileCrypt, ChecksThePasswordBeforeTheMode) {
    // Columns are mode, password size, salt size and status. A password of 129 bytes gives -100
    // even with the unknown mode 4, which shows that the password is checked first. A salt of 15
    // bytes for mode 3 gives the same -101 as an unknown mode.
    const std::tuple<int, std::size_t, std::size_t, int> cases[] = {
        {1, 128, 8, 0}, {1, 129, 8, -100}, {4, 129, 16, -100}, {0, 1, 16, -101}, {4, 1, 16, -101}, {3, 1, 15, -101},
    };
    for (const auto& [mode, passwordSize, saltSize, expected] : cases) {
        AesCtrFileCrypt::Verifier verifier;
        const auto status =
            AesCtrFileCrypt().init(mode, asBytes(randomBytes(passwordSize)), asBytes(randomBytes(saltSize)), verifier);
        EXPECT_EQ(static_cast<int>(status), expected) << mode << ", " << passwordSize;
    }
}

TEST_F(WinZipAesTest, BytesAndFilesRoundTripAtTheEdgesOfAPiece) {
    const TempDirectory directory;
    int keyMode = 0;
    // 8086 is 8096 less the ten-byte code, so ciphertext and code together come to exactly 8096
    // bytes; the other large sizes lie just around one or two times 8096.
    for (const std::size_t size : {0, 1, 8086, 8095, 8096, 8097, 2 * 8096}) {
        // Cycles through 1, 2, 3, 1 and so on, which gives 8095, 8096 and 8097 the modes 1, 2 and
        // 3.
        keyMode = keyMode % 3 + 1;
        const std::string plain = randomBytes(size);
        // Each way in is paired with the other way out: bytes encrypted in memory are decrypted as
        // a stream, and the encrypted file below is decrypted from a buffer.
        EXPECT_TRUE(decryptStream(encrypted(plain, keyMode), keyMode) && out.text() == plain) << size;

        DataBuffer area;
        OutputDataBuffer output(&area);
        EXPECT_TRUE(
            WinZipAes::encryptFile(directory.write("file", plain).c_str(), password, keyMode, output, log, bytesRead));
        EXPECT_EQ(bytesRead, size);
        EXPECT_TRUE(decrypt(area.text(), keyMode) && out.text() == plain) << size;
    }
}

TEST_F(WinZipAesTest, EverySaltIsNewAndOwesNothingToTheSharedGenerator) {
    ZandrelRand::reseed(7);
    const std::uint32_t undisturbed = ZandrelRand::nextWord();

    std::set<std::string> salts;
    for (int i = 0; i < 20; ++i) {
        // With the same seed before each pass, a salt drawn from the shared generator would repeat
        // and the set would hold one entry instead of twenty.
        ZandrelRand::reseed(7);
        salts.insert(encrypted("").substr(0, 8));
    }
    EXPECT_EQ(salts.size(), 20U);
    // The last pass reseeded with 7 as well, so the first word matches only if encrypting drew
    // none from this generator.
    EXPECT_EQ(ZandrelRand::nextWord(), undisturbed);
}

TEST_F(WinZipAesTest, TellsAWrongPasswordFromDamagedData) {
    const std::string area = encrypted("plain");
    // In these 25 bytes the salt is at 0 to 7, the verifier at 8 and 9, the ciphertext at 10 to 14
    // and the code at 15 to 24.
    const auto damagedAt = [&](std::size_t at) {
        std::string damaged = area;
        damaged[at] ^= 1;
        return damaged;
    };

    out.setData(asBytes("kept"));
    // Offset 9 hits the verifier, which is compared before any output is made, so `out` keeps its
    // old content.
    EXPECT_FALSE(decrypt(damagedAt(9)));
    EXPECT_TRUE(badPassword && !authMismatch);
    EXPECT_EQ(out.text(), "kept");
    EXPECT_THAT(log.take(), ElementsAre("error: Invalid password for WinZip AES decryption."));

    // Counter mode carries a flipped bit straight into the plain text: 'p' is 0x70 and becomes
    // 0x71, 'q'. The decrypted bytes are delivered even when the code does not match, so a caller
    // must heed the result before using them.
    for (const auto& [at, delivered] : {std::pair{10, "qlain"}, {15, "plain"}, {24, "plain"}}) {
        EXPECT_FALSE(decrypt(damagedAt(at)));
        EXPECT_TRUE(authMismatch && !badPassword);
        EXPECT_EQ(out.text(), delivered);
        EXPECT_THAT(log.take(), ElementsAre(kMismatch));
    }
}

TEST_F(WinZipAesTest, RefusesAnAreaThatIsCutShort) {
    const std::string area = encrypted("");
    // An empty entry in mode 1 has 8 + 2 + 10 = 20 bytes. Seven bytes end within the salt, nine
    // within the verifier, ten before the code and nineteen one byte short of its end.
    const std::pair<std::size_t, const char*> cases[] = {
        {7, "error: Failed to read salt value for AES decryption"},
        {9, "error: Failed to read pwd verification for AES decryption"},
        {10, kMismatch},
        {19, kMismatch},
    };
    for (const auto& [size, complaint] : cases) {
        EXPECT_FALSE(decryptStream(area.substr(0, size)));
        EXPECT_EQ(authMismatch, complaint == kMismatch);
        // The buffer form refuses all four sizes with one message and clears both flags, including
        // the mismatch flag that the stream form has just set.
        EXPECT_FALSE(decrypt(area.substr(0, size)) || badPassword || authMismatch);
        EXPECT_THAT(log.take(), ElementsAre(complaint, "error: Not enough data for a WinZip AES entry"));
    }
}

TEST_F(WinZipAesTest, RefusesAnUnknownMode) {
    EXPECT_FALSE(WinZipAes::encryptBytes({}, password, 5, out, log));
    EXPECT_FALSE(decrypt(std::string(20, 'x'), 5));
    EXPECT_THAT(log.take(), ElementsAre("error: WinZip AES encrypt initialization failed",
                                        "error: WinZip AES decrypt initialization failed"));
}

TEST_F(WinZipAesTest, AShortWriteIsAFailure) {
    const std::string area = encrypted("plain");
    for (std::size_t capacity = 0; capacity <= area.size(); ++capacity) {
        MemoryDataSource source(asBytes("plain"));
        SmallOutput output(capacity);
        // The area has 25 bytes, so the capacities 0 to 24 fail somewhere in the salt, verifier,
        // ciphertext or code, and only 25 succeeds.
        EXPECT_EQ(WinZipAes::encryptSource(source, password, 1, output, log, bytesRead), capacity == area.size());
    }

    MemoryDataSource source(asBytes(area));
    SmallOutput output(4);
    EXPECT_FALSE(WinZipAes::decryptSource(source, password, 1, output, log, badPassword, authMismatch));
    // Four of the five plain bytes fit. A failed write is reported by the result alone, since
    // neither password nor data is at fault.
    EXPECT_FALSE(badPassword || authMismatch);
}

TEST_F(WinZipAesTest, AFailedReadIsAFailure) {
    OutputDataBuffer output(&out);
    TricklingSource plain(asBytes("plain"), 7);
    plain.failAtEnd();
    EXPECT_FALSE(WinZipAes::encryptSource(plain, password, 1, output, log, bytesRead));

    const std::string area = encrypted("plain");
    // The area itself is complete, so the failure can come only from the source and must not show
    // up as a mismatch.
    TricklingSource whole(asBytes(area), 7);
    whole.failAtEnd();
    EXPECT_FALSE(WinZipAes::decryptSource(whole, password, 1, output, log, badPassword, authMismatch));
    EXPECT_FALSE(badPassword || authMismatch);

    const TempDirectory directory;
    EXPECT_FALSE(WinZipAes::encryptFile((directory / "missing").c_str(), password, 1, output, log, bytesRead));
}

} // namespace
} // namespace Zandrel::test
