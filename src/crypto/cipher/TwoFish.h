#pragma once

#include "crypto/cipher/ChainingCipher.h"
#include "crypto/cipher/TwofishCore.h"

namespace Zandrel {

/// Twofish, padded by PKCS #7. Stored data depends on the initial vector of a new object being zeros.
class TwoFish final : public ChainingCipher {
public:
    TwoFish() : ChainingCipher(CryptHeader::Cipher::Twofish, /*skipsUnusedData=*/false) {}

private:
    void keySetup(ByteView key, Direction direction) override;
    void transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) override;

    TwofishKey m_schedule;
};

} // namespace Zandrel
