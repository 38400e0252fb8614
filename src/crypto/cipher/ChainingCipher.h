#pragma once

#include "crypto/cipher/SymmetricAlgorithm2.h"

namespace Zandrel {

/// A cipher with 128-bit blocks and keys of 128, 192 or 256 bits, in ECB or CBC. `Core` is the cipher proper, with the
/// operations of `AesCore`. A new object uses CBC, 256 bits and an initial vector of zeros.
template <class Core>
class ChainingCipher : public SymmetricAlgorithm2 {
public:
    bool setEcbMode() override { return selectChaining(false); }
    bool setCbcMode() override { return selectChaining(true); }
    bool setThirdMode() override { return false; }
    bool setFourthMode() override { return false; }

    /// Copies 16 bytes; null changes nothing. Every message starts from them again.
    void setIv(const std::uint8_t* iv) {
        if (iv)
            std::copy_n(iv, m_iv.size(), m_iv.begin());
    }

protected:
    ChainingCipher(CryptHeader::Cipher cipher, bool skipsUnusedData)
        : SymmetricAlgorithm2({.cipher = cipher,
                               .blockSize = sizeof(CipherBlock),
                               .defaultKeyBits = 256,
                               .fillsPartialBlock = false,
                               .skipsUnusedData = skipsUnusedData}) {}

private:
    bool selectChaining(bool chained) {
        m_chains = chained;
        return true;
    }

    int supportedKeyLength(int bits) const override { return bits <= 128 ? 128 : bits <= 192 ? 192 : 256; }
    void expandKey(ByteView key) override { m_core.emplace(key); }
    bool chains() const override { return m_chains; }

    void transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) const override {
        if (direction == Direction::Encrypt)
            m_chains ? m_core->encryptCbc(in, out, chain) : m_core->encryptEcb(in, out);
        else
            m_chains ? m_core->decryptCbc(in, out, chain) : m_core->decryptEcb(in, out);
    }

    bool m_chains = true;
    std::optional<Core> m_core;
};

} // namespace Zandrel
