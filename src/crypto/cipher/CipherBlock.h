#pragma once

#include "platform/Bytes.h"
#include "platform/Endian.h"

#include <array>

namespace Zandrel {

/// One block of AES or Twofish, such as an initial vector or the chaining value of CBC.
using CipherBlock = std::array<std::uint8_t, 16>;

/// The modes of a 128-bit cipher, given its `transform` from `Words` to `Words`.
/// Each works on the whole blocks of `in` and writes as many to `out`, which is either the same place or apart from it.
namespace blockModes {

constexpr std::size_t kBlockSize = sizeof(CipherBlock);

/// A block as four little-endian words.
struct Words {
    std::uint32_t a, b, c, d;

    static Words load(const void* block) {
        const auto word = [&](int i) { return loadLittle<std::uint32_t>(static_cast<const char*>(block) + 4 * i); };
        return {word(0), word(1), word(2), word(3)};
    }

    void store(std::uint8_t* block) const {
        storeLittle(block, a);
        storeLittle(block + 4, b);
        storeLittle(block + 8, c);
        storeLittle(block + 12, d);
    }

    Words operator^(const Words& other) const { return {a ^ other.a, b ^ other.b, c ^ other.c, d ^ other.d}; }
};

template <class Transform>
void ecb(ByteView in, std::uint8_t* out, Transform transform) {
    for (std::size_t at = 0; at + kBlockSize <= in.size(); at += kBlockSize)
        transform(Words::load(&in[at])).store(out + at);
}

template <class Transform>
void encryptCbc(ByteView in, std::uint8_t* out, CipherBlock& chain, Transform transform) {
    Words previous = Words::load(chain.data());
    ecb(in, out, [&](const Words& plain) { return previous = transform(plain ^ previous); });
    previous.store(chain.data());
}

template <class Transform>
void decryptCbc(ByteView in, std::uint8_t* out, CipherBlock& chain, Transform transform) {
    Words previous = Words::load(chain.data());
    ecb(in, out, [&](const Words& encrypted) {
        const Words plain = transform(encrypted) ^ previous;
        previous = encrypted;
        return plain;
    });
    previous.store(chain.data());
}

} // namespace blockModes
} // namespace Zandrel
