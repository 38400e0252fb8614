#include "compress/pipeline/ZipPipeline.h"

#include "base/LogBase.h"
#include "base/Output.h"
#include "base/ZipCRC.h"

namespace Zandrel {
namespace {

/// Takes the CRC and the size of what it passes on to a borrowed output, or without one throws away.
class MeasuringOutput final : public Output {
public:
    explicit MeasuringOutput(Output* target) : m_target(target) {}

    std::size_t write(ByteView data) override {
        m_crc.moreData(data);
        m_size += data.size();
        return m_target ? m_target->write(data) : data.size();
    }

    std::uint64_t tell() const override { return m_size; }
    std::uint32_t crc() const { return m_crc.endStream(); }

private:
    Output* m_target;
    ZipCRC m_crc;
    std::uint64_t m_size = 0;
};

} // namespace

void ZipPipeline::setSourceEncryption(std::uint32_t mode, std::uint32_t keyBits) {
    m_sourceMode = mode;
    m_sourceKeyBits = keyBits;
}

void ZipPipeline::setPwdCheck(bool encrypted, std::uint32_t crc, std::uint32_t dosTime, bool hasDataDescriptor) {
    m_pwdCheck = encrypted ? std::optional(PwdCheck{crc, dosTime, hasDataDescriptor}) : std::nullopt;
}

bool ZipPipeline::run(std::uint32_t& crc, LogBase& log) {
    chooseSource();
    const bool done = checkSetUp(log) && prepareAesSource(log) && decodePwdProtected(log) && runRoute(log);
    m_source.clear();

    if (!done) {
        if (m_decryptingSource && m_decryptingSource->hadReadError())
            log.logError("Failed to password-decode data");
        m_totals = {};
        m_plainCrc.reset();
    } else if (!usesWholeDataMode() && !(m_inflate && m_deflate)) {
        m_plainCrc = m_totals.crc;
    }

    // The authentication code of WinZip AES takes the place of the CRC, which would tell of the plain data.
    crc = usesWinZipAes() ? 0 : m_totals.crc;
    return done;
}

/// A `DataSource` yields to a file or to bytes that are set as well, unless it is to be inflated or decrypted.
void ZipPipeline::chooseSource() {
    const bool hasOther = m_source.kind() == TransferSource::Kind::File || !m_source.bytes().empty();
    if (m_callersStream && (!hasOther || m_pwdCheck || (m_inflate && !m_deflate)))
        m_source.setStream(*m_callersStream);
}

bool ZipPipeline::checkSetUp(LogBase& log) const {
    const bool wrapsDeflateData = usesWinZipAes() && m_inflate && m_deflate;
    if (encryptionMode > kWinZipAes)
        return log.fail("Unknown encryption mode");
    if (m_source.kind() == TransferSource::Kind::None)
        return log.fail("Internal error: missing source!");
    if (wrapsDeflateData && m_source.isCallersFile())
        return log.fail("Internal Error: source should not be a file (24)");
    if (!m_output)
        return log.fail(wrapsDeflateData ? "Internal Error: dest output is NULL (25)"
                                         : "Internal error: missing output object!");
    return true;
}

bool ZipPipeline::runRoute(LogBase& log) {
    if (m_inflate)
        return m_deflate ? runInflateDeflate(log) : runInflate(log);
    return m_deflate ? runDeflate(log) : runStore(log);
}

bool ZipPipeline::runInflateDeflate(LogBase& log) {
    // The record of an encrypted source may have no CRC, and its password may be wrong although it passed the check.
    std::optional<Totals> plain;
    if (m_sourceEncrypted || m_pwdCheck || usesTraditionalCipher()) {
        plain = measureDeflatedSource(log);
        if (!plain)
            return false;
        m_plainCrc = pwdCheckValue = plain->crc;
    }
    if (usesWholeDataMode())
        return wholeDataToOutput(log);

    const bool copied = usesWinZipAes() ? runStore(log) : copyWithCrc(*m_output, log);
    if (plain)
        m_totals = {plain->crc, plain->uncompressed, m_totals.written};
    return copied;
}

bool ZipPipeline::runInflate(LogBase& log) {
    if (usesWinZipAes())
        return winZipAesToOutput(log, [&](Output& out) { return inflateToOutput(out, log); });
    if (usesWholeDataMode() || usesTraditionalCipher())
        return inflateSourceToTemp(log) && runStore(log);
    return inflateToOutput(*m_output, log);
}

bool ZipPipeline::runDeflate(LogBase& log) {
    if (encryptionMode == kNoAes)
        return pwdProtect ? deflatePwdProtected(log) : deflateToOutput(*m_output, kCannotOpenToDeflate, log);

    if (m_sourceFileEmpty && m_source.isCallersFile())
        m_source.borrowBytes({});
    if (usesWholeDataMode())
        return deflateSourceToTemp(log) && wholeDataToOutput(log);
    if (m_source.isKnownEmpty())
        return runStore(log);
    return winZipAesToOutput(log, [&](Output& out) { return deflateToOutput(out, kCannotOpenForAes, log); });
}

bool ZipPipeline::runStore(LogBase& log) {
    if (usesWinZipAes())
        return winZipAesToOutput(log, [&](Output& out) { return copyWithCrc(out, log); });
    if (usesWholeDataMode())
        return aesEncryptSource(log) && copyWithCrc(*m_output, log);
    return pwdProtect ? storePwdProtected(log) : copyWithCrc(*m_output, log);
}

/// This and `deflateToOutput` apply the traditional cipher, if it is wanted, with the check value as it stands.
bool ZipPipeline::copyWithCrc(Output& out, LogBase& log) {
    DataSource* source = openSource(kCannotOpenToCopy, log);
    return source &&
           makeHelp().encryptSourceToOutput(*source, out, m_totals.crc, m_totals.written, m_totals.uncompressed, *this);
}

bool ZipPipeline::deflateToOutput(Output& out, const char* openFailure, LogBase& log) {
    DataSource* source = openSource(openFailure, log);
    return source && makeHelp().deflateSourceToOutput(*source, out, m_totals.crc, m_totals.written,
                                                      m_totals.uncompressed, m_level);
}

bool ZipPipeline::inflateToOutput(Output& out, LogBase& log) {
    MeasuringOutput plain(&out);
    const bool inflated = inflateWith(makeHelp(), plain, log);
    m_totals = {plain.crc(), plain.tell(), plain.tell()};
    return inflated;
}

bool ZipPipeline::inflateWith(const PipelineHelp& help, Output& out, LogBase& log) {
    if (m_source.kind() == TransferSource::Kind::Memory)
        return help.inflateMemoryToOutput(m_source.bytes(), out);
    DataSource* source = m_source.open(log);
    return source && help.inflateSourceToOutput(*source, out);
}

/// Leaves the source to be read again.
std::optional<ZipPipeline::Totals> ZipPipeline::measureDeflatedSource(LogBase& log) {
    MeasuringOutput plain(nullptr);
    if (!makeSourceRereadable(log) || !openSource(kCannotOpenToCopy, log) || !inflateWith({}, plain, log))
        return std::nullopt;
    return Totals{plain.crc(), plain.tell(), 0};
}

DataSource* ZipPipeline::openSource(const char* failure, LogBase& log) {
    DataSource* source = m_source.open(log);
    if (!source)
        log.logError(failure);
    return source;
}

/// For the steps that report progress. Those that only prepare for one use a plain helper, so that no byte counts
/// twice.
PipelineHelp ZipPipeline::makeHelp() const {
    PipelineHelp help;
    help.copyFrom(*this);
    help.setProgressMonitor(m_monitor);
    return help;
}

} // namespace Zandrel
