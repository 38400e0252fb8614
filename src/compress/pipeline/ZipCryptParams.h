#pragma once

#include "base/StringBuffer.h"

#include <cstdint>

namespace Zandrel {

/// How the output of one transfer is to be encrypted.
class ZipCryptParams {
public:
    /// The modes between these two encrypt the whole data, and are the algorithm numbers of `EasyCrypt`.
    static constexpr std::uint32_t kNoAes = 0;
    static constexpr std::uint32_t kWinZipAes = 4;

    virtual ~ZipCryptParams() = default;

    void copyFrom(const ZipCryptParams& other) { *this = other; }

    bool usesTraditionalCipher() const { return pwdProtect && encryptionMode == kNoAes; }
    bool usesWinZipAes() const { return encryptionMode == kWinZipAes; }
    bool usesWholeDataMode() const { return encryptionMode != kNoAes && !usesWinZipAes(); }

    /// The key mode of `WinZipAes` for a key length in bits. A length that it does not know means 128.
    static constexpr int winZipKeyMode(std::uint32_t bits) { return bits == 256 ? 3 : bits == 192 ? 2 : 1; }

    std::uint32_t encryptionMode = kNoAes;
    std::uint32_t keyLength = 0; ///< in bits
    StringBuffer password;       ///< its bytes are used as they are
    bool pwdProtect = false;     ///< asks for the traditional cipher, which any other mode overrules

    /// Its upper half ends the traditional header. Readers expect the CRC of the plain data.
    std::uint32_t pwdCheckValue = 0;
};

} // namespace Zandrel
