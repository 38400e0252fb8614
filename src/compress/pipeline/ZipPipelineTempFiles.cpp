// The steps of a `ZipPipeline` that replace its source by a temporary file.

#include "base/LogBase.h"
#include "compress/pipeline/ZipPipeline.h"
#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "platform/Paths.h"

namespace Zandrel {
namespace {

constexpr std::string_view kTempPrefix = "znZ.dat";

} // namespace

/// A name is made unique by creating its file.
std::optional<platform::TemporaryFile> ZipPipeline::makeTempName(const char* failure, const char* nameTag,
                                                                 LogBase& log) const {
    const std::string directory = m_tempDir.empty() ? platform::temporaryDirectory() : m_tempDir;
    auto file = platform::TemporaryFile::create(directory, kTempPrefix);
    if (!file) {
        failWithSystemError(log);
        log.logError(failure);
        log.logData(nameTag, platform::joinPath(directory, kTempPrefix).c_str());
    }
    return file;
}

bool ZipPipeline::replaceSource(std::optional<platform::TemporaryFile> file, const Writer& write) {
    if (!file)
        return false;
    OutputFile out(std::move(file->file()));
    if (!write(out) || !out.close())
        return false;
    m_source.takeFile(std::move(*file));
    return true;
}

bool ZipPipeline::inflateSourceToTemp(LogBase& log) {
    return replaceSource(makeTempName("Failed to create temporary output file", "filename", log),
                         [&](Output& out) { return inflateWith({}, out, log); });
}

/// No bytes stay no bytes.
bool ZipPipeline::deflateSourceToTemp(LogBase& log) {
    if (m_source.isKnownEmpty()) {
        m_source.borrowBytes({});
    } else if (!replaceSource(makeTempName("Failed to open temp file (2)", "tempFilename", log),
                              [&](Output& out) { return deflateToOutput(out, kCannotOpenForAes, log); })) {
        return false;
    }
    m_plainCrc = m_totals.crc;
    return true;
}

bool ZipPipeline::rewriteSource(LogBase& log, const Writer& write) {
    return replaceSource(makeTempName("Failed to open temp file (1)", "tempFilename", log), write);
}

bool ZipPipeline::makeSourceRereadable(LogBase& log) {
    return m_source.kind() != TransferSource::Kind::Stream || rewriteSource(log, [&](Output& out) {
               std::uint32_t crc = 0;
               std::uint64_t size = 0;
               return PipelineHelp().copySourceToOutput(*m_source.open(log), out, crc, size);
           });
}

} // namespace Zandrel
