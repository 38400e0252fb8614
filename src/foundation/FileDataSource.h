#pragma once

#include "base/DataSource.h"
#include "platform/File.h"

#include <memory>
#include <optional>

namespace Zandrel {

class LogBase;

/// A source that reads a file from its current position. At the end, and when a read fails, it lets go of the file:
/// its own is closed, a borrowed one is left open.
class FileDataSource final : public DataSource {
public:
    FileDataSource() = default;
    explicit FileDataSource(platform::File& file) { setHandle(file); }

    /// A source that owns its file; null when that cannot be opened.
    static std::unique_ptr<FileDataSource> openUtf8(const char* name, LogBase& log);

    /// Borrows the file.
    void setHandle(platform::File& file);
    void takeHandle(platform::File file);

    /// Nothing once the source has ended.
    std::optional<std::uint64_t> getFileSize() const;

    /// Whether the file being read is the one at `path`. Ask before creating an output there.
    bool isAt(std::string_view path) const { return m_file && m_file->isAt(path); }

    /// At the end true, with `got` 0. False for an empty buffer, and from a failed read on.
    [[nodiscard]] bool readSource(ByteSpan buffer, std::size_t& got) override;

    bool endOfStream() const override { return !m_file || !m_file->isOpen(); }

    /// A failed search leaves nothing to be read.
    [[nodiscard]] bool skipToMarker(std::uint32_t marker, std::uint64_t& skipped) override;

private:
    void release();
    bool failRead();

    platform::File m_ownFile;
    platform::File* m_file = nullptr;
};

} // namespace Zandrel
