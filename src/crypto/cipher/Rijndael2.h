#pragma once

#include "crypto/cipher/AesCore.h"
#include "crypto/cipher/ChainingCipher.h"

namespace Zandrel {

/// AES, with a choice of padding scheme: PKCS #7 at first.
class Rijndael2 final : public ChainingCipher<AesCore> {
public:
    static constexpr std::ptrdiff_t kBadPadding = -7;

    Rijndael2() : ChainingCipher(CryptHeader::Cipher::Aes, /*skipsUnusedData=*/true) {}

    void setPaddingScheme(PaddingScheme scheme) { m_padding = scheme; }
    PaddingScheme getPaddingScheme() const { return m_padding; }

    /// As `encryptBuffer` and `decryptBuffer`, replacing the content of `out`. An empty input leaves `out` alone.
    void encryptToBuffer(const DataBuffer& in, DataBuffer& out);
    void decryptToBuffer(const DataBuffer& in, DataBuffer& out);

    /// Always pads by PKCS #7, even an empty input. Gives the size of the result.
    std::size_t padEncrypt(const DataBuffer& in, DataBuffer& out);

    /// Gives the size of the result, or `kBadPadding` and an empty `out` unless every byte of the padding is right.
    [[nodiscard]] std::ptrdiff_t padDecrypt(const DataBuffer& in, DataBuffer& out);
};

} // namespace Zandrel
