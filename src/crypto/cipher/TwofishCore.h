#pragma once

#include "crypto/cipher/ByteArithmetic.h"
#include "crypto/cipher/CipherBlock.h"

// The Twofish cipher proper. Keys and blocks are read as little-endian words.
namespace Zandrel {

/// A key and its schedule.
struct TwofishKey {
    static constexpr std::size_t kMaxSize = 32;

    bool decrypts = false; ///< the direction for which `roundKeys` are ordered
    std::size_t size = 0;  ///< 16, 24 or 32
    std::array<std::uint8_t, kMaxSize> bytes{};

    blockModes::Words inputWhitening{};
    blockModes::Words outputWhitening{};
    std::array<std::array<std::uint32_t, 2>, 16> roundKeys{};
    std::array<WordTable, 4> boxes{}; ///< the keyed substitutions, already multiplied by the MDS matrix
};

/// The mode and the state of one message.
struct TwofishCipher {
    bool chains = false; ///< CBC, or else ECB
    CipherBlock chain{};
};

/// Starts a key of `bits`, rounded up to 128, 192 or 256. With hexadecimal `text` it is then ready; without, it is all
/// zeros, to be filled in and given to `twofish_reKey`. False for any other length or a faulty text.
[[nodiscard]] bool twofish_makeKey(TwofishKey& key, bool decrypts, std::size_t bits, std::string_view text = {});

/// Computes the schedule from the key's bytes.
void twofish_reKey(TwofishKey& key);

/// Starts a message from the hexadecimal `ivText`, or from zeros. False for a faulty text.
[[nodiscard]] bool twofish_cipherInit(TwofishCipher& cipher, bool chains, std::string_view ivText = {});

/// These work on the whole blocks of `in` and write as many to `out`, which is either the same place or apart from it.
/// They turn a key round that was made for the other direction.
void twofish_blockEncrypt(TwofishCipher& cipher, TwofishKey& key, ByteView in, std::uint8_t* out);
void twofish_blockDecrypt(TwofishCipher& cipher, TwofishKey& key, ByteView in, std::uint8_t* out);

} // namespace Zandrel
