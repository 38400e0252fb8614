#pragma once

#include "base/DataBuffer.h"
#include "base/MemoryDataSource.h"
#include "foundation/FileDataSource.h"
#include "platform/TemporaryFile.h"

#include <optional>
#include <string>

namespace Zandrel {

/// Where the bytes of a `ZipPipeline` lie at the moment. Each setter replaces what was there, and so removes a
/// temporary file that is no longer needed.
class TransferSource {
public:
    enum class Kind { None, Memory, File, Stream };

    void clear() { become(Kind::None); }
    void borrowBytes(ByteView bytes);
    void takeBytes(DataBuffer bytes);
    void setFile(std::string path);
    void takeFile(platform::TemporaryFile file);

    /// Borrows the stream, which can be read only once.
    void setStream(DataSource& stream);

    Kind kind() const { return m_kind; }
    bool isCallersFile() const { return m_kind == Kind::File && !m_temporary; }

    /// False for a caller's file, which is not looked at before it is opened.
    bool isKnownEmpty() const;

    /// Each is empty for the other kinds.
    ByteView bytes() const { return m_bytes; }
    const char* path() const { return m_path.c_str(); }

    /// A reader at the start of the bytes, or the stream where it stands; valid until the next change.
    /// Null when there is no source, or the file cannot be opened or rewound.
    DataSource* open(LogBase& log);

private:
    void become(Kind kind);
    DataSource* openFile(LogBase& log);

    Kind m_kind = Kind::None;

    ByteView m_bytes;
    DataBuffer m_ownBytes;
    MemoryDataSource m_memoryReader;

    std::string m_path;
    std::optional<platform::TemporaryFile> m_temporary;
    platform::File m_file;
    FileDataSource m_fileReader;

    DataSource* m_stream = nullptr;
};

} // namespace Zandrel
