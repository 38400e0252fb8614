/*
 * Checks the AES, SHA-1, HMAC and PBKDF2 functions against published vectors. The stateful ones
 * are also driven step by step through a context that is used again, which shows what init, update
 * and final must reset or keep.
 */
#include "crypto/cipher/WinZipPrimitives.h"

#include "crypto/CipherPeers.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

using namespace std::string_view_literals;

TEST(WinZipPrimitives, AesTakesItsKeyLengthInBytesOrBits) {
    // FIPS 197, appendix C.
    CipherBlock plain;
    std::ranges::copy(fromHex("00112233445566778899aabbccddeeff"), plain.begin());
    const std::string untouched(32, '0');
    // The key length may be given as 16 bytes or as 192 or 256 bits; 20 and 129 fit neither
    // reading. `untouched` is the text of a zero block, so it marks the lengths at which nothing
    // may be written.
    const std::pair<std::size_t, std::string> cases[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},  {20, untouched},
        {192, "dda97ca4864cdfe06eaf70a0ec0d7191"}, {129, untouched},
        {256, "8ea2b7ca516745bfeafc49904b496089"},
    };
    // One context serves all rows, so a refused length must also disable the key set by the row
    // before; otherwise encryptBlock would still succeed.
    zaes_ctx context;
    for (const auto& [length, expected] : cases) {
        CipherBlock encrypted{};
        EXPECT_EQ(zaes_setEncryptKey(countingKey().getData(), length, context), expected != untouched) << length;
        EXPECT_EQ(zaes_encryptBlock(plain, encrypted, context), expected != untouched) << length;
        EXPECT_EQ(toHex(encrypted), expected) << length;
    }
}

TEST(WinZipPrimitives, Sha1GivesTheDigestOfFips180) {
    zsha1_ctx context;
    zsha1_update(asBytes("forgotten"), context);
    // Init has to drop the nine bytes already taken in, or the digest would be that of
    // "forgottenabc".
    zsha1_init(context);
    zsha1_update(asBytes("abc"), context);
    Sha1::Digest inSteps;
    zsha1_final(inSteps, context);
    EXPECT_EQ(toHex(inSteps), "a9993e364706816aba3e25717850c26c9cd0d89d");

    Sha1::Digest atOnce;
    zsha1_digest(atOnce, asBytes("abc"));
    EXPECT_EQ(atOnce, inSteps);
}

TEST(WinZipPrimitives, HmacGivesTheCodesOfRfc2202WithTheKeyWholeOrInPieces) {
    const std::tuple<std::string, std::string, std::string_view> cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(64, 'k'), "",
         "b6b10bf17b16d7347adb5e4149102761dbb3bcbd"}, // from Python: the longest key that is not hashed
    };
    zhmac_ctx context;
    for (const auto& [key, message, expected] : cases) {
        // The size of the output span decides how much of the code is wanted: 24 digits in the
        // fourth case ask for 12 of the 20 bytes.
        std::vector<std::uint8_t> code(expected.size() / 2);
        zhmac_sha1(asBytes(key), asBytes(message), code);
        EXPECT_EQ(toHex(code), expected);

        // Clears the result of the one-call form, so that the stepwise form has to produce the
        // code itself.
        std::ranges::fill(code, 0);
        zhmac_init(context);
        // "Jefe" arrives as "Jef" and "e". The 80-byte key arrives as 3 and 77 bytes, so it passes
        // the 64-byte block size only in the second piece and must still be hashed as a whole.
        EXPECT_EQ(zhmac_setKey(asBytes(key).first(3), context), 0);
        EXPECT_EQ(zhmac_setKey(asBytes(key).subspan(3), context), 0);
        zhmac_update(asBytes(message), context);
        // Once message bytes have been added the key is fixed. The refused call must leave the
        // state alone, because the code below is still the expected one.
        EXPECT_EQ(zhmac_setKey(asBytes("too late"), context), -1);
        zhmac_final(code, context);
        EXPECT_EQ(toHex(code), expected);
    }
}

TEST(WinZipPrimitives, Pbkdf2GivesTheKeysOfRfc6070) {
    // The 25-byte key needs two SHA-1 outputs, 20 bytes and 5 of the next, while the 16-byte one
    // uses part of a single output. The sv suffix keeps the bytes after the embedded nulls.
    const std::tuple<std::string_view, std::string_view, std::uint32_t, std::string_view> cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"sv, "sa\0lt"sv, 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& [password, salt, iterations, expected] : cases) {
        std::vector<std::uint8_t> key(expected.size() / 2);
        zpbkdf2_deriveKey(asBytes(password), asBytes(salt), iterations, key);
        EXPECT_EQ(toHex(key), expected);
    }
}

} // namespace
} // namespace Zandrel::test
