#include "foundation/FileDataSource.h"

#include "foundation/FileSys.h"
#include "foundation/SignatureSearch.h"

namespace Zandrel {

std::unique_ptr<FileDataSource> FileDataSource::openUtf8(const char* name, LogBase& log) {
    platform::File file = FileSys::openForRead(XString::fromUtf8(name), log);
    if (!file)
        return nullptr;
    auto source = std::make_unique<FileDataSource>();
    source->takeHandle(std::move(file));
    return source;
}

void FileDataSource::setHandle(platform::File& file) {
    release();
    m_file = &file;
    setReadError(false);
}

void FileDataSource::takeHandle(platform::File file) {
    setHandle(m_ownFile);
    m_ownFile = std::move(file);
}

std::optional<std::uint64_t> FileDataSource::getFileSize() const {
    return m_file ? m_file->size() : std::nullopt;
}

bool FileDataSource::readSource(ByteSpan buffer, std::size_t& got) {
    got = 0;
    if (buffer.empty() || hadReadError())
        return false;
    if (endOfStream())
        return true;
    const auto count = m_file->read(buffer);
    if (!count)
        return failRead();
    got = *count;
    if (got == 0)
        release();
    else
        countDelivered(got);
    return true;
}

bool FileDataSource::skipToMarker(std::uint32_t marker, std::uint64_t& skipped) {
    skipped = 0;
    if (endOfStream())
        return false;
    const auto start = m_file->position();
    if (!start)
        return false;

    const auto [outcome, offset] = SignatureSearch{marker, marker}.in(*m_file, *start);
    if (outcome == SignatureSearch::Outcome::ReadError)
        return failRead();
    skipped = offset - *start;
    const bool found = outcome == SignatureSearch::Outcome::Found;
    const bool moved = found ? m_file->seek(offset + SignatureSearch::kSize) : m_file->seekToEnd().has_value();
    return moved ? found : failRead();
}

void FileDataSource::release() {
    m_ownFile = {};
    m_file = nullptr;
}

bool FileDataSource::failRead() {
    release();
    setReadError(true);
    return false;
}

} // namespace Zandrel
