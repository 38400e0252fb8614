#pragma once

#include "crypto/cipher/SymmetricAlgorithm2.h"

namespace Zandrel {

/// A cipher with 128-bit blocks and keys of 128, 192 or 256 bits, in ECB or CBC.
/// A new object uses CBC, 256 bits and an initial vector of zeros.
class ChainingCipher : public SymmetricAlgorithm2 {
public:
    bool setEcbMode() override { return selectChaining(false); }
    bool setCbcMode() override { return selectChaining(true); }
    bool setThirdMode() override { return false; }
    bool setFourthMode() override { return false; }

    /// Takes the first 16 bytes, completed with zeros. Every message starts from them again.
    void setIv(ByteView iv) { loadIv(iv); }

    /// Null changes nothing.
    void setIv(const std::uint8_t* iv) {
        if (iv)
            loadIv({iv, sizeof(CipherBlock)});
    }

protected:
    ChainingCipher(CryptHeader::Cipher cipher, bool skipsUnusedData)
        : SymmetricAlgorithm2({.cipher = cipher,
                               .blockSize = sizeof(CipherBlock),
                               .defaultKeyBits = 256,
                               .fillsPartialBlock = false,
                               .skipsUnusedData = skipsUnusedData}) {
        m_chains = true;
    }

private:
    bool selectChaining(bool chained) {
        m_chains = chained;
        return true;
    }

    int supportedKeyLength(int bits) const override { return bits <= 128 ? 128 : bits <= 192 ? 192 : 256; }
};

} // namespace Zandrel
