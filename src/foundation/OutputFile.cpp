#include "foundation/OutputFile.h"

#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"

namespace Zandrel {

OutputFile::OutputFile(platform::File& file, Appending) : m_file(&file) {
    if (seekToEnd())
        return;
    // Writing from wherever the file stands would overwrite what it holds.
    m_file = nullptr;
    m_lostBytes = true;
}

platform::File OutputFile::openForWriteUtf8(const char* name, LogBase& log) {
    return FileSys::openForWrite(XString::fromUtf8(name), log);
}

platform::File OutputFile::openForAppendUtf8(const char* name, LogBase& log) {
    platform::File file = FileSys::openForReadWrite(XString::fromUtf8(name), log);
    if (!file || file.seekToEnd())
        return file;
    failWithSystemError(log);
    return {};
}

std::unique_ptr<OutputFile> OutputFile::createForWrite(const char* name, LogBase& log) {
    platform::File file = openForWriteUtf8(name, log);
    return file ? std::make_unique<OutputFile>(std::move(file)) : nullptr;
}

bool OutputFile::seekToEnd() {
    if (m_stream)
        return std::fseek(m_stream, 0, SEEK_END) == 0;
    const auto end = m_file ? m_file->seekToEnd() : std::nullopt;
    m_position = end.value_or(m_position);
    return end.has_value();
}

bool OutputFile::seek(std::uint64_t position) {
    if (m_stream)
        return std::in_range<long>(position) && std::fseek(m_stream, static_cast<long>(position), SEEK_SET) == 0;
    if (!m_file || !m_file->seek(position))
        return false;
    m_position = position;
    return true;
}

std::uint64_t OutputFile::tell() const {
    return m_stream ? std::max(std::ftell(m_stream), 0L) : m_position;
}

std::size_t OutputFile::write(ByteView data) {
    if (data.empty())
        return 0;
    std::size_t written = 0;
    if (m_stream)
        written = std::fwrite(data.data(), 1, data.size(), m_stream);
    else if (m_file)
        written = m_file->writeCounted(data);
    m_position += written;
    if (written < data.size())
        m_lostBytes = true;
    return written;
}

bool OutputFile::close() {
    // A seek flushes a stream too, and only the error flag remembers whether that worked.
    const bool flushed = !m_stream || (std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0);
    if (!m_ownFile.close() || !flushed)
        m_lostBytes = true;
    m_stream = nullptr;
    m_file = nullptr;
    return !m_lostBytes;
}

} // namespace Zandrel
