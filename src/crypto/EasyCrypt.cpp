#include "crypto/EasyCrypt.h"

#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "crypto/cipher/CipherFactory.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"

namespace Zandrel {
namespace {

using Algorithm = EasyCrypt::Algorithm;
using Direction = SymmetricAlgorithm2::Direction;

/// Padding fills to a multiple of this, even for Blowfish.
constexpr std::size_t kPaddedUnit = sizeof(CipherBlock);

constexpr std::size_t kChunkSize = 800'000;
static_assert(kChunkSize % kPaddedUnit == 0);

constexpr int kStringKeyBits = 128;

CryptHeader::Cipher cipherOf(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::Aes: return CryptHeader::Cipher::Aes;
    case Algorithm::Twofish: return CryptHeader::Cipher::Twofish;
    case Algorithm::Blowfish: return CryptHeader::Cipher::Blowfish;
    }
    return CryptHeader::Cipher::None;
}

Algorithm knownOrBlowfish(Algorithm algorithm) {
    return cipherOf(algorithm) == CryptHeader::Cipher::None ? Algorithm::Blowfish : algorithm;
}

/// Null for an unknown algorithm or a null password.
std::unique_ptr<SymmetricAlgorithm2> keyedCipher(Algorithm algorithm, int keyBits, const char* password) {
    auto cipher = password ? createCipher(cipherOf(algorithm)) : nullptr;
    if (cipher) {
        cipher->setKeyLength(keyBits);
        cipher->setPassword(password);
    }
    return cipher;
}

/// Takes the chunks of one message through a cipher, and carries the chaining value from each to the next.
class ChunkedMessage {
public:
    ChunkedMessage(SymmetricAlgorithm2& cipher, Direction direction) : m_cipher(cipher), m_direction(direction) {}

    /// Every chunk but the last is a full one.
    DataBuffer transform(const DataBuffer& chunk, bool isLast) {
        const bool isFirst = std::exchange(m_atStart, false);
        return m_direction == Direction::Encrypt ? encrypt(chunk, isFirst, isLast) : decrypt(chunk, isFirst, isLast);
    }

    bool accepts(std::uint64_t size) const { return m_direction == Direction::Encrypt || size % kPaddedUnit == 0; }

private:
    DataBuffer encrypt(const DataBuffer& chunk, bool isFirst, bool isLast) {
        const DataBuffer iv(m_chain);
        if (isLast)
            return isFirst ? m_cipher.encryptBuffer(chunk) : m_cipher.encryptLastChunk(chunk, iv);
        DataBuffer encrypted = isFirst ? m_cipher.encryptFirstChunk(chunk) : m_cipher.encryptNextChunk(chunk, iv);
        std::ranges::copy(encrypted.view().last(m_chain.size()), m_chain.begin());
        return encrypted;
    }

    DataBuffer decrypt(const DataBuffer& chunk, bool isFirst, bool isLast) {
        if (isLast)
            return isFirst ? m_cipher.decryptBuffer(chunk) : m_cipher.decryptLastChunk(chunk, m_chain);
        return isFirst ? m_cipher.decryptFirstChunk(chunk, m_chain) : m_cipher.decryptNextChunk(chunk, m_chain);
    }

    SymmetricAlgorithm2& m_cipher;
    Direction m_direction;
    CipherBlock m_chain{};
    bool m_atStart = true;
};

bool readChunk(platform::File& file, DataBuffer& chunk, LogBase& log) {
    chunk.clear();
    const auto count = file.read(chunk.room(kChunkSize).first(kChunkSize));
    if (!count)
        return failWithSystemError(log);
    chunk.commit(*count);
    return true;
}

/// Reads one chunk ahead to learn which is the last: the size of a file may change, and a pipe has none.
bool copyThrough(ChunkedMessage& message, platform::File& in, platform::File& out, LogBase& log) {
    DataBuffer chunk;
    DataBuffer next;
    if (!readChunk(in, chunk, log))
        return false;
    while (!chunk.empty()) {
        next.clear();
        if (!message.accepts(chunk.getSize()) || (chunk.getSize() == kChunkSize && !readChunk(in, next, log)))
            return false;
        if (!out.write(message.transform(chunk, next.empty()).view()))
            return failWithSystemError(log);
        std::swap(chunk, next);
    }
    return out.close() || failWithSystemError(log);
}

bool transformFile(SymmetricAlgorithm2& cipher, Direction direction, const char* inPath, const char* outPath,
                   LogBase& log) {
    ChunkedMessage message(cipher, direction);
    platform::File in = FileSys::openForRead(XString::fromUtf8(inPath), log);
    if (!in || in.isAt(viewOf(outPath)) || !message.accepts(in.size().value_or(0)))
        return false;
    platform::File out = FileSys::openForWrite(XString::fromUtf8(outPath), log);
    return out && copyThrough(message, in, out, log);
}

} // namespace

