#pragma once

#include "compress/pipeline/ZipCryptParams.h"
#include "platform/Bytes.h"

#include <cstdint>

namespace Zandrel {

class DataBuffer;
class DataSource;
class Output;
class ProgressMonitor;
class PwdProtect;

namespace platform {
class File;
}

/// Runs one whole transfer in a call, in constant memory and without logging.
///
/// A file is read from its position and left open, a buffer is appended to, and paths are UTF-8. `crc` is that of the
/// input. A closed file, or a path that is null or cannot be opened, gives false with the results untouched; a failed
/// read or write, or an abort, gives false with the results 0. What had been written stays.
class PipelineHelp : public ZipCryptParams {
public:
    /// Borrowed, and may be null. It hears of the bytes read, or when inflating of the bytes written.
    void setProgressMonitor(ProgressMonitor* monitor) { m_monitor = monitor; }

    // Deflating. These apply the traditional cipher if the parameters ask for it, and then count its header.

    [[nodiscard]] bool deflateSourceToOutput(DataSource& source, Output& out, std::uint32_t& crc,
                                             std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const;
    [[nodiscard]] bool deflateHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                             std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const;
    [[nodiscard]] bool deflateMemoryToOutput(ByteView data, Output& out, std::uint32_t& crc, std::uint64_t& compressed,
                                             std::uint64_t& uncompressed, int level) const;
    [[nodiscard]] bool deflateFileToOutput(const char* path, Output& out, std::uint32_t& crc, std::uint64_t& compressed,
                                           std::uint64_t& uncompressed, int level) const;
    [[nodiscard]] bool deflateHandleToBuffer(platform::File& file, DataBuffer& out, std::uint32_t& crc,
                                             std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const;
    [[nodiscard]] bool deflateMemoryToBuffer(ByteView data, DataBuffer& out, std::uint32_t& crc,
                                             std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const;

    /// Refuses an output that is the input.
    [[nodiscard]] bool deflateFileToFile(const char* inPath, const char* outPath, std::uint32_t& crc,
                                         std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const;

    // Copying, which never encrypts.

    [[nodiscard]] bool copySourceToOutput(DataSource& source, Output& out, std::uint32_t& crc,
                                          std::uint64_t& written) const;
    [[nodiscard]] bool copyHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                          std::uint64_t& written) const;
    [[nodiscard]] bool copyMemoryToOutput(ByteView data, Output& out, std::uint32_t& crc) const;
    [[nodiscard]] bool copyHandleToBuffer(platform::File& file, DataBuffer& out, std::uint32_t& crc,
                                          std::uint64_t& written) const;
    [[nodiscard]] bool copyMemoryToBuffer(ByteView data, DataBuffer& out, std::uint32_t& crc) const;

    // The CRC alone. These report no progress.

    [[nodiscard]] bool crcOfSource(DataSource& source, std::uint32_t& crc) const;
    [[nodiscard]] bool crcOfHandle(platform::File& file, std::uint32_t& crc) const;
    [[nodiscard]] bool crcOfMemory(ByteView data, std::uint32_t& crc) const;

    /// The CRC that deflating would give, which is the same at every level.
    [[nodiscard]] bool deflateCrcOfHandle(platform::File& file, std::uint32_t& crc, int /*level*/) const {
        return crcOfHandle(file, crc);
    }
    [[nodiscard]] bool deflateCrcOfMemory(ByteView data, std::uint32_t& crc, int /*level*/) const {
        return crcOfMemory(data, crc);
    }

    // Inflating, which cannot be aborted. Damaged or incomplete data give false.

    [[nodiscard]] bool inflateSourceToOutput(DataSource& source, Output& out) const;
    [[nodiscard]] bool inflateMemoryToOutput(ByteView data, Output& out) const;
    [[nodiscard]] bool inflateFileToOutput(const char* path, Output& out) const;
    [[nodiscard]] bool inflateMemoryToBuffer(ByteView data, DataBuffer& out) const;
    [[nodiscard]] bool inflateFileToBuffer(const char* path, DataBuffer& out) const;

    /// Refuses an output that is the input.
    [[nodiscard]] bool inflateFileToFile(const char* inPath, const char* outPath) const;

    // Into a new temporary file, whose name is appended to `tempPath` and which the caller removes.
    // A failure leaves no file.

    [[nodiscard]] bool inflateMemoryToTempFile(ByteView data, StringBuffer& tempPath) const;

    /// Undoes the whole-data encryption of this mode.
    [[nodiscard]] static bool decryptFileToTempFile(const char* inPath, std::uint32_t mode, std::uint32_t keyBits,
                                                    const char* filePassword, StringBuffer& tempPath);

    // Undoing the traditional cipher. The input is what follows the header, which `cipher` has checked.

    /// Reports no progress.
    [[nodiscard]] bool decodeSourceToOutput(DataSource& source, Output& out, PwdProtect& cipher) const;
    [[nodiscard]] bool decodeHandleToOutput(platform::File& file, Output& out, PwdProtect& cipher) const;
    [[nodiscard]] bool decodeMemoryToOutput(ByteView data, Output& out, PwdProtect& cipher) const;

    /// Fails when `target` is shorter than `data`.
    [[nodiscard]] bool decodeMemoryToMemory(ByteView data, ByteSpan target, PwdProtect& cipher) const;

    // Copying, with the traditional cipher if `params`, rather than this object's, ask for it.

    [[nodiscard]] bool encryptSourceToOutput(DataSource& source, Output& out, std::uint32_t& crc,
                                             std::uint64_t& written, std::uint64_t& read,
                                             const ZipCryptParams& params) const;
    [[nodiscard]] bool encryptHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                             const ZipCryptParams& params) const;

    /// Fails when `target` has no room for the header and the data.
    [[nodiscard]] bool encryptMemoryToMemory(ByteView data, ByteSpan target, std::uint32_t& crc,
                                             const ZipCryptParams& params) const;

private:
    ProgressMonitor* m_monitor = nullptr;
};

} // namespace Zandrel
