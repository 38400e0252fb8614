#pragma once

#include "platform/Bytes.h"

#include <array>

namespace Zandrel {

/// The 24 bytes that can stand before encrypted data, to name its cipher, key length and plain length.
/// The ciphers also use it as the record of their settings.
struct CryptHeader {
    /// Not the numbering of `EasyCrypt`. A header that was read may hold any other number.
    enum class Cipher : std::uint8_t { None = 0, Aes = 1, Blowfish = 2, Twofish = 3 };

    static constexpr std::size_t kSize = 24;
    static constexpr std::uint8_t kEcbMode = 1;
    static constexpr std::array<char, 8> kMagic{"zandrel"};

    static constexpr std::size_t getSize() { return kSize; }

    /// Whether `data` has room for a header and begins with the seven letters of the magic.
    static bool begins(ByteView data);

    /// These read and write `kSize` bytes; null does nothing.
    void readFrom(const std::uint8_t* bytes);
    void writeTo(std::uint8_t* bytes) const;

    /// Whether the whole magic is right, and the cipher, the mode and the version are each at most 10.
    bool isValid() const;

    /// The key length as the ciphers take it: signed.
    int keyBits() const { return static_cast<int>(keyLength); }

    std::array<char, 8> magic = kMagic;
    Cipher cipher = Cipher::None;
    std::uint8_t chainingMode = 0; ///< for settings only; the decryption of framed data ignores it
    std::uint8_t version = 1;
    std::uint8_t reservedByte = 0;
    std::uint32_t plainLength = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t reservedWord = 0;
};

} // namespace Zandrel
