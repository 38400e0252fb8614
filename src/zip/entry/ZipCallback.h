#pragma once

#include "base/ProgressEvent.h"

#include <cstdint>

namespace Zandrel {

/// The hooks through which a caller follows and steers the operations of an archive. They run on the operation's
/// thread. Names are UTF-8. `abort` and `exclude` arrive false. Directories reach no hook that names an item.
class ZipCallback : public ProgressEvent {
public:
    /// Decides which of the two hooks hears of the percentages.
    void setWriting(bool writing) { m_writing = writing; }

    void percentDone(std::uint32_t percent, bool& abort) override {
        if (m_writing)
            WriteZipPercentDone(percent, abort);
        else
            UnzipPercentDone(percent, abort);
    }
    void abortCheck(bool& abort) override { ZipAbortCheck(abort); }

    virtual void ZipAbortCheck(bool& /*abort*/) {}
    virtual void WriteZipPercentDone(std::uint32_t /*percent*/, bool& /*abort*/) {}
    virtual void UnzipPercentDone(std::uint32_t /*percent*/, bool& /*abort*/) {}

    virtual void ToBeAdded(const char* /*path*/, std::uint64_t /*size*/, bool& /*exclude*/) {}
    virtual void FileAdded(const char* /*path*/, std::uint64_t /*size*/, bool& /*abort*/) {}

    /// `FileZipped` follows a failed write too, one that an abort cut short included; its compressed size is then 0.
    virtual void ToBeZipped(const char* /*name*/, std::uint64_t /*uncompressedSize*/, bool& /*exclude*/) {}
    virtual void FileZipped(const char* /*name*/, std::uint64_t /*uncompressedSize*/, std::uint64_t /*compressedSize*/,
                            bool& /*abort*/) {}

    /// Here the compressed size comes first. `FileUnzipped` follows only a success.
    virtual void ToBeUnzipped(const char* /*name*/, std::uint64_t /*compressedSize*/,
                              std::uint64_t /*uncompressedSize*/, bool& /*exclude*/) {}
    virtual void FileUnzipped(const char* /*name*/, std::uint64_t /*compressedSize*/,
                              std::uint64_t /*uncompressedSize*/, bool& /*abort*/) {}

    /// An end follows its beginning whatever the result.
    virtual void AddFilesBegin() {}
    virtual void AddFilesEnd() {}
    virtual void WriteZipBegin() {}
    virtual void WriteZipEnd() {}
    virtual void UnzipBegin() {}
    virtual void UnzipEnd() {}

private:
    bool m_writing = false;
};

} // namespace Zandrel
