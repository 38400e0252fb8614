// The steps of a `ZipPipeline` that leave it with a source that is not encrypted.

#include "base/LogBase.h"
#include "compress/pipeline/ZipPipeline.h"
#include "crypto/EasyCrypt.h"
#include "crypto/cipher/WinZipAes.h"
#include "platform/Paths.h"

namespace Zandrel {

bool ZipPipeline::prepareAesSource(LogBase& log) {
    if (!m_sourceEncrypted)
        return true;
    return m_sourceMode == kWinZipAes ? decryptWinZipAesSource(log) : decryptWholeDataSource(log);
}

/// The authentication code comes last, so all the data are decrypted before any are used.
bool ZipPipeline::decryptWinZipAesSource(LogBase& log) {
    const int keyMode = winZipKeyMode(m_sourceKeyBits);
    bool badPassword = false;
    bool authMismatch = false;
    if (m_source.kind() != TransferSource::Kind::Memory) {
        DataSource* source = m_source.open(log);
        return source && rewriteSource(log, [&](Output& out) {
                   return WinZipAes::decryptSource(*source, m_decodePassword, keyMode, out, log, badPassword,
                                                   authMismatch);
               });
    }

    DataBuffer decrypted;
    if (!WinZipAes::decryptBytes(m_source.bytes(), m_decodePassword, keyMode, decrypted, log, badPassword,
                                 authMismatch))
        return false;
    m_source.takeBytes(std::move(decrypted));
    return true;
}

/// Such data were deflated, encrypted and deflated again.
bool ZipPipeline::decryptWholeDataSource(LogBase& log) {
    if (!inflateSourceToTemp(log))
        return log.fail("Failed to inflate to temp for AES decryption");

    auto decrypted = platform::TemporaryFile::create(platform::temporaryDirectory(), "znFile.dat");
    if (!decrypted ||
        !EasyCrypt::decryptFile(static_cast<EasyCrypt::Algorithm>(m_sourceMode), static_cast<int>(m_sourceKeyBits),
                                m_decodePassword.getString(), m_source.path(), decrypted->path().c_str(), log)) {
        log.logError("Failed to AES decrypt file");
        log.logData("encryptedFile", m_source.path());
        return false;
    }
    m_source.takeFile(std::move(*decrypted));

    // The route can inflate the inner deflate data, but must not copy them: padding may follow their last block.
    m_inflate = !m_deflate;
    return m_inflate || inflateSourceToTemp(log);
}

bool ZipPipeline::decodePwdProtected(LogBase& log) {
    if (!m_pwdCheck)
        return true;

    DataSource* stream = m_source.kind() == TransferSource::Kind::Stream ? m_source.open(log) : nullptr;
    PwdProtect::Header header{};
    if (stream && !stream->readExactly(header))
        return log.fail("Failed to get encryption header for pwd-protect");

    PwdProtect cipher;
    if (!checkPwdHeader(stream ? header : m_source.bytes(), cipher, log))
        return log.fail("Password incorrect for password-protected Zip");

    if (stream) {
        m_source.setStream(m_decryptingSource.emplace(*stream, std::move(cipher), m_monitor));
    } else {
        DataBuffer data(m_source.bytes().subspan(PwdProtect::kHeaderSize));
        cipher.decrypt(data.span());
        m_source.takeBytes(std::move(data));
    }
    return true;
}

bool ZipPipeline::checkPwdHeader(ByteView start, PwdProtect& cipher, LogBase& log) const {
    if (m_source.kind() == TransferSource::Kind::File)
        return log.fail("Source is password-protected, but not in memory");
    if (start.size() < PwdProtect::kHeaderSize)
        return log.fail("Source is password-protected, but less than 12 bytes");
    cipher.setPassword(m_decodePassword.getString());
    cipher.initKeys();
    return cipher.checkHeader(start.first<PwdProtect::kHeaderSize>(), m_pwdCheck->dosTime, m_pwdCheck->crc,
                              m_pwdCheck->hasDataDescriptor);
}

} // namespace Zandrel
