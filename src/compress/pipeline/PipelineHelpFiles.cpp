// The transfers of `PipelineHelp` whose ends are named files.

#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "compress/pipeline/PipelineHelp.h"
#include "crypto/EasyCrypt.h"
#include "foundation/FileDataSource.h"
#include "foundation/OutputFile.h"
#include "platform/Paths.h"
#include "platform/TemporaryFile.h"

namespace Zandrel {
namespace {

using platform::File;

// The result is tested by the callers, since a failed open gives a `File` that converts to false.
File openToRead(const char* path) {
    return File::open(viewOf(path), File::Mode::Read);
}

/// Calls `convert` with a source over one file and an output into the other.
template <class Converter>
bool convertFile(const char* inPath, const char* outPath, Converter convert) {
    File input = openToRead(inPath);
    // Has to come before `createForWrite`: when both paths name the same file, creating the output
    // could destroy the input before it is read.
    if (!input || !outPath || input.isAt(outPath))
        return false;
    LogNull noLog;
    FileDataSource source(input);
    const auto out = OutputFile::createForWrite(outPath, noLog);
    // `close` runs only after a successful conversion, and its result counts, so a write that
    // fails as late as the closing still fails the transfer.
    return out && convert(source, *out) && out->close();
}

/// Calls `fill` with a new temporary file, which is kept only if that succeeds.
template <class Filler>
bool fillTempFile(std::string_view prefix, StringBuffer& tempPath, Filler fill) {
    auto temporary = platform::TemporaryFile::create(platform::temporaryDirectory(), prefix);
    // An early return drops `temporary` without `keep`, so a failed fill leaves neither a file nor
    // a change to `tempPath`.
    if (!temporary || !fill(*temporary))
        return false;
    // From here on the caller has to delete the file. The path is appended, so a buffer that is
    // not empty keeps its old text in front.
    tempPath.append(temporary->keep());
    return true;
}

} // namespace

bool PipelineHelp::deflateFileToOutput(const char* path, Output& out, std::uint32_t& crc, std::uint64_t& compressed,
                                       std::uint64_t& uncompressed, int level) const {
    File file = openToRead(path);
    return deflateHandleToOutput(file, out, crc, compressed, uncompressed, level);
}

bool PipelineHelp::deflateFileToFile(const char* inPath, const char* outPath, std::uint32_t& crc,
                                     std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const {
    // Capturing by reference is sound because `convertFile` calls the lambda before it returns. If
    // a file cannot be opened, the lambda never runs and the three results stay untouched.
    return convertFile(inPath, outPath, [&](DataSource& source, Output& out) {
        return deflateSourceToOutput(source, out, crc, compressed, uncompressed, level);
    });
}

bool PipelineHelp::inflateFileToOutput(const char* path, Output& out) const {
    File file = openToRead(path);
    FileDataSource source(file);
    // `source` is built even over a file that did not open; testing `file` first keeps it from
    // being read.
    return file && inflateSourceToOutput(source, out);
}

bool PipelineHelp::inflateFileToBuffer(const char* path, DataBuffer& out) const {
    OutputDataBuffer output(&out);
    return inflateFileToOutput(path, output);
}

bool PipelineHelp::inflateFileToFile(const char* inPath, const char* outPath) const {
    return convertFile(inPath, outPath,
                       [&](DataSource& source, Output& out) { return inflateSourceToOutput(source, out); });
}

bool PipelineHelp::inflateMemoryToTempFile(ByteView data, StringBuffer& tempPath) const {
    return fillTempFile("znzInflate.dat", tempPath, [&](platform::TemporaryFile& temporary) {
        // The handle moves into `out`, while `temporary` still stands for the file and its path.
        // Closing `out` inside the lambda makes sure that the data are written before `keep` hands
        // the path on.
        OutputFile out(std::move(temporary.file()));
        return inflateMemoryToOutput(data, out) && out.close();
    });
}

bool PipelineHelp::decryptFileToTempFile(const char* inPath, std::uint32_t mode, std::uint32_t keyBits,
                                         const char* filePassword, StringBuffer& tempPath) {
    if (!inPath || !filePassword)
        return false;
    return fillTempFile("znzDecrypt.dat", tempPath, [&](const platform::TemporaryFile& temporary) {
        LogNull noLog;
        // This writes by path rather than through the open handle. `mode` is cast unchecked, so it
        // must be an algorithm number of `EasyCrypt`, which for `ZipCryptParams` means 1 to 3.
        return EasyCrypt::decryptFile(static_cast<EasyCrypt::Algorithm>(mode), static_cast<int>(keyBits), filePassword,
                                      inPath, temporary.path().c_str(), noLog);
    });
}

} // namespace Zandrel
