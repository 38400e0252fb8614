/*
 * Compares ClsAesInterop with results from outside, mostly from OpenSSL, and checks how it behaves
 * on framed, damaged and file input. The fixture gives each test a new object, so settings build
 * up only within one test, and there their order counts. Data is often encrypted and decrypted in
 * place, with one buffer as input and output. The file tests list the directory afterwards to
 * prove that a refused operation left no output behind.
 */
#include "crypto/ClsAesInterop.h"

#include "crypto/CipherPeers.h"
#include "crypto/CryptHeader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

const std::string kPlain = "Twenty bytes of text";

// Leaves zeroed room for the header and then writes it over them. The cipher number, key length
// and plain length are taken as given, so a caller can build headers that contradict their data.
DataBuffer framed(std::uint8_t cipher, std::uint32_t keyBits, std::uint32_t plainLength, const std::string& data) {
    DataBuffer bytes(std::string(CryptHeader::kSize, '\0') + data);
    const CryptHeader header{.cipher = CryptHeader::Cipher{cipher},
                             .chainingMode = CryptHeader::kEcbMode,
                             .plainLength = plainLength,
                             .keyLength = keyBits};
    header.writeTo(bytes.getData());
    return bytes;
}

class AesInterop : public testing::Test {
protected:
    // The settings of the object and the openssl arguments must describe the same cipher; the
    // first argument also names the case when a check fails.
    void expectToAgreeWithOpenssl(const Command& arguments) {
        DataBuffer data(kPlain);
        aes.EncryptBytes(data, data);
        EXPECT_EQ(data.text(), opensslEnc(arguments, kPlain)) << arguments[0];
        EXPECT_TRUE(aes.DecryptBytes(data, data));
        EXPECT_EQ(data.text(), kPlain);
    }

    std::string log() const {
        StringBuffer text;
        aes.GetTextLog(text);
        return std::string(text.view());
    }

    ClsAesInterop aes;
    TempDirectory directory;
    // Must stay below the directory, because members are initialised in the order of their
    // declaration.
    const std::string output = directory / "output";
};

TEST_F(AesInterop, AgreesWithOpensslUnderEachSetting) {
    expectToAgreeWithOpenssl({"-aes-128-cbc", "-K", kZeroIv, "-iv", kZeroIv});
    aes.put_Password("secret");
    aes.put_Password("");
    aes.put_KeyLength(256);
    // An IV that is too short is filled up at its end: these 2 bytes are followed by 14 zeros.
    aes.SetIv(asBytes("\1\2"));
    expectToAgreeWithOpenssl({"-aes-256-cbc", "-K", kSecretKey, "-iv", "0102" + kZeroIv.substr(4)});

    aes.put_Password("other");
    aes.SetKey(countingKey().view());
    aes.put_KeyDerivation(1);
    // Replaces the key of the password "other" by the raw key, and the length set afterwards still
    // applies to it: 150 is rounded up to 192 bits, so the first 24 of the 32 bytes are used.
    aes.put_KeyLength(150);
    aes.put_EcbMode(2);
    expectToAgreeWithOpenssl({"-aes-192-ecb", "-K", toHex(countingKey().view().first(24))});
    StringBuffer password("old");
    aes.get_Password(password);
    EXPECT_EQ(password.view(), "");
}

TEST_F(AesInterop, UsesBlowfishWithoutPadding) {
    // Blowfish works on blocks of 8 bytes, so 20 bytes are filled with zeros to 24. Nothing
    // records the real length, and decryption gives the zeros back.
    const std::string filled = kPlain + std::string(4, '\0');
    aes.put_Password("secret");
    DataBuffer data(kPlain);
    aes.BlowfishEncrypt(data, data);
    EXPECT_EQ(data.text(), opensslBlowfish(filled));
    ASSERT_TRUE(aes.BlowfishDecrypt(data, data));
    EXPECT_EQ(data.text(), filled);
}

