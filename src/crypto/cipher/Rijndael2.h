#pragma once

#include "crypto/cipher/AesCore.h"
#include "crypto/cipher/ChainingCipher.h"

namespace Zandrel {

/// AES, with a choice of padding scheme: PKCS #7 at first.
class Rijndael2 final : public ChainingCipher {
public:
    enum class Mode { Ecb, Cbc };

    /// What the operations that give a number give on failure.
    static constexpr int kBadMode = -1;
    static constexpr int kBadDirection = -2;
    static constexpr int kNotKeyed = -5;
    static constexpr int kWrongDirection = -6;
    static constexpr int kBadPadding = -7;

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

    // Bare blocks. These work on the whole blocks of `in`, write as many to `out` and give the number of their bits.
    // They follow a `cipherInit` in their direction.

    /// Sets the mode and the key up. 0 on success.
    [[nodiscard]] int cipherInit(Mode mode, Direction direction);

    /// In the current mode, from the object's initial vector.
    [[nodiscard]] std::int64_t blockEncrypt(ByteView in, std::uint8_t* out);
    [[nodiscard]] std::int64_t blockDecrypt(ByteView in, std::uint8_t* out);

    /// Unless `keepIv`, `iv` first becomes the object's initial vector.
    [[nodiscard]] std::int64_t blockEncryptWithIv(ByteView in, std::uint8_t* out, const DataBuffer& iv, bool keepIv);

    /// Starts from `chain` unless `useOwnIv`, and leaves the last encrypted block in it. ECB leaves it alone.
    [[nodiscard]] std::int64_t blockDecryptChained(ByteView in, std::uint8_t* out, CipherBlock& chain, bool useOwnIv);

    /// One block, whatever the mode. Nothing until the key has been set up.
    std::optional<CipherBlock> encryptBlock(CipherBlock block) const;
    std::optional<CipherBlock> decryptBlock(CipherBlock block) const;

private:
    void keySetup(ByteView key, Direction /*direction*/) override { m_core.emplace(key); }
    void transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) override;
    std::int64_t checkedTransform(Direction wanted, ByteView in, std::uint8_t* out, CipherBlock& chain);

    std::optional<AesCore> m_core;
};

} // namespace Zandrel
