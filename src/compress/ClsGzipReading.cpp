#include "compress/ClsGzip.h"
#include "compress/CoderInput.h"
#include "compress/GzipFormat.h"
#include "compress/pipeline/ZipPipeline.h"
#include "foundation/FileSys.h"
#include "foundation/OutputFile.h"
#include "platform/Endian.h"
#include "platform/Paths.h"

#include <array>

namespace Zandrel {
namespace {

constexpr const char* kNameOfLastResort = "ungzip.dat";

std::optional<std::uint16_t> readUint16(DataSource& source) {
    std::array<std::uint8_t, sizeof(std::uint16_t)> bytes{};
    return source.readExactly(bytes) ? std::optional(loadLittle<std::uint16_t>(bytes.data())) : std::nullopt;
}

/// Byte by byte, since a source cannot take back what was read beyond the terminator.
bool readTerminated(DataSource& source, XString& out) {
    std::string text;
    std::array<std::uint8_t, 1> byte{};
    bool terminated = false;
    while (!terminated && source.readExactly(byte)) {
        text += asText(byte);
        terminated = byte[0] == 0;
    }
    out.setFromAnsi(text.c_str());
    return terminated;
}

} // namespace

bool ClsGzip::UncompressFile(const XString& inPath, const XString& outPath) {
    const auto context = LogContext::forOperation(m_log, "UncompressFile");
    m_gzipPath = inPath;
    CoderInput input(inPath, m_log);
    return uncompressToFile(input, outPath);
}

bool ClsGzip::UncompressMemToFile(const DataBuffer& in, const XString& outPath) {
    const auto context = LogContext::forOperation(m_log, "UncompressMemToFile");
    CoderInput input(in, m_log);
    return uncompressToFile(input, outPath);
}

bool ClsGzip::UncompressFileToMem(const XString& inPath, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "UncompressFileToMem");
    CoderInput input(inPath, m_log);
    return uncompressToMemory(input, out);
}

bool ClsGzip::UncompressMemory(const DataBuffer& in, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "UncompressMemory");
    CoderInput input(in, m_log);
    return uncompressToMemory(input, out);
}

bool ClsGzip::ReadFile(const char* utf8Path, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "ReadFile");
    return out.loadFileUtf8(utf8Path, m_log) || m_log.fail("Failed to read file");
}

bool ClsGzip::uncompressToFile(CoderInput& input, const XString& outPath) {
    std::uint32_t modTime = 0;
    const auto toGivenPath = [&](DataSource& /*source*/, Output& out) {
        m_outputPath = outPath;
        return readGzip(input, &out, modTime);
    };
    const bool done =
        input.isOpen() && (outPath.empty() ? readGzip(input, nullptr, modTime) : input.codeTo(outPath, toGivenPath));
    if (done && modTime != 0)
        setOutputTime(modTime);
    return done;
}

bool ClsGzip::uncompressToMemory(CoderInput& input, DataBuffer& out) {
    std::uint32_t modTime = 0;
    return input.codeTo(out, [&](DataSource& /*source*/, Output& output) { return readGzip(input, &output, modTime); });
}

/// Without `out`, the header decides which file is written.
bool ClsGzip::readGzip(CoderInput& input, Output* out, std::uint32_t& modTime) {
    if (!readHeader(input.source(), modTime))
        return false;
    if (out)
        return inflateToOutput(input.source(), *out);

    chooseOutputPath();
    const auto file = input.createOutput(m_outputPath);
    if (!file)
        return m_log.fail("Failed to open output file.");
    return inflateToOutput(input.source(), *file) && file->close();
}

bool ClsGzip::readHeader(DataSource& source, std::uint32_t& modTime) {
    std::array<std::uint8_t, gzip::kHeaderSize> header{};
    if (!source.readExactly(header))
        return m_log.fail("Failed to get gzip signature");
    if (!gzip::checkSignature(header, m_log))
        return false;

    m_extraData.clear();
    m_filename.clear();
    m_comment.clear();
    modTime = loadLittle<std::uint32_t>(&header[gzip::kTimeOffset]);

    const std::uint8_t flags = header[gzip::kFlagsOffset];
    if ((flags & gzip::kHasExtra) && !readExtraData(source))
        return false;
    if ((flags & gzip::kHasName) && !readTerminated(source, m_filename))
        return m_log.fail("Failed to get filename");
    if ((flags & gzip::kHasComment) && !readTerminated(source, m_comment))
        return m_log.fail("Failed to get comment");
    return !(flags & gzip::kHasHeaderCrc) || readUint16(source) || m_log.fail("Failed to get CRC");
}

bool ClsGzip::readExtraData(DataSource& source) {
    const std::optional<std::uint16_t> length = readUint16(source);
    if (!length)
        return m_log.fail("Failed to get extra length");
    m_extraData.appendWith(*length, [&](ByteSpan room) { return source.fill(room); });
    return m_extraData.getSize() == *length || m_log.fail("Failed to get extra data");
}

void ClsGzip::chooseOutputPath() {
    const std::string_view gzipPath = m_gzipPath.utf8View();
    if (!m_filename.empty()) {
        m_outputPath.setFromUtf8(platform::fileNameOf(m_filename.utf8View()));
    } else if (gzipPath.ends_with(".gz") || gzipPath.ends_with(".GZ")) {
        m_outputPath.setFromUtf8(gzipPath.substr(0, gzipPath.rfind('.')));
    } else {
        m_filename.setFromUtf8(kNameOfLastResort);
        m_outputPath = m_filename;
    }
}

bool ClsGzip::inflateToOutput(DataSource& source, Output& out) {
    ZipPipeline pipeline;
    pipeline.setSource(&source);
    pipeline.setOutput(&out);
    pipeline.setInflate(true);

    // The inflater takes no bytes for an empty stream, but a member that ends with its header has been cut off.
    const std::uint64_t headerEnd = source.getNumBytesRead();
    std::uint32_t crc = 0;
    return (pipeline.run(crc, m_log) && source.getNumBytesRead() > headerEnd) ||
           m_log.fail("Failed to inflate to output");
}

/// The data matter more than their time, so a failure is only logged.
void ClsGzip::setOutputTime(std::uint32_t modTime) {
    const FILETIME time = FILETIME::fromUnixTime(modTime);
    platform::File file = FileSys::createFileW2(m_outputPath, m_log);
    if (file && !file.setTimes(time, time))
        m_log.logError("Failed to set file time");
}

} // namespace Zandrel
