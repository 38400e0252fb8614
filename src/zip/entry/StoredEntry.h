#pragma once

#include "base/DataBuffer.h"
#include "foundation/MemDataObjSource.h"
#include "zip/format/ZipWalkEntry.h"

#include <memory>

namespace Zandrel {

class Output;
class ZipPipeline;

/// The bytes of one entry in an opened archive, and the one way from them to its plain data: decrypt as the entry's
/// own record says, decode by the real method, and check. Large entries stream. All that it is given is borrowed.
class StoredEntry {
public:
    /// `tempDir` may be null.
    StoredEntry(const ZipWalkEntry& record, MemoryData& archive, const char* password, const char* tempDir)
        : m_record(record), m_archive(archive), m_password(password), m_tempDir(tempDir) {}

    /// Writes the plain data to `out`, or only checks them if that is null, and gives their size. Nothing for a wrong
    /// password, an unknown method, data that are damaged or that differ from their record, or a failed write.
    /// No more is written than the record states, but what was written before a failure cannot be trusted.
    std::optional<std::uint64_t> decodeTo(Output* out, ProgressMonitor* monitor, LogBase& log);

    /// Makes the entry the source of `pipeline`, which then decrypts and decodes it but checks nothing.
    /// The source lasts until this object or the archive is next used.
    [[nodiscard]] bool connect(ZipPipeline& pipeline, LogBase& log);

    /// The same for the bytes as they are stored. False when they are missing.
    [[nodiscard]] bool connectVerbatim(ZipPipeline& pipeline);

    /// False when the two headers give different CRCs, as they do when a data descriptor is lost.
    [[nodiscard]] bool checkHeaders(LogBase& log) const;

private:
    bool isWholeData() const;
    bool hasCrc() const;
    bool holdsNothing() const;

    bool connectDecrypted(ZipPipeline& pipeline, LogBase& log);
    bool connectExploded(ZipPipeline& pipeline, LogBase& log);

    const ZipWalkEntry& m_record;
    MemoryData& m_archive;
    const char* m_password;
    const char* m_tempDir;

    std::unique_ptr<MemDataObjSource> m_stream;
    DataBuffer m_exploded;
};

} // namespace Zandrel
