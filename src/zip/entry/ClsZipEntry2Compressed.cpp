// The data of an entry in the form that an archive holds them.

#include "base/OutputDataBuffer.h"
#include "charset/ContentCoding.h"
#include "compress/pipeline/ZipPipeline.h"
#include "crypto/cipher/WinZipAes.h"
#include "foundation/FileInfo.h"
#include "foundation/FileSys.h"
#include "foundation/MemoryDataPool.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/StoredEntry.h"
#include "zip/entry/ZipEntryOwner.h"

namespace Zandrel {
namespace {

/// Both forms of text log under one name.
bool copyForText(const ClsZipEntry2& entry, DataBuffer& bytes, LogBase& log) {
    const LogContext context(log, "CopyToBase64");
    return entry.CopyCompressed(bytes, log);
}

// The pipeline runs only if the stored bytes could be connected. The CRC is there because `run`
// needs a place for it, and is then dropped.
bool copyVerbatim(StoredEntry& stored, Output& out, LogBase& log) {
    ZipPipeline pipeline;
    pipeline.setOutput(&out);
    std::uint32_t crc = 0;
    return stored.connectVerbatim(pipeline) && pipeline.run(crc, log);
}

} // namespace

bool ClsZipEntry2::Copy(DataBuffer& out) const {
    const LogContext context(ownLog(), "Copy");
    return CopyCompressed(out, ownLog());
}

bool ClsZipEntry2::CopyToBase64(StringBuffer& out) const {
    // Cleared before anything can fail, and filled only after the copy has succeeded, so a failure
    // leaves the text empty.
    out.clear();
    DataBuffer bytes;
    if (!copyForText(*this, bytes, ownLog()))
        return false;
    ContentCoding::encodeBase64NoCrlf(bytes.view(), out);
    return true;
}

bool ClsZipEntry2::CopyToHex(StringBuffer& out) const {
    out.clear();
    DataBuffer bytes;
    if (!copyForText(*this, bytes, ownLog()))
        return false;
    bytes.toHexString(out);
    return true;
}

// The output writes straight into `out`, so the content counts only when the result is true. Size
// and CRC are required by the helpers and dropped here.
bool ClsZipEntry2::CopyCompressed(DataBuffer& out, LogBase& log) const {
    out.clear();
    OutputDataBuffer output(&out);
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    switch (GetEntryType()) {
    case Kind::Mapped: {
        // The pool is declared before the stored entry and so is destroyed after it.
        MemoryDataPool pool;
        auto stored = openStored(pool, "Failed to access Zip contents for copying compressed", log);
        return stored && copyVerbatim(*stored, output, log);
    }
    case Kind::File: {
        // The flag is not passed on: for a directory the caller sees success and an empty `out`.
        bool isDirectory = false;
        return CompressFileForWrite(filePath().fullPath.c_str(), output, log, size, crc, isDirectory);
    }
    case Kind::Data: return CompressDataForWrite(altData().getData(), output, log, size, crc);
    default: return log.fail("Data object missing for compressing data.");
    }
}

bool ClsZipEntry2::CompressFileForWrite(const char* path, Output& out, LogBase& log, std::uint64_t& compressedSize,
                                        std::uint32_t& crc, bool& isDirectory) const {
    // Set before the first return, so that the results are defined on every path.
    compressedSize = 0;
    crc = 0;
    isDirectory = false;
    FileInfo info;
    if (!info.loadFileInfoUtf8(path, log)) {
        log.logError("Failed to get file information for compressing file.");
        log.logData("filename", path);
        return false;
    }
    // `getCryptParams` does nothing without an owner, so going on would compress the data without
    // the owner's encryption settings.
    if (!m_owner)
        return log.fail("No zip back pointer for compressing file.");
    isDirectory = info.isDirectory;
    // A directory is a success with nothing written, which only `isDirectory` tells apart from a
    // file.
    if (isDirectory)
        return true;
    // The opened file serves only for this test and is dropped at once; the pipeline gets the path
    // instead. A file that cannot be opened thus fails with its own message before any output.
    if (!FileSys::openForRead(XString::fromUtf8(path), log))
        return log.fail("Open failure #2");

    ZipPipeline pipeline;
    pipeline.setSourceFile(path);
    return compressForWrite(pipeline, out, log, compressedSize, crc);
}

bool ClsZipEntry2::CompressDataForWrite(ByteView data, Output& out, LogBase& log, std::uint64_t& compressedSize,
                                        std::uint32_t& crc) const {
    compressedSize = 0;
    crc = 0;
    if (!m_owner)
        return log.fail("No zip back pointer for compressing data.");
    ZipPipeline pipeline;
    // The bytes are only borrowed. `compressForWrite` runs the pipeline to its end before it
    // returns, so `data` has to stay valid just for this call.
    pipeline.borrowSourceData(data);
    return compressForWrite(pipeline, out, log, compressedSize, crc);
}

bool ClsZipEntry2::DecryptAesToMemory(MemoryData& archive, DataBuffer& out, bool& badPassword, bool& authFailed,
                                      LogBase& log) const {
    out.clear();
    OutputDataBuffer output(&out);
    return DecryptAesToOutput(archive, output, badPassword, authFailed, log);
}

bool ClsZipEntry2::DecryptAesToOutput(MemoryData& archive, Output& out, bool& badPassword, bool& authFailed,
                                      LogBase& log) const {
    // Reset first, so that the flags speak of this call alone, even when the entry is not mapped.
    badPassword = authFailed = false;
    const ZipWalkEntry* record = getRecord();
    if (!record)
        return log.fail("Not a mapped Zip entry!");
    // The offset is used without comparing source serials as `openStored` does, so `archive` has
    // to be the one that the record describes.
    MemDataObjSource source(archive, record->dataOffset, record->getCompressedSize());
    // The owner needs no test, because `clear` drops it together with the record: where there is a
    // record, there is an owner.
    return WinZipAes::decryptSource(source, m_owner->sourcePassword(),
                                    ZipCryptParams::winZipKeyMode(record->keyLength()), out, log, badPassword,
                                    authFailed);
}

bool ClsZipEntry2::compressForWrite(ZipPipeline& pipeline, Output& out, LogBase& log, std::uint64_t& compressedSize,
                                    std::uint32_t& crc) const {
    // Has to come first, as the next line reads the encryption mode that it sets.
    getCryptParams(pipeline);
    // Method 0 passes the data through unchanged in size only without AES; with AES the same entry
    // is deflated, at the entry's own level.
    pipeline.setDeflate(m_method != zipFormat::kStored || pipeline.encryptionMode != ZipCryptParams::kNoAes);
    pipeline.setCompressionLevel(m_level);
    pipeline.setOutput(&out);
    const bool done = pipeline.run(crc, log);
    // Known only after the run, and handed out even when the run has failed, so callers go by the
    // result.
    compressedSize = pipeline.getCompressedSize();
    return done;
}

} // namespace Zandrel
