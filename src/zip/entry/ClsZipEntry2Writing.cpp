// How each kind of entry writes its two records.

#include "compress/pipeline/ZipPipeline.h"
#include "foundation/FileInfo.h"
#include "foundation/FileSys.h"
#include "platform/Paths.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/StoredEntry.h"
#include "zip/entry/ZipEntryOwner.h"
#include "zip/format/ZipNames.h"
#include "zip/format/ZipOutput.h"

namespace Zandrel {
namespace {

using Totals = RecordWriter::Totals;

EntryDraft::Content contentOf(bool isDirectory, bool isEmpty) {
    if (isDirectory)
        return EntryDraft::Content::Directory;
    return isEmpty ? EntryDraft::Content::Empty : EntryDraft::Content::Data;
}

/// Both headers start as the source's, without the flags that told of its encryption and its descriptor.
EntryDraft draftOf(const EntryMapping& mapping, std::string name) {
    const ZipWalkEntry& source = *mapping.record;
    EntryDraft draft;
    draft.name = std::move(name);
    draft.local = source.local;
    draft.central = source.central.toRecord();
    if (!source.hasCentralRecord())
        draft.central.versionNeeded = source.local.versionNeeded;
    draft.local.modified = mapping.localTime();
    draft.central.modified = mapping.centralTime();
    draft.local.flags = draft.central.flags = 0;
    draft.keepsUtf8 = ((source.local.flags | source.central.flags) & zipFormat::kUtf8Flag) != 0;
    return draft;
}

/// Whether the stored bytes can go out as they are, in which case their method need not even be known to us.
bool isUnchanged(const ZipWalkEntry& source, std::uint16_t method, const ZipCryptParams& crypt) {
    const bool wasPlain = !source.isEncrypted() && source.local.method != zipFormat::kWinZipAes;
    return wasPlain && method == source.getMethod() && crypt.encryptionMode == ZipCryptParams::kNoAes &&
           !crypt.pwdProtect;
}

/// The CRC is carried over unseen, so damage stays as visible as it was.
std::optional<ZipEntryCache> copyEntry(const RecordWriter& writer, EntryDraft draft, const ZipWalkEntry& source,
                                       StoredEntry& stored) {
    if (!stored.checkHeaders(writer.log))
        return std::nullopt;
    const Totals totals{source.getCrc(), source.getUncompressedSize(), source.getUncompressedSize()};
    draft.content = contentOf(false, totals.localSize == 0 && totals.crc == 0);
    draft.method = source.getMethod();

    // For deflate these two flags only hint at the level. Other methods cannot be decoded without them.
    if (draft.content == EntryDraft::Content::Data && draft.method != zipFormat::kStored) {
        draft.local.flags = source.local.flags & (zipFormat::kLargeDictionaryFlag | zipFormat::kLiteralTreeFlag);
        draft.central.flags = draft.method == zipFormat::kDeflated ? 0 : draft.local.flags;
    }

    return writer.write(draft, [&](ZipPipeline& pipeline) {
        pipeline.setDeflate(false);
        std::uint32_t crcOfStoredBytes = 0;
        const bool found = stored.connectVerbatim(pipeline) || writer.log.fail("Failed to access compressed data (1)");
        return found && pipeline.run(crcOfStoredBytes, writer.log) ? std::optional(totals) : std::nullopt;
    });
}

/// The source is checked first: the new record gets a CRC or an authentication code that would vouch for any damage.
std::optional<ZipEntryCache> transcodeEntry(const RecordWriter& writer, EntryDraft draft, StoredEntry& stored) {
    const auto size = stored.decodeTo(nullptr, nullptr, writer.log);
    if (!size)
        return std::nullopt;
    draft.content = contentOf(false, *size == 0);

    // A higher version stood for the old encryption or method, and would make readers refuse the entry.
    draft.local.versionNeeded = std::min(draft.local.versionNeeded, zipFormat::kVersionForFiles);
    draft.central.versionNeeded = std::min(draft.central.versionNeeded, zipFormat::kVersionForFiles);

    return writer.write(draft, [&](ZipPipeline& pipeline) {
        Totals totals{.localSize = *size, .centralSize = *size};
        const bool done = stored.connect(pipeline, writer.log) && pipeline.run(totals.crc, writer.log);
        return done ? std::optional(totals) : std::nullopt;
    });
}

bool loadInfo(FileInfo& info, const char* path, const std::string& entryName, LogBase& log) {
    if (info.loadFileInfoUtf8(path, log))
        return true;
    log.logData("curDir", platform::currentDirectory().c_str());
    log.logError("Failed to obtain file information");
    log.logData("filename", entryName.c_str());
    return false;
}

bool checkSourceFile(const char* path, std::uint64_t size, ZipOutput& out, LogBase& log) {
    const platform::File file = FileSys::openForRead(XString::fromUtf8(path), log);
    if (!file)
        return log.fail("Open failure #1");
    if (out.writesTo(file))
        return log.fail("A Zip cannot contain the file that it is being written to");
    return out.requireFits(size);
}

platform::DosDateTime timeOf(const EntryFilePath& source, const FileInfo& info) {
    if (const auto given = source.ownTime())
        return platform::DosDateTime::fromLocal(*given);
    platform::DosDateTime time;
    info.getDosDateTime(time.date, time.time);
    return time;
}

/// The file may have changed since `knownSize` was taken, so the pipeline's count holds.
/// In the whole-data mode that is of the ciphertext, and only the local header states it.
std::optional<Totals> transferFile(ZipPipeline& pipeline, const char* path, std::uint64_t knownSize, LogBase& log) {
    pipeline.setSourceFile(path);
    std::uint32_t crc = 0;
    if (!pipeline.run(crc, log))
        return std::nullopt;
    const std::uint64_t size = pipeline.getUncompressedSize();
    return Totals{crc, size, pipeline.usesWholeDataMode() ? knownSize : size};
}

/// What a write leaves is needed only after one, so it lies out of line and an entry that is only listed stays small.
std::unique_ptr<ZipEntryCache> outOfLine(std::optional<ZipEntryCache> cache) {
    return cache ? std::make_unique<ZipEntryCache>(std::move(*cache)) : nullptr;
}

} // namespace

bool ClsZipEntry2::WriteEntry(ZipOutput& out, ProgressMonitor* monitor, LogBase& log, std::uint64_t& compressedSize,
                              std::uint32_t& crc, MemoryDataPool& pool, int codePage) {
    compressedSize = 0;
    crc = 0;
    if (IsCleared())
        return true;
    m_written = false;
    m_cache.reset();
    if (!checkZipComment(comment(), log))
        return false;

    const ZipEntrySettings& settings = m_owner->entrySettings();
    const RecordWriter writer{out, settings.crypt, codePage, log, monitor, settings.tempDir.getString(), comment()};
    if (GetEntryType() == Kind::Data) {
        m_written = WriteDataEntry(writer);
        if (m_written) {
            compressedSize = altData().getCompressedSize();
            crc = altData().getCrc();
        }
        return m_written;
    }

    const bool done = GetEntryType() == Kind::Mapped ? WriteMappedEntry(writer, pool) : WriteFileEntry(writer);
    if (m_cache) {
        m_written = true;
        compressedSize = m_cache->record.compressedSize;
        crc = m_cache->record.crc;
    }
    return done;
}

bool ClsZipEntry2::WriteDirEntry(ZipOutput& out, LogBase& log) const {
    switch (GetEntryType()) {
    case Kind::Mapped: return WriteMappedDirEntry(out, log);
    case Kind::File: return WriteFileDirEntry(out, log);
    case Kind::Data: return WriteDataDirEntry(out, log);
    default: return true;
    }
}

std::string ClsZipEntry2::nameInArchive() const {
    const ZipEntrySettings& settings = m_owner->entrySettings();
    const Kind kind = GetEntryType();
    const bool keepsSourceName = kind == Kind::Mapped && !m_renamed;
    const std::string_view own = keepsSourceName ? mapping().record->name : name();

    std::string whole(settings.pathPrefix.view());
    whole += settings.discardPaths ? platform::fileNameOf(own) : own;
    if (m_isDirectory && kind != Kind::Data && !keepsSourceName && !zipNames::namesDirectory(whole))
        whole += '/';
    return kind == Kind::File ? zipNames::withSlashes(whole) : whole;
}

bool ClsZipEntry2::WriteMappedEntry(const RecordWriter& writer, MemoryDataPool& pool) {
    if (m_isDirectory && m_owner->entrySettings().discardPaths)
        return true;
    auto stored = openStored(pool, "Failed to access data to write mapped Zip entry.", writer.log);
    if (!stored)
        return false;

    EntryDraft draft = draftOf(mapping(), nameInArchive());
    if (m_isDirectory) {
        draft.content = EntryDraft::Content::Directory;
        m_cache = outOfLine(writer.write(draft, {}));
    } else if (isUnchanged(*mapping().record, m_method, writer.crypt)) {
        m_cache = outOfLine(copyEntry(writer, std::move(draft), *mapping().record, *stored));
    } else {
        draft.method = writer.crypt.usesWholeDataMode() ? zipFormat::kDeflated : zipFormat::writableMethod(m_method);
        draft.level = m_level;
        m_cache = outOfLine(transcodeEntry(writer, std::move(draft), *stored));
    }
    return m_cache != nullptr;
}

bool ClsZipEntry2::WriteFileEntry(const RecordWriter& writer) {
    const ZipEntrySettings& settings = m_owner->entrySettings();
    const char* path = filePath().fullPath.c_str();
    if (name().empty())
        return writer.log.fail("Failed to Zip: reason = 3");
    if (filePath().fullPath.empty())
        return writer.log.fail("Failed to Zip: reason = 5");

    FileInfo info;
    if (!loadInfo(info, path, name(), writer.log))
        return false;
    if (settings.clearArchiveAttribute)
        static_cast<void>(FileSys::setFileAttributes(XString::fromUtf8(path), info.attributes & ~attribute::kArchive));
    m_isDirectory = info.isDirectory;
    if (m_isDirectory && settings.discardPaths)
        return true;
    if (!m_isDirectory && !checkSourceFile(path, info.size, writer.out, writer.log))
        return false;

    const bool usesAes = writer.crypt.encryptionMode != ZipCryptParams::kNoAes;
    auto draft = EntryDraft::ofNewEntry(nameInArchive(), contentOf(m_isDirectory, info.size == 0),
                                        timeOf(filePath(), info), info.attributes);
    draft.method = usesAes ? zipFormat::kDeflated : m_method;
    draft.level = usesAes ? EntryDraft::kLevelUnderAes : m_level;
    m_cache = outOfLine(writer.write(
        draft, [&](ZipPipeline& pipeline) { return transferFile(pipeline, path, info.size, writer.log); }));
    if (!m_cache)
        return false;

    m_method = m_cache->record.method == zipFormat::kStored ? zipFormat::kStored : draft.method;
    m_level = draft.level;
    return true;
}

bool ClsZipEntry2::WriteDataEntry(const RecordWriter& writer) {
    return altData().writeLocalEntry(writer, nameInArchive(), m_method, m_level);
}

bool ClsZipEntry2::WriteMappedDirEntry(ZipOutput& out, LogBase& log) const {
    return m_cache ? m_cache->writeCentralRecord(out, comment(), log)
                   : log.fail("Internal error: No cache setup for writing mapped directory entry");
}

bool ClsZipEntry2::WriteFileDirEntry(ZipOutput& out, LogBase& log) const {
    return m_cache ? m_cache->writeCentralRecord(out, comment(), log)
                   : log.fail("No cache setup for writing file directory entry");
}

bool ClsZipEntry2::WriteDataDirEntry(ZipOutput& out, LogBase& log) const {
    return altData().writeCentralEntry(out, comment(), log);
}

} // namespace Zandrel
