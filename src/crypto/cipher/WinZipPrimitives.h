#pragma once

#include "base/Hmac.h"
#include "crypto/cipher/AesCore.h"
#include "crypto/digest/Sha.h"

#include <optional>

// The building blocks of WinZip AES as plain functions. None allocates: every context is the caller's.
namespace Zandrel {

// AES, in the encrypting direction

struct zaes_ctx {
    std::optional<AesCore> core;
};

/// `length` counts the key's bytes (16, 24, 32) or its bits. Any other leaves the context without a key.
[[nodiscard]] bool zaes_setEncryptKey(const std::uint8_t* key, std::size_t length, zaes_ctx& context);

/// False, with nothing written, for a context without a key.
[[nodiscard]] bool zaes_encryptBlock(const CipherBlock& in, CipherBlock& out, const zaes_ctx& context);

// SHA-1

using zsha1_ctx = Sha1;

void zsha1_init(zsha1_ctx& context);
void zsha1_update(ByteView data, zsha1_ctx& context);
void zsha1_final(Sha1::Digest& digest, zsha1_ctx& context);
void zsha1_digest(Sha1::Digest& digest, ByteView data);

/// Mixes whole blocks into a chaining state.
void zsha1_transform(ByteView blocks, shaCompression::Sha1State& state);

// HMAC-SHA1 whose key, like its message, may arrive in pieces

struct zhmac_ctx {
    std::array<std::uint8_t, Sha1::kBlockSize> shortKey{}; ///< the key, while it fits a block
    Sha1 longKey;                                          ///< its digest stands for a key that does not
    std::size_t keySize = 0;
    std::optional<Hmac<Sha1>> hmac; ///< there from the first byte of the message
};

void zhmac_init(zhmac_ctx& context);

/// Adds to the key and gives 0. Once the message has begun it changes nothing and gives -1.
[[nodiscard]] int zhmac_setKey(ByteView key, zhmac_ctx& context);

void zhmac_update(ByteView data, zhmac_ctx& context);

/// These write as much of the 20-byte code as `mac` holds.
void zhmac_final(ByteSpan mac, zhmac_ctx& context);
void zhmac_sha1(ByteView key, ByteView data, ByteSpan mac);

/// Fills `out` by PBKDF2 (RFC 2898) with HMAC-SHA1.
void zpbkdf2_deriveKey(ByteView password, ByteView salt, std::uint32_t iterations, ByteSpan out);

} // namespace Zandrel
