#pragma once

#include "base/MemoryDataSource.h"
#include "foundation/FileDataSource.h"

#include <functional>

namespace Zandrel {

class DataBuffer;
class Output;
class OutputFile;
class XString;

/// The file or buffer that one compression or expansion reads. It makes the output too, so as never to be destroyed
/// by it. The buffer and the log are borrowed.
class CoderInput {
public:
    using Coder = std::function<bool(DataSource&, Output&)>;

    CoderInput(const XString& path, LogBase& log);
    CoderInput(const DataBuffer& data, LogBase& log);

    bool isOpen() const { return m_buffer || m_file.isOpen(); }
    DataSource& source();

    /// Runs `coder` into a new file. False, before any file is touched, unless the input is open.
    [[nodiscard]] bool codeTo(const XString& path, const Coder& coder);

    /// Appends to `out`, which may be the input.
    [[nodiscard]] bool codeTo(DataBuffer& out, const Coder& coder);

    /// Null when the file cannot be created or is the input.
    std::unique_ptr<OutputFile> createOutput(const XString& path) const;

private:
    LogBase& m_log;
    platform::File m_file;
    FileDataSource m_fileSource;
    const DataBuffer* m_buffer = nullptr;
    MemoryDataSource m_bufferSource;
};

} // namespace Zandrel
