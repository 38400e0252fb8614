#pragma once

#include "base/DataBuffer.h"
#include "base/Output.h"
#include "platform/File.h"

namespace Zandrel {

/// Where an archive is written: the end of a borrowed file or buffer. `tell` gives the offset that records state.
///
/// Bytes for a file are gathered first, so that a small entry and the correction of its header cost no system call.
/// The first failed write, or the first byte beyond what the format can address, is logged and spoils the output for
/// good. Its owner then throws away all that was written.
class ZipOutput final : public Output {
public:
    ZipOutput(DataBuffer& memory, LogBase& log);

    /// The file must not be open in `File::Mode::Append`. Call `flush` before closing it.
    ZipOutput(platform::File& file, LogBase& log);

    std::uint64_t tell() const override { return m_flushedSize + m_tail.getSize(); }
    [[nodiscard]] std::size_t write(ByteView data) override;

    /// It never leaves its end; see `overwrite`.
    [[nodiscard]] bool seek(std::uint64_t position) override { return position == tell(); }

    /// Replaces bytes that have been written.
    [[nodiscard]] bool overwrite(std::uint64_t position, ByteView data);

    /// Takes back what was written from `position` on.
    void cutBack(std::uint64_t position);

    /// True when every byte so far has reached the file or the buffer.
    [[nodiscard]] bool flush();

    /// Spoils the output unless the format can state this size or offset.
    [[nodiscard]] bool requireFits(std::uint64_t size);

    bool isSpoiled() const { return m_spoiled; }

    /// Whether that is the file being written.
    bool writesTo(const platform::File& file) const;

private:
    bool failToWrite();

    LogBase& m_log;
    platform::File* m_file = nullptr;
    std::optional<platform::FileIdentity> m_identity;
    std::uint64_t m_flushedSize = 0;
    DataBuffer m_gathered;
    DataBuffer& m_tail; ///< the bytes from `m_flushedSize` on: `m_gathered`, or the caller's buffer
    bool m_spoiled = false;
};

} // namespace Zandrel
