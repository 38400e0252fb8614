/*
 * Appends archive bytes to a file or a caller's buffer and keeps the offsets that records state.
 * Bytes before `m_flushedSize` are in the file and the rest are in `m_tail`; for a buffer
 * `m_flushedSize` stays 0 and there is no file. Between calls the file's position must be
 * `m_flushedSize`, because `flush` writes without seeking.
 */
#include "zip/format/ZipOutput.h"

#include "foundation/SystemFailure.h"
#include "zip/format/ZipRecords.h"

namespace Zandrel {
namespace {

constexpr std::size_t kGatherSize = 256 * std::size_t{1024};

} // namespace

ZipOutput::ZipOutput(DataBuffer& memory, LogBase& log) : m_log(log), m_tail(memory) {}

ZipOutput::ZipOutput(platform::File& file, LogBase& log) : m_log(log), m_file(&file), m_tail(m_gathered) {
    const auto status = file.status();
    const auto end = file.seekToEnd();
    if (!status || !end) {
        failToWrite();
        return;
    }
    m_identity = status->identity;
    // Offsets count from the start of the file, so what it already holds is included.
    m_flushedSize = *end;
}

std::size_t ZipOutput::write(ByteView data) {
    if (!requireFits(tell() + data.size()))
        return 0;
    m_tail.append(data);
    return m_tail.getSize() < kGatherSize || flush() ? data.size() : 0;
}

bool ZipOutput::overwrite(std::uint64_t position, ByteView data) {
    if (m_spoiled || position + data.size() > tell())
        return false;
    if (position >= m_flushedSize) {
        std::copy(data.begin(), data.end(), m_tail.getData() + (position - m_flushedSize));
        return true;
    }
    // The range may reach into the tail, so that is flushed first. With 100 bytes flushed and 20
    // in the tail, 10 bytes at 95 are written once all 120 are in the file, and the position then
    // returns to 120.
    return flush() && ((m_file->seek(position) && m_file->write(data) && m_file->seek(m_flushedSize)) || failToWrite());
}

void ZipOutput::cutBack(std::uint64_t position) {
    if (position < m_flushedSize) {
        m_flushedSize = position;
        if (!m_file->resize(position) || !m_file->seek(position))
            failToWrite();
    }
    // With 100 bytes flushed and 20 in the tail, cutting at 110 keeps 10 of the tail. Cutting at
    // 60 has already set `m_flushedSize` to 60, so the tail becomes empty. A position beyond the
    // end changes nothing.
    m_tail.setSize(std::min(position, tell()) - m_flushedSize);
}

bool ZipOutput::flush() {
    if (m_spoiled || !m_file)
        return !m_spoiled;
    const bool written = m_file->write(m_tail.view());
    m_flushedSize += m_tail.getSize();
    m_tail.clear();
    return written || failToWrite();
}

bool ZipOutput::requireFits(std::uint64_t size) {
    // The exchange lets only the first failure be logged.
    if (size > zipFormat::kMaxSize && !std::exchange(m_spoiled, true))
        m_log.logError("A Zip cannot hold a size or an offset beyond 32 bits");
    return !m_spoiled;
}

bool ZipOutput::writesTo(const platform::File& file) const {
    const auto status = m_identity ? file.status() : std::nullopt;
    return status && status->identity == m_identity;
}

// Returns false in every case, so that callers can end a condition with it.
bool ZipOutput::failToWrite() {
    if (!std::exchange(m_spoiled, true)) {
        failWithSystemError(m_log);
        m_log.logError("Failed to write Zip data");
    }
    return false;
}

} // namespace Zandrel