std::optional<DataBuffer> EasyCrypt::encryptBuffer(const DataBuffer& in, Algorithm algorithm, int keyBits,
                                                   const char* password) {
    if (in.empty())
        return DataBuffer();
    const auto cipher = keyedCipher(algorithm, keyBits, password);
    if (!cipher)
        return std::nullopt;
    return cipher->encryptBuffer(in);
}

std::optional<DataBuffer> EasyCrypt::decryptBuffer(const DataBuffer& in, Algorithm algorithm, int keyBits,
                                                   const char* password) {
    const auto cipher = keyedCipher(algorithm, keyBits, password);
    if (!cipher || in.getSize() % kPaddedUnit != 0)
        return std::nullopt;
    return cipher->decryptBuffer(in);
}

bool EasyCrypt::encryptFile(Algorithm algorithm, int keyBits, const char* password, const char* inPath,
                            const char* outPath, LogBase& log) {
    const auto cipher = keyedCipher(algorithm, keyBits, password);
    return cipher && transformFile(*cipher, Direction::Encrypt, inPath, outPath, log);
}

bool EasyCrypt::decryptFile(Algorithm algorithm, int keyBits, const char* password, const char* inPath,
                            const char* outPath, LogBase& log) {
    const auto cipher = keyedCipher(algorithm, keyBits, password);
    return cipher && transformFile(*cipher, Direction::Decrypt, inPath, outPath, log);
}

bool EasyCrypt::encryptBytes(Algorithm algorithm, int keyBits, const char* password, ByteView data, DataBuffer& out) {
    DataBuffer padded(data);
    if (!padded.empty())
        padded.appendPadding(PaddingScheme::Pkcs7);
    auto encrypted = encryptBuffer(padded, knownOrBlowfish(algorithm), keyBits, password);
    if (!encrypted)
        return false;
    out.takeFrom(*encrypted);
    return true;
}

bool EasyCrypt::decryptBytes(Algorithm algorithm, int keyBits, const char* password, ByteView data, DataBuffer& out) {
    if (data.empty()) {
        out.clear();
        return true;
    }
    if (data.size() < 2 * kPaddedUnit) // the outer padding alone is a whole unit
        return false;
    auto plain = decryptBuffer(DataBuffer(data), knownOrBlowfish(algorithm), keyBits, password);
    if (!plain)
        return false;
    plain->removePadding(PaddingScheme::Pkcs7);
    out.takeFrom(*plain);
    return true;
}

bool EasyCrypt::encryptStringBase64(const char* password, StringBuffer& text) {
    DataBuffer encrypted;
    if (!encryptBytes(Algorithm::Aes, kStringKeyBits, password, asBytes(text.view()), encrypted))
        return false;
    text.setString(ContentCoding::encodeBase64NoCrlfAlloc(encrypted.view()));
    return true;
}

bool EasyCrypt::decryptStringBase64(const char* password, StringBuffer& text) {
    const auto encrypted = ContentCoding::decodeBase64Strict(text.view());
    if (!encrypted)
        return false;
    DataBuffer plain;
    const bool decrypted = decryptBytes(Algorithm::Aes, kStringKeyBits, password, asBytes(*encrypted), plain);
    text.setString(plain.text());
    return decrypted;
}

} // namespace Zandrel