TEST_F(AesInterop, DecryptsFramedDataAsItsHeaderSays) {
    const std::string secretKey = fromHex(kSecretKey);
    // The length in the header, 20, cuts off the padding of AES and the "fill" of Blowfish. Each
    // header carries kEcbMode, yet the data of the first case is CBC and is still decrypted.
    const std::pair<std::string, DataBuffer> cases[] = {
        {secretKey, framed(1, 256, 20, opensslEnc({"-aes-256-cbc", "-K", kSecretKey, "-iv", kZeroIv}, kPlain))},
        {secretKey, framed(2, 128, 20, opensslBlowfish(kPlain + "fill"))},
        {std::string(countingKey().text()), // from Nettle
         framed(3, 192, 20, fromHex("99b051a0dd3f66be627f0569d6943356 f4a454a74c4ae1d09f5bee9ab0e40bb3"))},
    };
    // None of these settings may influence framed data. Both decrypting methods also have to
    // accept each of the three ciphers, whatever their names say.
    aes.put_KeyLength(64);
    aes.put_EcbMode(1);
    aes.SetIv(asBytes("ignored"));
    for (const auto& [key, input] : cases) {
        aes.SetKey(asBytes(key));
        for (const auto decrypt : {&ClsAesInterop::DecryptBytes, &ClsAesInterop::BlowfishDecrypt}) {
            DataBuffer plain("old");
            EXPECT_TRUE((aes.*decrypt)(input, plain));
            EXPECT_EQ(plain.text(), kPlain);
        }
    }
}

TEST_F(AesInterop, RefusesDamagedDataAndWritesNothing) {
    const std::string block(16, 'x');
    // In order: a cut-off header, two unknown ciphers, a length one above the data, a length that
    // would wrap to 0 if rounded up to blocks in 32 bits, a length without data, and two partial
    // blocks. "half-way" adds 8 bytes, which is only half a block for AES.
    const DataBuffer cases[] = {
        DataBuffer("zandrel..."),
        framed(0, 128, 16, block),
        framed(4, 128, 16, block),
        framed(1, 128, 17, block),
        framed(3, 128, 0xFFFFFFFF, block),
        framed(1, 128, 1, ""),
        framed(1, 128, 5, block + "half-way"),
        framed(2, 128, 5, block + "odd"),
    };
    for (const DataBuffer& damaged : cases) {
        SCOPED_TRACE(toHex(damaged.view()));
        DataBuffer out("kept");
        EXPECT_FALSE(aes.DecryptBytes(damaged, out));
        EXPECT_FALSE(aes.BlowfishDecrypt(damaged, out));
        EXPECT_EQ(out.text(), "kept");
        EXPECT_FALSE(aes.DecryptFile(directory.write("input", damaged.text()).c_str(), output.c_str()));
    }
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"input"});
}

TEST_F(AesInterop, WritesAFileOnlyWhenThereIsAResult) {
    const std::string input = directory.write("input", "");
    // Both calls report success without creating the output, which the next line proves by trying
    // to read it.
    EXPECT_TRUE(aes.EncryptFile(input.c_str(), output.c_str()));
    EXPECT_TRUE(aes.DecryptFile(input.c_str(), output.c_str()));
    EXPECT_FALSE(aes.EncryptFile(output.c_str(), input.c_str())) << "there is no such file";

    directory.write("input", kPlain);
    aes.put_PaddingScheme(3);
    EXPECT_FALSE(aes.EncryptFile(input.c_str(), output.c_str()));
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"input"});

    aes.put_PaddingScheme(1);
    EXPECT_FALSE(aes.EncryptFile(input.c_str(), kFullDisk));
    ASSERT_TRUE(aes.EncryptFile(input.c_str(), output.c_str()));
    EXPECT_EQ(readFile(output).size(), 32U);
    // Input and output are the same file, so it must be read completely before it is replaced. The
    // 20 bytes took 32 when encrypted.
    ASSERT_TRUE(aes.DecryptFile(output.c_str(), output.c_str()));
    EXPECT_EQ(readFile(output), kPlain);
}

TEST_F(AesInterop, TellsTheStoryOfTheLastOperationOnly) {
    DataBuffer out;
    EXPECT_FALSE(aes.DecryptBytes(DataBuffer("odd"), out));
    EXPECT_THAT(log(), AllOf(HasSubstr("DecryptBytes"), HasSubstr("partial block")));

    EXPECT_FALSE(aes.DecryptFile(directory.write("input", "odd").c_str(), output.c_str()));
    // The file operation tells of the partial block under its own name only, and the entry of the
    // call before is gone. A digest clears the log just as well.
    EXPECT_THAT(log(), AllOf(HasSubstr("DecryptFile"), HasSubstr("partial block"), Not(HasSubstr("DecryptBytes"))));

    aes.Sha256(out, out);
    EXPECT_THAT(log(), Not(HasSubstr("partial block")));
}

} // namespace
} // namespace Zandrel::test
