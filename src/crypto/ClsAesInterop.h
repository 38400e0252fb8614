#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "crypto/cipher/CipherBlock.h"
#include "foundation/ClsBase.h"

namespace Zandrel {

class Rijndael2;
class SymmetricAlgorithm2;

/// AES with settings that can be matched to another party's, and beside it Blowfish and the digests.
/// A new object uses AES-128 in CBC with PKCS #7 padding; its key and its initial vector are 16 zero bytes.
///
/// Nothing is authenticated, so a wrong key gives garbage, not a failure. An operation's `in` and `out` may be one
/// buffer, and its result replaces the content of `out` unless it says otherwise. Each operation that encrypts,
/// decrypts or digests replaces the log by its own story.
class ClsAesInterop : public ClsBase {
public:
    // Settings

    /// Any text but the empty one also replaces the key, by that of `SymmetricAlgorithm2::keyOfPassword`.
    void put_Password(const char* password);
    void get_Password(StringBuffer& out) const { out.setString(m_password.view()); }

    /// Empties the password.
    void SetKey(ByteView key);
    void GetKey(DataBuffer& out) const { out = m_key; }

    /// The first 16 bytes are used, completed with zeros.
    void SetIv(ByteView iv) { m_iv.setData(iv); }
    void GetIv(DataBuffer& out) const { out = m_iv; }

    /// In bits. Each cipher rounds it to a length that it supports.
    void put_KeyLength(int bits) { m_keyLength = bits; }
    int get_KeyLength() const { return m_keyLength; }

    /// Every value gives the same key.
    void put_KeyDerivation(int selector) { m_keyDerivation = selector; }
    int get_KeyDerivation() const { return m_keyDerivation; }

    /// A number of `PaddingScheme`.
    void put_PaddingScheme(int scheme) { m_paddingScheme = scheme; }
    int get_PaddingScheme() const { return m_paddingScheme; }

    /// Zero means CBC.
    void put_EcbMode(int ecb) { m_ecbMode = ecb; }
    int get_EcbMode() const { return m_ecbMode; }

    void get_Version(StringBuffer& out) const { out.setString("1.2.0"); }

    // Encryption, which writes no header

    /// An empty input leaves `out` alone. The result is empty when the padding scheme leaves a partial block.
    void EncryptBytes(const DataBuffer& in, DataBuffer& out) const;

    /// Fills the last 8-byte block with zeros.
    void BlowfishEncrypt(const DataBuffer& in, DataBuffer& out) const;

    // Decryption. Input that begins with a `CryptHeader` is decrypted as that says, with this object's key.
    // False, with the reason in the log, for a partial block, an unknown cipher or a plain length beyond the data.
    // A failure leaves `out` alone, and so does an empty input.

    [[nodiscard]] bool DecryptBytes(const DataBuffer& in, DataBuffer& out) const;

    /// Removes no padding.
    [[nodiscard]] bool BlowfishDecrypt(const DataBuffer& in, DataBuffer& out) const;

    // Files, which are held whole in memory. The paths are UTF-8. Nothing is written when the cipher fails, nor for
    // an empty input, which succeeds.

    [[nodiscard]] bool EncryptFile(const char* inPath, const char* outPath) const;
    [[nodiscard]] bool DecryptFile(const char* inPath, const char* outPath) const;

    // Digests

    /// These two refuse an empty input: they log that, and leave `out` alone.
    void Sha1(const DataBuffer& in, DataBuffer& out) const;
    void Md2(const DataBuffer& in, DataBuffer& out) const;

    void Md5(const DataBuffer& in, DataBuffer& out) const;

    /// These three append to `out`.
    void Sha256(const DataBuffer& in, DataBuffer& out) const;
    void Sha384(const DataBuffer& in, DataBuffer& out) const;
    void Sha512(const DataBuffer& in, DataBuffer& out) const;

    /// `bits` is rounded down to 256, 224, 192 or 160, and anything less gives 128.
    void HavalHash(const DataBuffer& in, int bits, DataBuffer& out) const;

private:
    void setUpKey(SymmetricAlgorithm2& cipher) const;
    void setUpAes(Rijndael2& cipher) const;
    void encryptAes(const DataBuffer& in, DataBuffer& out) const;
    bool decryptAes(const DataBuffer& in, DataBuffer& out) const;
    bool decryptFramed(const DataBuffer& in, DataBuffer& out) const;
    bool hasWholeBlocks(const DataBuffer& encrypted, const SymmetricAlgorithm2& cipher) const;

    StringBuffer m_password;
    DataBuffer m_key{CipherBlock{}};
    DataBuffer m_iv{CipherBlock{}};
    int m_keyLength = 128;
    int m_keyDerivation = 0;
    int m_paddingScheme = 0;
    int m_ecbMode = 0;
};

} // namespace Zandrel
