/*
 * Holds the plain bytes of an in-memory entry and turns them into ZIP records, a bare compressed
 * stream or a file on disk. A write has two steps: the local record settles method, level and
 * time, runs the bytes through the pipeline and keeps the result in `m_cache`, from which the
 * central record and the CRC are then taken. A central record therefore needs a successful local
 * one before it. A stale flag beside the compressed size makes `deflateData` compress again only
 * after the bytes, the method or the level have changed.
 */
#include "zip/entry/AltData.h"

#include "base/OutputDataBuffer.h"
#include "compress/pipeline/ZipPipeline.h"
#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "zip/entry/CountingOutput.h"
#include "zip/format/ZipOutput.h"

namespace Zandrel {
namespace {

// Succeeds only if every byte was written and the close worked too, since a close can still report
// a failed write. Both failures share one log entry, in which equal sizes point to the close.
bool writeWhole(const std::string& path, ByteView data, LogBase& log) {
    platform::File file = OutputFile::openForWriteUtf8(path.c_str(), log);
    if (!file)
        return false;
    const std::size_t written = file.writeCounted(data);
    if (written == data.size() && file.close())
        return true;
    log.logError("Failed to write data to file");
    log.logData("filename", path.c_str());
    log.logDataLong("data_size", std::ssize(data));
    log.logDataLong("bytes_written", static_cast<std::int64_t>(written));
    return false;
}

// Empty data have nothing to implode, and under AES the method gives way to deflate, so neither
// case is refused.
bool isToBeImploded(std::uint16_t method, const ZipCryptParams& crypt, ByteView data) {
    return method == zipFormat::kImploded && crypt.encryptionMode == ZipCryptParams::kNoAes && !data.empty();
}

} // namespace

// Reading restarts at 0, because the old position could lie beyond the end of a shorter buffer.
void AltData::adoptData(DataBuffer bytes) {
    m_data = std::move(bytes);
    m_readPosition = 0;
    m_compressedSizeIsStale = true;
}

void AltData::appendData(ByteView bytes) {
    m_data.append(bytes);
    m_compressedSizeIsStale |= !bytes.empty();
}

bool AltData::setFromDeflated(ByteView deflated, LogBase& log) {
    if (deflated.empty())
        return true;
    // Inflating into a local buffer keeps the old bytes intact until the whole stream has proved
    // valid.
    DataBuffer plain;
    if (!PipelineHelp().inflateMemoryToBuffer(deflated, plain))
        return log.fail("Failed to inflate data");
    // The stream's own length is reported for now. `adoptData` still marks it stale, as the level
    // behind the stream is unknown and `deflateData` has to measure for itself.
    m_compressedSize = deflated.size();
    adoptData(std::move(plain));
    return true;
}

bool AltData::writeToFile(bool discardPaths, const char* path, LogBase& log, ProgressMonitor* monitor) const {
    const bool written =
        path && writeWhole(std::string(discardPaths ? platform::fileNameOf(path) : path), getData(), log);
    if (monitor)
        monitor->consumeProgress(getDataSize());
    return written;
}

// With 10 bytes and a target of 4, the calls copy 4, 4 and 2 bytes and return true, true and
// false, and the position goes 4, 8, 0. An empty target returns true while bytes are left and
// moves nothing, so a loop needs room for at least one byte.
bool AltData::readChunk(ByteSpan target) {
    const ByteView rest = getData().subspan(m_readPosition);
    std::copy_n(rest.begin(), std::min(target.size(), rest.size()), target.begin());
    const bool moreRemain = target.size() < rest.size();
    m_readPosition = moreRemain ? m_readPosition + target.size() : 0;
    return moreRemain;
}

void AltData::setMethodLevel(std::uint16_t method, int level) {
    // The comparison must precede the assignments, and `|=` keeps a mark that an earlier change of
    // the bytes has set.
    m_compressedSizeIsStale |= method != m_method || level != m_level;
    m_method = method;
    m_level = level;
}

std::uint64_t AltData::deflateData(std::uint16_t method, int level) {
    setMethodLevel(method, level);
    if (m_data.empty() || method == zipFormat::kStored)
        return getDataSize();
    if (m_compressedSizeIsStale) {
        CountingOutput nowhere;
        std::uint32_t crc = 0;
        std::uint64_t plainSize = 0;
        // The output only counts, so the compressed bytes are not kept. A failure leaves the flag
        // set, and the next call tries again.
        m_compressedSizeIsStale =
            !PipelineHelp().deflateMemoryToOutput(getData(), nowhere, crc, m_compressedSize, plainSize, level);
    }
    return m_compressedSize;
}

void AltData::getFileTime(FILETIME& out) {
    if (!m_modified)
        setDosTime(platform::Clock::toLocal(platform::Clock::now()));
    out = m_modified->toUtc();
}

void AltData::setDosTime(FILETIME local) {
    m_modified = platform::DosDateTime::fromLocal(platform::toSystemTime(local));
}

bool AltData::writeLocalEntry(const RecordWriter& writer, std::string name, std::uint16_t method, int level) {
    // Dropping the old result first means that after a failure no central record can describe an
    // earlier write.
    m_cache.reset();
    if (isToBeImploded(method, writer.crypt, getData()))
        return writer.log.fail("Cannot extract Imploded data. (3)");
    if (writer.crypt.encryptionMode == ZipCryptParams::kNoAes)
        setMethodLevel(method, level);
    else
        setMethodLevel(zipFormat::kDeflated, EntryDraft::kLevelUnderAes);
    if (!m_modified)
        m_modified = platform::DosDateTime::fromUtc(platform::Clock::now());

    const auto content = m_data.empty() ? EntryDraft::Content::Empty : EntryDraft::Content::Data;
    auto draft = EntryDraft::ofNewEntry(std::move(name), content, *m_modified, attribute::kNormal);
    draft.method = zipFormat::writableMethod(m_method);
    draft.level = m_level;
    draft.marksWholeDataMode = !m_data.empty();

    // The pipeline borrows `m_data`, which must not change until the run ends. An empty optional
    // tells the writer that the run failed.
    m_cache = writer.write(draft, [&](ZipPipeline& pipeline) {
        RecordWriter::Totals totals{.localSize = getDataSize(), .centralSize = getDataSize()};
        pipeline.borrowSourceData(getData());
        return pipeline.run(totals.crc, writer.log) ? std::optional(totals) : std::nullopt;
    });
    if (!m_cache)
        return false;
    m_compressedSize = m_cache->record.compressedSize;
    m_compressedSizeIsStale = false;
    return true;
}

bool AltData::writeCentralEntry(ZipOutput& out, std::string_view comment, LogBase& log) const {
    return m_cache ? m_cache->writeCentralRecord(out, comment, log) : log.fail("Failed to write AltData dir entry (2)");
}

bool AltData::appendLocalEntry(DataBuffer& out, std::string name, std::uint16_t method, int level,
                               const ZipCryptParams& crypt, int codePage, LogBase& log) {
    if (isToBeImploded(method, crypt, getData()))
        return log.fail("Cannot extract Imploded data. (2)");
    ZipOutput output(out, log);
    return writeLocalEntry({output, crypt, codePage, log}, std::move(name), method, level);
}

bool AltData::appendCentralEntry(DataBuffer& out, std::string_view comment, LogBase& log) const {
    ZipOutput output(out, log);
    // Without a local record this fails silently, while `writeCentralEntry` would log it.
    return m_cache && writeCentralEntry(output, comment, log);
}

bool AltData::appendCompressed(DataBuffer& out, const ZipCryptParams& crypt, LogBase& log) const {
    if (m_data.empty())
        return true;
    OutputDataBuffer output(&out);
    ZipPipeline pipeline;
    pipeline.copyFrom(crypt);
    pipeline.borrowSourceData(getData());
    // Every method but stored is deflated here.
    pipeline.setDeflate(m_method != zipFormat::kStored);
    pipeline.setCompressionLevel(m_level);
    pipeline.setOutput(&output);
    std::uint32_t crc = 0;
    return pipeline.run(crc, log);
}

} // namespace Zandrel
