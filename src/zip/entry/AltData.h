#pragma once

#include "base/DataBuffer.h"
#include "zip/entry/RecordWriter.h"

namespace Zandrel {

/// The plain bytes of an entry that lives in memory, and what its headers say of them.
class AltData {
public:
    // The bytes

    void setData(ByteView bytes) { adoptData(DataBuffer(bytes)); }
    void adoptData(DataBuffer bytes);
    void appendData(ByteView bytes);

    /// Inflates raw deflate data. Invalid data give false; they change nothing, and neither do no bytes.
    [[nodiscard]] bool setFromDeflated(ByteView deflated, LogBase& log);

    ByteView getData() const { return m_data.view(); }
    std::size_t getDataSize() const { return m_data.getSize(); }
    void appendDataTo(DataBuffer& out) const { out.appendBuffer(m_data); }

    /// Creates or replaces the file, which `discardPaths` puts into the current directory. `path` is not checked.
    /// The monitor, which may be null, hears of all the bytes whatever happens.
    [[nodiscard]] bool writeToFile(bool discardPaths, const char* path, LogBase& log, ProgressMonitor* monitor) const;

    /// Copies as many of the next bytes as fit. True while more remain; after the last it starts again.
    bool readChunk(ByteSpan target);
    void rewind() { m_readPosition = 0; }

    // The values of the headers

    void setMethodLevel(std::uint16_t method, int level);

    /// Of the last write.
    std::uint32_t getCrc() const { return m_cache ? m_cache->record.crc : 0; }

    /// Of the last write, `deflateData` or `setFromDeflated`.
    std::uint64_t getCompressedSize() const { return m_compressedSize; }

    /// The size that the bytes have under this method and level. It is worked out only after a change.
    std::uint64_t deflateData(std::uint16_t method, int level);

    /// Gives the entry's time as UTC. The first call, or the first write, fixes it at the present.
    void getFileTime(FILETIME& out);
    void setDosTime(FILETIME local);

    // The records. `name` is UTF-8 and complete. Any AES mode deflates at level 6.

    [[nodiscard]] bool writeLocalEntry(const RecordWriter& writer, std::string name, std::uint16_t method, int level);

    /// Describes the last local record.
    [[nodiscard]] bool writeCentralEntry(ZipOutput& out, std::string_view comment, LogBase& log) const;

    /// The same two, appended to a buffer.
    [[nodiscard]] bool appendLocalEntry(DataBuffer& out, std::string name, std::uint16_t method, int level,
                                        const ZipCryptParams& crypt, int codePage, LogBase& log);
    [[nodiscard]] bool appendCentralEntry(DataBuffer& out, std::string_view comment, LogBase& log) const;

    /// Appends the data alone, compressed as `setMethodLevel` says and then encrypted.
    [[nodiscard]] bool appendCompressed(DataBuffer& out, const ZipCryptParams& crypt, LogBase& log) const;

private:
    DataBuffer m_data;
    std::size_t m_readPosition = 0;

    std::uint16_t m_method = zipFormat::kStored;
    int m_level = 0;
    std::uint64_t m_compressedSize = 0;
    bool m_compressedSizeIsStale = true;
    std::optional<platform::DosDateTime> m_modified;
    std::optional<ZipEntryCache> m_cache;
};

} // namespace Zandrel
