/*
 * Decodes one entry of an archive to an output and checks the result against the headers. Control
 * goes from the header check to `connect`, which prepares a source according to the compression
 * method, and then to the pipeline, which decrypts, inflates and pushes the plain bytes through a
 * counter. Size and CRC are compared after that, so the output may have received bytes of an entry
 * that fails in the end. The pipeline only borrows its source: the stream and the exploded data
 * are members so that they outlive the functions that make them.
 */
#include "zip/entry/StoredEntry.h"

#include "base/LogBase.h"
#include "base/MemoryDataSource.h"
#include "base/OutputDataBuffer.h"
#include "compress/Implode.h"
#include "compress/pipeline/ZipPipeline.h"
#include "foundation/MemoryData.h"
#include "zip/entry/CountingOutput.h"

namespace Zandrel {
namespace {

/// Up to here the stored bytes are fetched in one piece.
constexpr std::uint32_t kLargeEntrySize = 4'000'000;

constexpr const char* kSizeMismatch = "Entry data do not have the size that their header states";

} // namespace

std::optional<std::uint64_t> StoredEntry::decodeTo(Output* out, ProgressMonitor* monitor, LogBase& log) {
    // The headers of a whole-data entry may describe its ciphertext, so its plain data have nothing to match.
    const std::uint64_t statedSize = m_record.getUncompressedSize();
    // The limit stops an entry that unpacks to more than it states. With 100 stated and two writes
    // of 64 bytes, the first passes, while the second brings the count to 128 and returns 0
    // without reaching `out`.
    CountingOutput plain(out, isWholeData() ? CountingOutput::kNoLimit : statedSize);

    ZipPipeline pipeline;
    pipeline.setOutput(&plain);
    pipeline.setProgressMonitor(monitor);
    std::uint32_t crc = 0;
    if (!checkHeaders(log) || !connect(pipeline, log))
        return std::nullopt;

    if (!pipeline.run(crc, log)) {
        if (plain.isOverLimit())
            log.logError(kSizeMismatch);
    } else if (!isWholeData() && plain.tell() != statedSize) {
        log.logError(kSizeMismatch);
    } else if (hasCrc() && crc != m_record.getCrc()) {
        log.logError("Entry data do not have the CRC that their header states");
    } else {
        return plain.tell();
    }
    return std::nullopt;
}

bool StoredEntry::connect(ZipPipeline& pipeline, LogBase& log) {
    if (holdsNothing()) {
        pipeline.borrowSourceData({});
        return true;
    }
    switch (m_record.getMethod()) {
    case zipFormat::kStored: return connectDecrypted(pipeline, log);
    // Inflating comes after decryption in the pipeline, so both methods share the same source
    // setup.
    case zipFormat::kDeflated: pipeline.setInflate(true); return connectDecrypted(pipeline, log);
    case zipFormat::kImploded: return connectExploded(pipeline, log);
    default:
        log.logError("Unsupported compression method");
        log.logDataLong("method", m_record.getMethod());
        return false;
    }
}

bool StoredEntry::connectVerbatim(ZipPipeline& pipeline) {
    const std::uint32_t size = m_record.getCompressedSize();
    if (size > kLargeEntrySize) {
        m_stream = std::make_unique<MemDataObjSource>(m_archive, m_record.dataOffset, size);
        pipeline.setSource(m_stream.get());
        // Nothing has been read yet, so the range is checked here: 5,000,000 bytes from offset
        // 1000 need an archive of at least 5,001,000. For a small entry, a null pointer gives the
        // same answer.
        return m_record.dataOffset + size <= m_archive.getSize();
    }
    const std::uint8_t* bytes = m_archive.getBytes(m_record.dataOffset, size);
    if (bytes)
        pipeline.borrowSourceData({bytes, size});
    return bytes != nullptr;
}

bool StoredEntry::checkHeaders(LogBase& log) const {
    return !hasCrc() || !m_record.hasCentralRecord() || m_record.central.crc == m_record.getCrc() ||
           log.fail("The two headers of the entry state different CRCs");
}

bool StoredEntry::isWholeData() const {
    // The traditional cipher also has the mode `kNoAes`; `isPwdProtected` is what tells it from no
    // encryption.
    return m_record.encryptionMode() != ZipCryptParams::kNoAes &&
           m_record.encryptionMode() != ZipCryptParams::kWinZipAes;
}

bool StoredEntry::hasCrc() const {
    // Without a usable CRC, both the comparison of the headers and the check after decoding are
    // left out.
    return !isWholeData() &&
           !(m_record.aesField() && m_record.aesField()->version == WinZipAesField::kVersionWithoutCrc);
}

/// Writers label an entry without bytes as deflated or encrypted. WinZip AES, though, never leaves it without bytes.
bool StoredEntry::holdsNothing() const {
    // The compressed size is no guide here, as ciphertext can exist for no plain data, so the
    // central header's plain size decides.
    if (isWholeData())
        return m_record.getMethod() == zipFormat::kStored && m_record.central.uncompressedSize == 0;
    return m_record.getCompressedSize() == 0 && m_record.encryptionMode() == ZipCryptParams::kNoAes;
}

bool StoredEntry::connectDecrypted(ZipPipeline& pipeline, LogBase& log) {
    const bool usesAes = m_record.encryptionMode() != ZipCryptParams::kNoAes;
    pipeline.setSourceEncrypted(usesAes);
    pipeline.setSourceEncryption(m_record.encryptionMode(), m_record.keyLength());
    // The traditional cipher has one check byte for the password: the high byte of the CRC, or of
    // the time when a data descriptor follows, because the CRC was not yet known when the data
    // were encrypted.
    pipeline.setPwdCheck(!usesAes && m_record.isPwdProtected(), m_record.local.crc, m_record.local.modified.time,
                         m_record.hasDataDescriptor());
    pipeline.setDecodePassword(m_password);
    pipeline.setTempDir(m_tempDir);
    return connectVerbatim(pipeline) || log.fail("Bad data position in Zip file entry header");
}

/// Imploded entries are rare and small, so they pass through memory. Only the stated size tells where they end.
bool StoredEntry::connectExploded(ZipPipeline& pipeline, LogBase& log) {
    DataBuffer imploded;
    OutputDataBuffer decrypted(&imploded);
    ZipPipeline decryption;
    decryption.setOutput(&decrypted);
    std::uint32_t crc = 0;
    // This inner run only decrypts, so its CRC covers the imploded bytes and is dropped. The
    // caller's pipeline later computes the one that counts, over the plain data.
    if (!connectDecrypted(decryption, log) || !decryption.run(crc, log))
        return log.fail("Cannot extract Imploded data. (1)");

    // The buffer is a member and may hold the data of an earlier call.
    m_exploded.clear();
    MemoryDataSource source(imploded.view());
    OutputDataBuffer plain(&m_exploded);
    const std::uint16_t flags = m_record.local.flags;
    if (!Implode::explodeSource(source, (flags & zipFormat::kLargeDictionaryFlag) != 0,
                                (flags & zipFormat::kLiteralTreeFlag) != 0, m_record.getUncompressedSize(), plain))
        return log.fail(kSizeMismatch);
    // The outer pipeline gets plain bytes and no decryption settings, so nothing is decrypted
    // twice. `m_exploded` must stay untouched until that pipeline has run.
    pipeline.borrowSourceData(m_exploded.view());
    return true;
}

} // namespace Zandrel
