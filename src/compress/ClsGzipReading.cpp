/*
 * Expands gzip data from a file or a buffer into a file or a buffer. The Uncompress calls wrap
 * their input in a CoderInput and meet in readGzip, which consumes the header and then decodes the
 * members from the same source, so the two steps cannot be swapped. Header fields replace the
 * object's properties, and without an output path they help decide which file is written. The
 * header's time travels back by reference, and uncompressToFile sets it once the output is
 * complete and closed.
 */
#include "compress/ClsGzip.h"
#include "compress/CoderInput.h"
#include "compress/GzipMembers.h"
#include "foundation/FileDataSink.h"
#include "foundation/FileSys.h"
#include "foundation/OutputFile.h"
#include "platform/Endian.h"
#include "platform/Paths.h"

#include <array>

namespace Zandrel {
namespace {

constexpr const char* kNameOfLastResort = "ungzip.dat";

} // namespace

bool ClsGzip::UncompressFile(const XString& inPath, const XString& outPath) {
    const auto context = LogContext::forOperation(m_log, "UncompressFile");
    // Kept for chooseOutputPath, which derives the output name from it when the header carries
    // none.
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
        // Runs only once codeTo has created the file, so a path that cannot be opened does not
        // replace the property.
        m_outputPath = outPath;
        return readGzip(input, &out, modTime);
    };
    // With a path, codeTo creates the file before the header is read; without one, readGzip must
    // read the header first to learn the name. The second way bypasses codeTo, so isOpen is tested
    // here for both.
    const bool done =
        input.isOpen() && (outPath.empty() ? readGzip(input, nullptr, modTime) : input.codeTo(outPath, toGivenPath));
    // A time of 0 means that there is none to set. Both ways have closed the file by now, so no
    // later write through it disturbs the time.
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
        return decodeMembers(input.source(), *out);

    chooseOutputPath();
    const auto file = input.createOutput(m_outputPath);
    if (!file)
        return m_log.fail("Failed to open output file.");
    return decodeMembers(input.source(), *file) && file->close();
}

/// The properties are replaced only by a header that was read whole.
bool ClsGzip::readHeader(DataSource& source, std::uint32_t& modTime) {
    GzipHeader header;
    if (!readGzipHeader(source, header, m_log))
        return false;
    modTime = header.modTime;
    m_extraData = std::move(header.extraData);
    m_filename = std::move(header.name);
    m_comment = std::move(header.comment);
    return true;
}

void ClsGzip::chooseOutputPath() {
    const std::string_view gzipPath = m_gzipPath.utf8View();
    if (!m_filename.empty()) {
        m_outputPath.setFromUtf8(platform::fileNameOf(m_filename.utf8View()));
    } else if (gzipPath.ends_with(".gz") || gzipPath.ends_with(".GZ")) {
        // The suffix is certain here, so rfind finds its dot: "logs.tar.gz" becomes "logs.tar". A
        // mixed case such as ".Gz" does not match and gets the name of last resort.
        m_outputPath.setFromUtf8(gzipPath.substr(0, gzipPath.rfind('.')));
    } else {
        m_filename.setFromUtf8(kNameOfLastResort);
        m_outputPath = m_filename;
    }
}

bool ClsGzip::decodeMembers(DataSource& source, Output& out) {
    FileDataSink sink(out);
    const GzipMembers::Result result = GzipMembers(source, m_log).decode(sink);
    if (result == GzipMembers::Result::Undecodable)
        m_log.logError("Failed to inflate to output");
    return result == GzipMembers::Result::Decoded;
}

/// The data matter more than their time, so a failure is only logged.
void ClsGzip::setOutputTime(std::uint32_t modTime) {
    const FILETIME time = FILETIME::fromUnixTime(modTime);
    // Opened anew by its path, as the writer has been closed.
    platform::File file = FileSys::createFileW2(m_outputPath, m_log);
    if (file && !file.setTimes(time, time))
        m_log.logError("Failed to set file time");
}

} // namespace Zandrel
