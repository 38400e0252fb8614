/*
 * Encrypts and decrypts WinZip AES data areas, from memory, a file or another source. Encryption
 * goes through a `WinZipAesWriter`, which puts down the salt, verifier, data and code in that
 * order. Decryption reads them back in the same order: `unlock` keys the cipher, then
 * `decryptToEnd` passes on the plain bytes and compares the code at the end. The variants for
 * memory wrap the buffers as a source or an output and use the same paths.
 */
#include "crypto/cipher/WinZipAes.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/MemoryDataSource.h"
#include "base/OutputDataBuffer.h"
#include "base/StringBuffer.h"
#include "crypto/cipher/WinZipAesWriter.h"
#include "foundation/FileDataSource.h"

namespace Zandrel {
namespace {

using Code = AesCtrFileCrypt::Code;
using Verifier = AesCtrFileCrypt::Verifier;

constexpr std::size_t kPieceSize = WinZipAesWriter::kPieceSize;

/// For a source that has stopped.
bool deliveredEverything(const DataSource& source) {
    // A read comes up short both at the end and on a failure, so both are asked about.
    return source.endOfStream() && !source.hadReadError();
}

/// Looks at every byte, so that the time taken does not tell a forger how many were right.
bool isCode(const Code& expected, ByteView stored) {
    // Shorter when the source ended inside the code, or before it.
    if (stored.size() != expected.size())
        return false;
    unsigned differences = 0;
    // A bit that differs anywhere stays set in `differences`.
    for (std::size_t i = 0; i < expected.size(); ++i)
        differences |= expected[i] ^ stored[i];
    return differences == 0;
}

/// Reads the salt and the verifier, and keys `crypt`.
bool unlock(AesCtrFileCrypt& crypt, DataSource& source, ByteView password, int keyMode, LogBase& log,
            bool& badPassword) {
    std::uint8_t room[AesCtrFileCrypt::kMaxSaltSize];
    const ByteSpan salt(room, AesCtrFileCrypt::saltSize(keyMode));
    if (!source.readExactly(salt))
        return log.fail("Failed to read salt value for AES decryption");

    Verifier derived;
    if (crypt.init(keyMode, password, salt, derived) != AesCtrFileCrypt::Status::Ok)
        return log.fail("WinZip AES decrypt initialization failed");

    Verifier stored;
    if (!source.readExactly(stored))
        return log.fail("Failed to read pwd verification for AES decryption");
    // The verifier has only 2 bytes, so about one wrong password in 65536 passes here and shows up
    // later as a code mismatch.
    badPassword = stored != derived;
    return !badPassword || log.fail("Invalid password for WinZip AES decryption.");
}

/// Any bytes may turn out to be the source's last, so as many as a code has are always held back.
bool decryptToEnd(AesCtrFileCrypt& crypt, DataSource& source, Output& out, LogBase& log, bool& authMismatch) {
    std::uint8_t room[kPieceSize + sizeof(Code)];
    const ByteSpan buffer(room);
    const ByteSpan heldBack = buffer.first(source.fill(buffer.first(sizeof(Code))));

    // With fewer bytes than a code there is nothing to decrypt; the loop is skipped and `isCode`
    // refuses the short rest.
    for (bool more = heldBack.size() == sizeof(Code); more;) {
        // New bytes land behind the 10 held back. If n arrive, the first n of the buffer can't
        // belong to the code and are decrypted in place. With n = 3, bytes 0 to 2 are data and
        // bytes 3 to 12 are held back next.
        const ByteSpan piece = buffer.first(source.fill(buffer.last(kPieceSize)));
        crypt.decrypt(piece);
        if (!piece.empty() && !out.writeAll(piece))
            return log.fail("Failed to write WinZip AES decrypted data");
        // The two ranges overlap when fewer than 10 bytes arrived, which `memcpy` would not allow.
        std::memmove(heldBack.data(), &buffer[piece.size()], heldBack.size());
        more = piece.size() == kPieceSize;
    }
    if (!deliveredEverything(source))
        return log.fail("Failed to read data for AES decryption");
    // Checked only after a complete read, so that a read failure is not reported as a mismatch.
    authMismatch = !isCode(crypt.finish(), heldBack);
    return !authMismatch || log.fail("WinZip AES authentication code mismatch");
}

} // namespace

std::size_t WinZipAes::encryptionOverhead(int keyMode) {
    // For mode 3 this is 16 + 2 + 10 = 28.
    return AesCtrFileCrypt::saltSize(keyMode) + sizeof(Verifier) + sizeof(Code);
}

bool WinZipAes::encryptSource(DataSource& source, const StringBuffer& password, int keyMode, Output& out, LogBase& log,
                              std::uint64_t& bytesRead) {
    bytesRead = 0;
    WinZipAesWriter writer(out, log);
    if (!writer.begin(asBytes(password.view()), keyMode))
        return false;

    std::uint8_t piece[kPieceSize];
    while (const std::size_t size = source.fread(piece)) {
        bytesRead += size;
        if (!writer.write({piece, size}))
            return false;
    }
    // The code is written only after a complete read. After a failure the output keeps what it has
    // received, without a code.
    return deliveredEverything(source) ? writer.finish() : log.fail("Failed to read data for AES encryption");
}

bool WinZipAes::encryptFile(const char* utf8Path, const StringBuffer& password, int keyMode, Output& out, LogBase& log,
                            std::uint64_t& bytesRead) {
    // Set here too, since `encryptSource` is not reached when the file can't be opened.
    bytesRead = 0;
    const auto source = FileDataSource::openUtf8(utf8Path, log);
    return source && encryptSource(*source, password, keyMode, out, log, bytesRead);
}

bool WinZipAes::encryptBytesToOutput(ByteView data, const StringBuffer& password, int keyMode, Output& out,
                                     LogBase& log) {
    WinZipAesWriter writer(out, log);
    return writer.begin(asBytes(password.view()), keyMode) && writer.write(data) && writer.finish();
}

bool WinZipAes::encryptBytes(ByteView data, const StringBuffer& password, int keyMode, DataBuffer& out, LogBase& log) {
    // A separate buffer, because `data` may lie in `out` and must stay intact until all of it is
    // encrypted.
    DataBuffer area;
    area.ensureCapacity(data.size() + encryptionOverhead(keyMode));
    OutputDataBuffer output(&area);
    const bool encrypted = encryptBytesToOutput(data, password, keyMode, output, log);
    out.takeFrom(area);
    return encrypted;
}

bool WinZipAes::decryptBytes(ByteView data, const StringBuffer& password, int keyMode, DataBuffer& out, LogBase& log,
                             bool& badPassword, bool& authMismatch) {
    badPassword = authMismatch = false;
    // Also keeps the subtraction below from wrapping around. Exactly the overhead is a valid entry
    // with no data. Neither flag is set when this fails.
    if (data.size() < encryptionOverhead(keyMode))
        return log.fail("Not enough data for a WinZip AES entry");

    MemoryDataSource source(data);
    DataBuffer plain;
    plain.ensureCapacity(data.size() - encryptionOverhead(keyMode));
    OutputDataBuffer output(&plain);
    const bool authentic = decryptSource(source, password, keyMode, output, log, badPassword, authMismatch);
    // On a mismatch the caller still gets the decrypted bytes. After a wrong password or a failed
    // read, `out` keeps its old content.
    if (authentic || authMismatch)
        out.takeFrom(plain);
    return authentic;
}

bool WinZipAes::decryptBuffer(const DataBuffer& in, const StringBuffer& password, int keyMode, DataBuffer& out,
                              LogBase& log, bool& badPassword, bool& authMismatch) {
    return decryptBytes(in.view(), password, keyMode, out, log, badPassword, authMismatch);
}

bool WinZipAes::decryptSource(DataSource& source, const StringBuffer& password, int keyMode, Output& out, LogBase& log,
                              bool& badPassword, bool& authMismatch) {
    badPassword = authMismatch = false;
    AesCtrFileCrypt crypt;
    // `unlock` must come first: it keys `crypt` and leaves the source at the first encrypted byte.
    return unlock(crypt, source, asBytes(password.view()), keyMode, log, badPassword) &&
           decryptToEnd(crypt, source, out, log, authMismatch);
}

} // namespace Zandrel
