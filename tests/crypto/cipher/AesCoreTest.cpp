/*
 * Runs the same AES checks on the portable form and on the fastest one, so that both must give
 * identical results. Published examples fix the block cipher for the three key sizes, and
 * openssl's output covers longer data in ECB and CBC. All calls work in place, with input and
 * output in the same buffer.
 */
#include "crypto/cipher/AesCore.h"

#include "crypto/CipherPeers.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

const AesCore::Form* const kForms[] = {&AesCore::kPortable, &AesCore::fastestForm()};

TEST(AesCore, GivesTheExamplesOfFips197InEveryForm) {
    const std::pair<std::size_t, const char*> cases[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
    };
    const char* plain = "00112233445566778899aabbccddeeff";
    for (const AesCore::Form* form : kForms) {
        for (const auto& [keySize, expected] : cases) {
            const AesCore core(countingKey().view().first(keySize), *form);
            DataBuffer block = bufferOfHex(plain);
            core.encryptEcb(block.view(), block.getData());
            EXPECT_EQ(toHex(block.view()), expected);
            core.decryptEcb(block.view(), block.getData());
            EXPECT_EQ(toHex(block.view()), plain);
        }
    }
}

TEST(AesCore, AgreesWithOpensslOnManyBlocksInPlace) {
    const std::string plain = randomBytes(19 * 16); // two full sets of lanes, and some blocks over
    const std::string ecb = opensslEnc({"-aes-256-ecb", "-nopad", "-K", kSecretKey}, plain);
    // -nopad keeps openssl from adding a block, as the core itself does not pad and takes whole
    // blocks.
    const std::string cbc = opensslEnc({"-aes-256-cbc", "-nopad", "-K", kSecretKey, "-iv", kZeroIv}, plain);
    for (const AesCore::Form* form : kForms) {
        const AesCore core(asBytes(fromHex(kSecretKey)), *form);
        DataBuffer data(plain);
        core.encryptEcb(data.view(), data.getData());
        EXPECT_EQ(data.text(), ecb);
        // The plain text has to be back before the CBC step, which would otherwise encrypt
        // something else.
        core.decryptEcb(data.view(), data.getData());

        CipherBlock chain{};
        core.encryptCbc(data.view(), data.getData(), chain);
        EXPECT_EQ(data.text(), cbc);
        // The chain value is input and output: it goes in as the start vector and comes back as
        // the last encrypted block, ready for a following call.
        EXPECT_TRUE(cbc.ends_with(asText(chain)));
        chain = {};
        core.decryptCbc(data.view(), data.getData(), chain);
        EXPECT_EQ(data.text(), plain);
        // The encrypted data is overwritten in place, so its last block must be kept before it is
        // decrypted.
        EXPECT_TRUE(cbc.ends_with(asText(chain)));
    }
}

} // namespace
} // namespace Zandrel::test
