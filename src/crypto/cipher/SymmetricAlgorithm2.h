#pragma once

#include "base/DataBuffer.h"
#include "crypto/CryptHeader.h"
#include "crypto/cipher/CipherBlock.h"

#include <optional>
#include <string>

namespace Zandrel {

class CipherData;

/// A block cipher with its key, and all that is built on the blocks alike for every cipher: padding, whole buffers and
/// streams of chunks. A new object holds the key of the default password.
///
/// Nothing is authenticated: a wrong key gives garbage, not a failure. Decryption takes the whole blocks of its input
/// and gives zeros for the rest. An empty input gives an empty result, without padding. An operation's `in` and `out`
/// may be one object.
class SymmetricAlgorithm2 {
public:
    enum class Direction { Encrypt, Decrypt };

    SymmetricAlgorithm2(const SymmetricAlgorithm2&) = delete;
    SymmetricAlgorithm2& operator=(const SymmetricAlgorithm2&) = delete;
    virtual ~SymmetricAlgorithm2() = default;

    /// A setting of the process, which only the ciphers that are created later see.
    static std::string defaultPassword();
    static void setDefaultPassword(std::string_view password);

    // The key. A cipher uses as much of it as its key length asks for, and zeros where that is missing.

    /// 32 bytes: the MD5 digest of the password, then that of its base64 text.
    static DataBuffer keyOfPassword(ByteView password);

    void setKey(const DataBuffer& key) { m_key = key; }
    void getKey(DataBuffer& out) const { out = m_key; }

    /// Null changes nothing.
    void setPassword(const char* password);

    /// Null counts as the empty password.
    void setPasswordString(const char* password);

    void setPasswordText(const XString& password, int codePage);
    void setPasswordBytes(const DataBuffer& password) { deriveKeyFromPassword(password); }
    void deriveKeyFromPassword(const DataBuffer& password) { m_key = keyOfPassword(password.view()); }

    // Settings

    /// Each is false, and changes nothing, when the cipher refuses the mode.
    virtual bool setEcbMode() = 0;
    virtual bool setCbcMode() = 0;
    virtual bool setThirdMode() = 0;
    virtual bool setFourthMode() = 0;

    /// Chooses a length that the cipher supports, and gives it.
    int setKeyLength(int bits) { return m_keyBits = supportedKeyLength(bits); }

    /// Names the cipher and its key length. The mode is always given as CBC.
    void getSettings(CryptHeader& record) const;

    /// Takes the key length and the mode.
    void applySettings(const CryptHeader& record);

    std::size_t blockSize() const { return m_traits.blockSize; }

    // Whole messages

    /// These add and remove the padding. Empty when the padding scheme leaves a partial block to be encrypted.
    [[nodiscard]] DataBuffer encryptBuffer(const DataBuffer& in);
    [[nodiscard]] DataBuffer decryptBuffer(const DataBuffer& in);

    /// Leaves the padding in place and gives the number of bits decrypted. An empty input leaves `out` alone.
    std::uint64_t decryptRaw(const DataBuffer& in, DataBuffer& out);

    /// These work on the whole size of `in`, without padding, and give `out` its length. Zeros complete a partial
    /// block that is to be encrypted.
    [[nodiscard]] bool encryptCipherData(const CipherData& in, CipherData& out);
    [[nodiscard]] bool decryptCipherData(const CipherData& in, CipherData& out);

    /// The same into the block that `out` has already; false when that is too small.
    [[nodiscard]] bool encryptCipherDataInto(const CipherData& in, CipherData& out);
    [[nodiscard]] bool decryptCipherDataInto(const CipherData& in, CipherData& out);

    // A message in chunks, each but the last a multiple of 16 bytes. Together they equal the whole message's form.
    // A later chunk gives nothing unless a first chunk has set the key up for its direction.

    /// `iv` is the last block of the previous result, completed with zeros. It becomes the object's initial vector.
    [[nodiscard]] DataBuffer encryptFirstChunk(const DataBuffer& in);
    [[nodiscard]] DataBuffer encryptNextChunk(const DataBuffer& in, const DataBuffer& iv);
    [[nodiscard]] DataBuffer encryptLastChunk(const DataBuffer& in, const DataBuffer& iv);

    /// Each leaves in `chain` what the next one needs. Only CBC uses it.
    [[nodiscard]] DataBuffer decryptFirstChunk(const DataBuffer& in, CipherBlock& chain);
    [[nodiscard]] DataBuffer decryptNextChunk(const DataBuffer& in, CipherBlock& chain);
    [[nodiscard]] DataBuffer decryptLastChunk(const DataBuffer& in, CipherBlock& chain);

protected:
    struct Traits {
        CryptHeader::Cipher cipher;
        std::size_t blockSize;
        int defaultKeyBits;
        bool fillsPartialBlock; ///< encrypts one with zeros after it, where other ciphers give up
        bool skipsUnusedData;   ///< takes a `CipherData` of length 0 for empty, whatever its size
    };

    static constexpr auto kNoPadding = static_cast<PaddingScheme>(-1);

    explicit SymmetricAlgorithm2(const Traits& traits);

    /// Sets up the key for a new message, which chains from `m_iv`.
    void startMessage(Direction direction);

    /// That of the last message that was started.
    std::optional<Direction> direction() const { return m_direction; }

    /// These replace the content of `out` by a whole message.
    void encryptMessage(const DataBuffer& in, PaddingScheme padding, DataBuffer& out);
    void decryptMessage(const DataBuffer& in, PaddingScheme padding, DataBuffer& out);

    /// Takes the first 16 bytes, completed with zeros.
    void loadIv(ByteView iv);

    /// The bits in the whole blocks of so many bytes.
    std::uint64_t wholeBlockBits(std::size_t size) const { return std::uint64_t{size - size % blockSize()} * 8; }

    PaddingScheme m_padding = PaddingScheme::Pkcs7;
    CipherBlock m_iv{};
    bool m_chains = false; ///< whether blocks are chained, as they are in CBC

private:
    virtual int supportedKeyLength(int bits) const = 0;

    /// `key` has the size that the key length asks for.
    virtual void keySetup(ByteView key, Direction direction) = 0;

    /// Whether the key that was last set up serves `wanted`.
    virtual bool isKeyedFor(Direction wanted) const { return m_direction == wanted; }

    /// Works on the whole blocks of `in`. `out` is either the same place or apart from it.
    virtual void transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) = 0;

    void encryptPiece(const DataBuffer& in, PaddingScheme padding, DataBuffer& out);
    void decryptPiece(const DataBuffer& in, PaddingScheme padding, CipherBlock& chain, DataBuffer& out);
    DataBuffer encryptLaterChunk(const DataBuffer& in, const DataBuffer& iv, PaddingScheme padding);
    DataBuffer decryptLaterChunk(const DataBuffer& in, CipherBlock& chain, PaddingScheme padding);
    bool transformData(Direction direction, const CipherData& in, CipherData& out);
    bool transformDataInto(Direction direction, const CipherData& in, CipherData& out);
    bool skips(const CipherData& data) const;

    Traits m_traits;
    DataBuffer m_key;
    int m_keyBits;
    std::optional<Direction> m_direction;
};

} // namespace Zandrel
