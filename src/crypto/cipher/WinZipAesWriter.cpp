/*
 * Produces a WinZip AES data area piece by piece. `begin` writes the salt and verifier and keys
 * the cipher, `write` may follow any number of times, and `finish` appends the authentication
 * code. After a false result the area is incomplete.
 */
#include "crypto/cipher/WinZipAesWriter.h"

#include "base/LogBase.h"
#include "base/Output.h"
#include "platform/SystemRandom.h"

namespace Zandrel {

bool WinZipAesWriter::begin(ByteView password, int keyMode) {
    std::uint8_t room[AesCtrFileCrypt::kMaxSaltSize];
    const ByteSpan salt(room, AesCtrFileCrypt::saltSize(keyMode));
    // The key depends on password and salt, so a repeated salt would repeat the key stream.
    platform::fillRandom(salt);
    if (!emit(salt))
        return false;

    AesCtrFileCrypt::Verifier verifier;
    if (m_crypt.init(keyMode, password, salt, verifier) != AesCtrFileCrypt::Status::Ok)
        return m_log.fail("WinZip AES encrypt initialization failed");
    return emit(verifier);
}

bool WinZipAesWriter::write(ByteView plain) {
    // Encryption works in place, so the caller's bytes are copied first.
    std::uint8_t room[kPieceSize];
    while (!plain.empty()) {
        const ByteSpan piece(room, std::min(plain.size(), kPieceSize));
        std::copy_n(plain.begin(), piece.size(), piece.begin());
        m_crypt.encrypt(piece);
        if (!emit(piece))
            return false;
        plain = plain.subspan(piece.size());
    }
    return true;
}

bool WinZipAesWriter::finish() {
    return emit(m_crypt.finish());
}

bool WinZipAesWriter::emit(ByteView bytes) {
    return m_out.writeAll(bytes) || m_log.fail("Failed to write WinZip AES encrypted data");
}

} // namespace Zandrel
