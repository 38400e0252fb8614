/*
 * Wraps the AES, SHA-1 and HMAC classes in plain functions and derives keys by PBKDF2. An HMAC
 * context has two phases: `zhmac_setKey` collects the key, then the first `zhmac_update` or
 * `zhmac_final` fixes it through `keyedHmac`. From then on, even after `zhmac_final`, another key
 * needs `zhmac_init` first.
 */
#include "crypto/cipher/WinZipPrimitives.h"

#include <functional>

namespace Zandrel {
namespace {

/// Ends the keying at the first call.
Hmac<Sha1>& keyedHmac(zhmac_ctx& context) {
    if (context.hmac)
        return *context.hmac;
    if (context.keySize > context.shortKey.size())
        return context.hmac.emplace(context.longKey.finish());
    return context.hmac.emplace(context.shortKey); // HMAC itself fills a short key up with zeros
}

/// Copies as much of `digest` as `out` holds, and gives the rest of `out`.
ByteSpan deliver(const Sha1::Digest& digest, ByteSpan out) {
    const std::size_t size = std::min(digest.size(), out.size());
    std::copy_n(digest.begin(), size, out.begin());
    return out.subspan(size);
}

// Takes the HMAC by value, so the caller's keyed state survives and serves again without hashing
// the key anew.
Sha1::Digest finishCopy(Hmac<Sha1> hmac, ByteView lastBytes) {
    hmac.update(lastBytes);
    return hmac.finish();
}

} // namespace

bool zaes_setEncryptKey(const std::uint8_t* key, std::size_t length, zaes_ctx& context) {
    // A valid byte count wins, then a multiple of 8 is read as bits: 32 stays 32, 256 becomes 32,
    // while 129 stays 129 and is refused below.
    const std::size_t size = AesCore::isKeySize(length) || length % 8 != 0 ? length : length / 8;
    context.core.reset();
    if (AesCore::isKeySize(size))
        context.core.emplace(ByteView(key, size));
    return context.core.has_value();
}

bool zaes_encryptBlock(const CipherBlock& in, CipherBlock& out, const zaes_ctx& context) {
    if (context.core)
        context.core->encryptEcb(in, out.data());
    return context.core.has_value();
}

void zsha1_init(zsha1_ctx& context) {
    context = {};
}

void zsha1_update(ByteView data, zsha1_ctx& context) {
    context.update(data);
}

void zsha1_final(Sha1::Digest& digest, zsha1_ctx& context) {
    digest = context.finish();
}

void zsha1_digest(Sha1::Digest& digest, ByteView data) {
    digest = Sha1::of(data);
}

void zsha1_transform(ByteView blocks, shaCompression::Sha1State& state) {
    shaCompression::compress(state, blocks);
}

void zhmac_init(zhmac_ctx& context) {
    context = {};
}

int zhmac_setKey(ByteView key, zhmac_ctx& context) {
    if (context.hmac)
        return -1;
    if (context.keySize + key.size() <= context.shortKey.size())
        std::ranges::copy(key, context.shortKey.begin() + context.keySize);
    // The key's full length is unknown until the message begins, so every piece is hashed too.
    // After pieces of 40 and 30 bytes, `keySize` is 70, more than the 64-byte block, and
    // `keyedHmac` takes this digest.
    context.longKey.update(key);
    context.keySize += key.size();
    return 0;
}

void zhmac_update(ByteView data, zhmac_ctx& context) {
    keyedHmac(context).update(data);
}

void zhmac_final(ByteSpan mac, zhmac_ctx& context) {
    deliver(keyedHmac(context).finish(), mac);
}

void zhmac_sha1(ByteView key, ByteView data, ByteSpan mac) {
    deliver(Hmac<Sha1>::of(key, data), mac);
}

void zpbkdf2_deriveKey(ByteView password, ByteView salt, std::uint32_t iterations, ByteSpan out) {
    const Hmac<Sha1> keyed(password);
    Hmac<Sha1> salted = keyed;
    salted.update(salt);

    // Each block gives up to 20 bytes: an `out` of 66 takes four, the last cut to 6. The block
    // number, counted from 1, keeps them different.
    for (std::uint32_t block = 1; !out.empty(); ++block) {
        std::uint8_t blockNumber[sizeof block];
        storeBig(blockNumber, block);
        Sha1::Digest link = finishCopy(salted, blockNumber);
        Sha1::Digest sum = link;
        for (std::uint32_t done = 1; done < iterations; ++done) {
            link = finishCopy(keyed, link);
            std::ranges::transform(sum, link, sum.begin(), std::bit_xor<std::uint8_t>());
        }
        out = deliver(sum, out);
    }
}

} // namespace Zandrel
