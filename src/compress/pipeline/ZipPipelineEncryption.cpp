// The steps of a `ZipPipeline` that encrypt its output.

#include "base/LogBase.h"
#include "base/Output.h"
#include "compress/pipeline/ZipPipeline.h"
#include "crypto/EasyCrypt.h"
#include "crypto/cipher/WinZipAes.h"
#include "crypto/cipher/WinZipAesWriter.h"
#include "platform/Paths.h"

namespace Zandrel {
namespace {

class EncryptingOutput final : public Output {
public:
    explicit EncryptingOutput(WinZipAesWriter& writer) : m_writer(writer) {}

    std::size_t write(ByteView data) override { return m_writer.write(data) ? data.size() : 0; }

private:
    WinZipAesWriter& m_writer;
};

} // namespace

bool ZipPipeline::deflatePwdProtected(LogBase& log) {
    return findCheckValue(kCannotOpenForPwdProtect, log) && deflateToOutput(*m_output, kCannotOpenForPwdProtect, log) &&
           confirmCheckValue(log);
}

bool ZipPipeline::storePwdProtected(LogBase& log) {
    return findCheckValue(kCannotOpenToCopy, log) && copyWithCrc(*m_output, log) && confirmCheckValue(log);
}

/// The header comes first and holds part of the CRC, so the source is read twice.
bool ZipPipeline::findCheckValue(const char* openFailure, LogBase& log) {
    DataSource* source = makeSourceRereadable(log) ? openSource(openFailure, log) : nullptr;
    if (!source)
        return false;
    if (makeHelp().crcOfSource(*source, pwdCheckValue))
        return true;
    return log.fail(m_source.kind() == TransferSource::Kind::Memory
                        ? "Failed to deflate from memory to find CRC for password-protected Zip"
                        : "Failed to deflate to find CRC for password-protected Zip");
}

/// An entry whose header disagrees with its CRC would reject its own password.
bool ZipPipeline::confirmCheckValue(LogBase& log) const {
    return m_totals.crc == pwdCheckValue || log.fail("File changed while it was being encrypted");
}

/// `write` is a step that makes the unencrypted form of the entry.
bool ZipPipeline::winZipAesToOutput(LogBase& log, const Writer& write) {
    const int keyMode = winZipKeyMode(keyLength);
    WinZipAesWriter writer(*m_output, log);
    EncryptingOutput out(writer);
    if (!writer.begin(asBytes(password.view()), keyMode) || !write(out) || !writer.finish())
        return false;
    m_totals.written += WinZipAes::encryptionOverhead(keyMode);
    return true;
}

/// For a source that is deflated.
bool ZipPipeline::wholeDataToOutput(LogBase& log) {
    return aesEncryptSource(log) && deflateToOutput(*m_output, kCannotOpenToDeflate, log);
}

bool ZipPipeline::aesEncryptSource(LogBase& log) {
    const auto algorithm = static_cast<EasyCrypt::Algorithm>(encryptionMode);
    const auto keyBits = static_cast<int>(keyLength);
    if (m_source.kind() == TransferSource::Kind::Memory) {
        DataBuffer encrypted;
        if (!EasyCrypt::encryptBytes(algorithm, keyBits, password.getString(), m_source.bytes(), encrypted))
            return log.fail("Failed to AES encrypt source data");
        m_source.takeBytes(std::move(encrypted));
        return true;
    }

    auto encrypted = platform::TemporaryFile::create(platform::temporaryDirectory(), "znAes.dat");
    if (!encrypted || !makeSourceRereadable(log) ||
        !EasyCrypt::encryptFile(algorithm, keyBits, password.getString(), m_source.path(), encrypted->path().c_str(),
                                log))
        return log.fail("Failed to AES encrypt source file data");
    m_source.takeFile(std::move(*encrypted));
    return true;
}

} // namespace Zandrel
