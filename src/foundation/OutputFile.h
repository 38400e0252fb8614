#pragma once

#include "base/Output.h"
#include "platform/File.h"

#include <cstdio>
#include <memory>

namespace Zandrel {

class LogBase;

/// An output into a file, which it writes unbuffered, or into a stream of the C library.
/// Call `close` before reporting success: only then is it known that all the bytes arrived.
class OutputFile final : public Output {
public:
    struct Appending {};

    /// These two count positions from 0, so the file should stand at its start. The first borrows it.
    explicit OutputFile(platform::File& file) : m_file(&file) {}
    explicit OutputFile(platform::File&& file) : m_ownFile(std::move(file)), m_file(&m_ownFile) {}

    /// Borrows the file and moves to its end. If that fails, so does everything else.
    OutputFile(platform::File& file, Appending);

    /// Borrows the stream.
    explicit OutputFile(std::FILE* stream) : m_stream(stream) {}

    /// Creates the file or cuts it to length 0. A closed file on failure.
    static platform::File openForWriteUtf8(const char* name, LogBase& log);

    /// Creates the file if it is missing, and moves to its end. A closed file on failure.
    static platform::File openForAppendUtf8(const char* name, LogBase& log);

    /// An output that owns the file of `openForWriteUtf8`; null on failure.
    static std::unique_ptr<OutputFile> createForWrite(const char* name, LogBase& log);

    std::FILE* getStream() const { return m_stream; }

    [[nodiscard]] bool seekToEnd() override;
    [[nodiscard]] bool seek(std::uint64_t position) override;
    std::uint64_t tell() const override;
    [[nodiscard]] std::size_t write(ByteView data) override;

    /// Ends the output: its own file is closed, a stream is flushed, and a borrowed file is left for its owner to
    /// close. False when this or any earlier write lost bytes.
    [[nodiscard]] bool close();

private:
    platform::File m_ownFile;
    platform::File* m_file = nullptr;
    std::FILE* m_stream = nullptr;
    std::uint64_t m_position = 0;
    bool m_lostBytes = false;
};

} // namespace Zandrel
