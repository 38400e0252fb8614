// The order of an archive's bytes: every local record, every central record, the end record and the comment.

#include "base/ProgressMonitor.h"
#include "foundation/MemoryDataPool.h"
#include "zip/archive/ClsZip2.h"
#include "zip/entry/ZipCallback.h"
#include "zip/format/ZipOutput.h"
#include "zip/format/ZippedFileInfo.h"

namespace Zandrel {
namespace {

/// One pass over the entries of an archive, into one output.
class RecordPass {
public:
    RecordPass(const ClsZip2& zip, ZipOutput& out, ZipCallback* callback)
        : m_out(out), m_log(zip.getLog()), m_codePage(zip.get_OemCodePage()), m_callback(callback),
          m_monitor(callback, callback ? zip.totalUncompressedSize() : 0) {}

    bool lacksFiles() const { return m_lacksFiles; }

    /// False when the whole write must be given up.
    bool writeLocalRecord(ClsZipEntry2& entry) {
        ZipCallback* hooks = entry.IsDirectory() ? nullptr : m_callback;
        ZippedFileInfo info;
        if (hooks) {
            entry.getFileNameSb(info.name);
            info.uncompressedSize = entry.GetUncompressedSize();
            hooks->ToBeZipped(info.name.getString(), info.uncompressedSize, info.answer);
        }
        entry.setExcluded(info.answer);
        if (entry.isExcluded())
            return true;

        const bool canGoOn = writeEntry(entry, info.compressedSize);
        // An entry that an abort cut short is a failed write, which the hook hears of too.
        if (hooks)
            hooks->FileZipped(info.name.getString(), info.uncompressedSize, info.compressedSize, info.answer);
        if (m_monitor.abortRequested() || info.answer)
            return m_log.fail("Zip aborted.");
        return canGoOn;
    }

    bool writeDirectory(std::string_view comment) {
        const std::uint64_t start = m_out.tell();
        for (const ClsZipEntry2* entry : m_written) {
            // Only a hook can have cleared it, by closing the archive.
            if (entry->IsCleared() || !entry->WriteDirEntry(m_out, m_log))
                return false;
        }
        ZipEndRecord end;
        end.signature = ZipEndRecord::kSignature;
        end.entries = end.entriesOnDisk = static_cast<std::uint16_t>(m_written.size());
        end.directorySize = static_cast<std::uint32_t>(m_out.tell() - start);
        end.directoryOffset = static_cast<std::uint32_t>(start);
        end.commentSize = static_cast<std::uint16_t>(comment.size());
        return m_out.writeAll(end.toBytes()) && m_out.writeAll(asBytes(comment)) && m_out.flush();
    }

private:
    bool writeEntry(ClsZipEntry2& entry, std::uint64_t& compressedSize) {
        std::uint32_t crc = 0;
        if (entry.WriteEntry(m_out, &m_monitor, m_log, compressedSize, crc, m_pool, m_codePage)) {
            if (entry.isWritten())
                m_written.push_back(&entry);
            return m_written.size() <= zipFormat::kMaxEntries ||
                   m_log.fail("A Zip cannot hold more than 65535 entries");
        }

        XString name;
        entry.GetFileName(name);
        m_log.logData("FailedFile", name.getUtf8());
        // Leaving out a file on disk loses nothing. Any other entry may be the only copy of its data.
        m_lacksFiles = true;
        return entry.GetEntryType() == ClsZipEntry2::Kind::File && !m_out.isSpoiled();
    }

    ZipOutput& m_out;
    LogBase& m_log;
    int m_codePage;
    ZipCallback* m_callback;
    ProgressMonitor m_monitor;
    MemoryDataPool m_pool;
    std::vector<const ClsZipEntry2*> m_written;
    bool m_lacksFiles = false;
};

} // namespace

ClsZip2::Written ClsZip2::WriteZipToOutput(ZipOutput& out, ZipCallback* callback) {
    RecordPass pass(*this, out, callback);
    // A hook may change the list.
    for (ClsZipEntry2* entry : std::vector(m_entries.begin(), m_entries.end())) {
        const bool skipped = entry->IsCleared() || (entry->IsDirectory() && get_DiscardPaths());
        if (!skipped && !pass.writeLocalRecord(*entry))
            return Written::Nothing;
    }
    if (!pass.writeDirectory(m_comment.view()))
        return Written::Nothing;
    return pass.lacksFiles() ? Written::Partly : Written::Wholly;
}

} // namespace Zandrel
