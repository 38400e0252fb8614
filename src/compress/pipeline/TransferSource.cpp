/*
 * Holds one source at a time and hands out a reader for it. Every setter first goes through
 * `become`, which drops the previous source, and then fills in the fields of its own kind. `open`
 * can be called again for memory and files, which start over, but a stream goes on where it
 * stands.
 */
#include "compress/pipeline/TransferSource.h"

#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"

namespace Zandrel {

void TransferSource::borrowBytes(ByteView bytes) {
    become(Kind::Memory);
    m_bytes = bytes;
}

void TransferSource::takeBytes(DataBuffer bytes) {
    become(Kind::Memory);
    m_ownBytes = std::move(bytes);
    // Taken after the move, because the view must point into the member and not into the
    // parameter.
    m_bytes = m_ownBytes.view();
}

void TransferSource::setFile(std::string path) {
    become(Kind::File);
    m_path = std::move(path);
}

void TransferSource::takeFile(platform::TemporaryFile file) {
    // Must come first: it reads the path before `file` is moved from, and its `become` would reset
    // a temporary stored earlier.
    setFile(file.path());
    m_temporary = std::move(file);
}

void TransferSource::setStream(DataSource& stream) {
    become(Kind::Stream);
    m_stream = &stream;
}

bool TransferSource::isKnownEmpty() const {
    if (m_stream)
        return m_stream->endOfStream() && !m_stream->hadReadError();
    if (m_temporary) {
        const auto status = platform::statusOf(m_path);
        return status && status->size == 0;
    }
    return m_kind == Kind::Memory && m_bytes.empty();
}

DataSource* TransferSource::open(LogBase& log) {
    if (m_kind == Kind::File)
        return openFile(log);
    m_memoryReader.setData(m_bytes);
    return m_kind == Kind::Memory ? &m_memoryReader : m_stream;
}

void TransferSource::become(Kind kind) {
    m_kind = kind;
    m_bytes = {};
    m_ownBytes.clearAndFree();
    m_path.clear();
    // The handle is released before the temporary, so that the file is no longer open here when it
    // is removed.
    m_file = {};
    m_temporary.reset();
    m_stream = nullptr;
}

/// The file stays open, so that a second reading meets the same one.
DataSource* TransferSource::openFile(LogBase& log) {
    if (!m_file) {
        m_file = FileSys::openForRead(XString::fromUtf8(path()), log);
    } else if (!m_file.seek(0)) {
        failWithSystemError(log);
        return nullptr;
    }
    m_fileReader.setHandle(m_file);
    return m_file ? &m_fileReader : nullptr;
}

} // namespace Zandrel
