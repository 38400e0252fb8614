/*
 * Times AES in CBC mode, Twofish and Blowfish over 16 MiB, ours against OpenSSL and Nettle. Each
 * side of a cipher is a function that fills a `Results`; `measure` runs both once, then times one
 * of them and compares the buffers at the end. That first run also fills the static input, key and
 * reversed input, which keeps their cost out of the timing. Only AES is decrypted; for the others
 * `decrypted` stays empty on both sides and compares equal.
 */
#include "crypto/cipher/BlowFish.h"
#include "crypto/cipher/Rijndael2.h"
#include "crypto/cipher/TwoFish.h"
#include "support/Comparison.h"
#include "support/TestData.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/twofish.h>
#include <openssl/evp.h>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kKeySize = 32;

const DataBuffer& input() {
    static const DataBuffer data(test::randomBytes(16 << 20));
    return data;
}

const DataBuffer& key() {
    static const DataBuffer bytes(test::randomBytes(kKeySize, 2));
    return bytes;
}

/// The buffers that one side keeps from run to run.
struct Results {
    DataBuffer encrypted;
    DataBuffer decrypted;
};

// Sets only the key, 32 bytes given as 256 bits. Everything else stays at the class's defaults,
// which must match the peer's settings for the results to agree.
void setUp(SymmetricAlgorithm2& cipher) {
    cipher.setKeyLength(8 * kKeySize);
    cipher.setKey(key());
}

void ourAes(Results& results) {
    Rijndael2 aes;
    setUp(aes);
    aes.encryptToBuffer(input(), results.encrypted);
    aes.decryptToBuffer(results.encrypted, results.decrypted);
}

void runOpenssl(bool encrypts, const DataBuffer& in, DataBuffer& out) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds a whole block to an input that already ends on a block boundary: 16,777,216
    // bytes become 16,777,232.
    out.ensureCapacity(in.getSize() + sizeof(CipherBlock));
    int body = 0;
    int tail = 0;
    require(EVP_CipherInit(context.get(), EVP_aes_256_cbc(), key().getData(), CipherBlock().data(), encrypts) &&
                EVP_CipherUpdate(context.get(), out.getData(), &body, in.getData(), static_cast<int>(in.getSize())) &&
                EVP_CipherFinal(context.get(), out.getData() + body, &tail),
            "OpenSSL failed");
    // Encryption gives a body of 16,777,216 and a tail of 16. Decryption holds the last block back
    // until the final call, finds it to be all padding, and gives 16,777,216 and 0.
    out.setSize(body + tail);
}

void opensslAes(Results& results) {
    runOpenssl(true, input(), results.encrypted);
    runOpenssl(false, results.encrypted, results.decrypted);
}

// Our Twofish gives a new buffer each time, so Nettle fills a new one too.

void ourTwofish(Results& results) {
    TwoFish twofish;
    setUp(twofish);
    results.encrypted = twofish.encryptFirstChunk(input());
}

void nettleTwofish(Results& results) {
    twofish_ctx context;
    // cbc_encrypt leaves the last encrypted block here, so the chain has to start anew in each
    // run.
    CipherBlock chain{};
    twofish_set_key(&context, kKeySize, key().getData());
    DataBuffer out;
    out.appendWith(input().getSize(), [&](ByteSpan room) {
        // cbc_encrypt calls a function with an untyped context, while twofish_encrypt takes its
        // own type, hence the wrapper.
        const auto encrypt = [](const void* schedule, std::size_t size, std::uint8_t* to, const std::uint8_t* from) {
            twofish_encrypt(static_cast<const twofish_ctx*>(schedule), size, to, from);
        };
        // No padding is added, so the size must be a multiple of 16 bytes, as 16 MiB is.
        cbc_encrypt(&context, encrypt, TWOFISH_BLOCK_SIZE, chain.data(), room.size(), room.data(), input().getData());
        return room.size();
    });
    results.encrypted = std::move(out);
}

void ourBlowfish(Results& results) {
    BlowFish blowfish;
    setUp(blowfish);
    blowfish.encryptToBuffer(input(), results.encrypted);
}

// Turns each group of four bytes around, so 01 02 03 04 becomes 04 03 02 01. The size must be a
// multiple of four.
DataBuffer reverseHalves(DataBuffer blocks) {
    for (std::size_t at = 0; at < blocks.getSize(); at += 4)
        std::ranges::reverse(blocks.span().subspan(at, 4));
    return blocks;
}

/// Gets the input in its own byte order, which is not part of the timing.
void nettleBlowfish(Results& results) {
    static const DataBuffer reversed = reverseHalves(input());
    blowfish_ctx context;
    blowfish_set_key(&context, kKeySize, key().getData());
    results.encrypted.ensureCapacity(reversed.getSize());
    results.encrypted.setSize(reversed.getSize());
    // Encrypts each block of 8 bytes by itself, without chaining or padding.
    blowfish_encrypt(&context, reversed.getSize(), results.encrypted.getData(), reversed.getData());
}

/// Times `work`, and holds it to the results of the other side.
template <auto work, auto other, bool kReversesHalves = false>
void measure(benchmark::State& state) {
    Results results;
    Results expected;
    work(results);
    other(expected);
    for ([[maybe_unused]] auto iteration : state)
        work(results);
    // Nettle and our class read the two 32-bit halves of a block in opposite byte orders. Reversal
    // undoes itself, so the same step turns either side's result into the other's.
    if (kReversesHalves)
        expected.encrypted = reverseHalves(std::move(expected.encrypted));
    require(results.encrypted.text() == expected.encrypted.text() &&
                results.decrypted.text() == expected.decrypted.text(),
            "the results differ");
    state.SetBytesProcessed(state.iterations() * std::ssize(input().view()));
}

const Registration kAes({"aes-cbc", "OpenSSL", measure<ourAes, opensslAes>, measure<opensslAes, ourAes>});
const Registration kTwofish({"twofish", "Nettle", measure<ourTwofish, nettleTwofish>,
                             measure<nettleTwofish, ourTwofish>});
const Registration kBlowfish({"blowfish", "Nettle", measure<ourBlowfish, nettleBlowfish, true>,
                              measure<nettleBlowfish, ourBlowfish, true>});

} // namespace
} // namespace Zandrel::bench
