#pragma once

#include "platform/Bytes.h"

#include <memory>

namespace Zandrel::platform {

class File;

/// The bytes of a whole file, which the system reads as they are touched. They outlast the file's handle, and its
/// replacement by a rename. Nobody may shorten the file meanwhile.
class MappedFile {
public:
    /// Null on failure, whose reason is the thread's last error. An empty file cannot be mapped.
    static std::unique_ptr<MappedFile> map(const File& file);

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    ByteView bytes() const { return m_bytes; }

private:
    MappedFile() = default;

    ByteView m_bytes;
};

} // namespace Zandrel::platform
