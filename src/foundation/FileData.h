#pragma once

#include "base/DataBuffer.h"

#include <memory>

namespace Zandrel {

class LogBase;

/// A whole file in memory. Four zero bytes follow it, so that text of any encoding is terminated.
class FileData {
public:
    FileData() : FileData(DataBuffer()) {}
    explicit FileData(DataBuffer content);

    /// Null when the file cannot be read whole, or is larger than `FileSys::kMaxFileSize`.
    static std::unique_ptr<FileData> loadFile(const char* utf8Name, LogBase& log);

    /// Fills `buffer` with as much of the file as fits and gives the count; 0 on failure.
    [[nodiscard]] static std::size_t readFileStart(const char* utf8Name, ByteSpan buffer, LogBase& log);

    const std::uint8_t* getData() const { return m_terminated.getData(); }
    std::size_t getSize() const { return m_terminated.getSize() - kTerminatorSize; }
    ByteView view() const { return {getData(), getSize()}; }

private:
    static constexpr std::size_t kTerminatorSize = 4;

    DataBuffer m_terminated;
};

} // namespace Zandrel
