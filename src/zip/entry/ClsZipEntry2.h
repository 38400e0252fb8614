#pragma once

#include "base/ValidityMark.h"
#include "zip/entry/AltData.h"
#include "zip/format/ZipWalkEntry.h"

#include <memory>
#include <string>
#include <variant>

namespace Zandrel {

class ClsZip2;
class ExtractionTarget;
class MemoryData;
class MemoryDataPool;
class Output;
class SimpleArchive;
class StoredEntry;
class XString;
class ZipEntryOwner;

/// The data of a mapped entry: where it lies in the archive that was opened.
struct EntryMapping {
    /// What each header says, unless a new time was set.
    platform::DosDateTime localTime() const;
    platform::DosDateTime centralTime() const;

    std::unique_ptr<ZipWalkEntry> record; ///< never null, and never changed
    std::uint32_t sourceSerial = 0;
    std::optional<platform::DosDateTime> newTime;
};

/// The data of a file entry.
struct EntryFilePath {
    /// `date`, if it is set.
    std::optional<SYSTEMTIME> ownTime() const;

    std::string fullPath;
    double date = 0; ///< an automation date that replaces the file's own, unless it is 0
};

/// One entry of an archive. A `ZipSystem` owns it; the archives that list it count their references to it.
///
/// Names and paths are UTF-8. A name that is handed in may have either separator, and one that is handed out has `\`.
/// Operations that take no log add their story to the owner's, without clearing it.
class ClsZipEntry2 {
public:
    enum class Kind : std::uint8_t {
        Mapped = 0,  ///< lies in the archive that was opened
        File = 1,    ///< a file or directory on disk, which is read when it is needed
        Data = 2,    ///< bytes in memory
        Cleared = 3, ///< stands for nothing any more, and has no owner
    };

    static constexpr int kDefaultLevel = 6;

    // The factories, and the model: "ClsZipEntry2.cpp". The owner must outlive the entry, or clear it.

    /// Does not look at the file. A caller who knows that it is a directory says so with `setDirectory`.
    static std::unique_ptr<ClsZipEntry2> createFileEntry(ZipEntryOwner& owner, std::string_view name,
                                                         std::string_view fullPath);
    static std::unique_ptr<ClsZipEntry2> createDataEntry(ZipEntryOwner& owner, std::string_view name, ByteView bytes);

    /// A data entry that holds what the raw deflate data inflate to. Null when they are invalid.
    static std::unique_ptr<ClsZipEntry2> createFromDeflated(ZipEntryOwner& owner, std::string_view name,
                                                            ByteView deflated, LogBase& log);

    /// `record` is not null, and describes the owner's present source.
    static std::unique_ptr<ClsZipEntry2> createMappedEntry(ZipEntryOwner& owner, std::unique_ptr<ZipWalkEntry> record);

    ClsZipEntry2(const ClsZipEntry2&) = delete;
    ClsZipEntry2& operator=(const ClsZipEntry2&) = delete;

    /// 1 for the first entry of the process.
    std::uint32_t GetObjectId() const { return m_objectId; }

    Kind GetEntryType() const;
    bool IsCleared() const { return GetEntryType() == Kind::Cleared; }
    void clear();

    /// Null once the entry is cleared.
    template <class Archive = ClsZip2>
    Archive* GetZip() const {
        return static_cast<Archive*>(m_owner);
    }

    /// The count of the lists that hold the entry. Reaching 0 destroys nothing.
    void addRef() { ++m_references; }
    void release() { m_references -= m_references > 0 ? 1 : 0; }
    std::uint32_t GetRefCount() const { return m_references; }

    /// `index` is a hint of this entry's place in its owner's list; on success the two describe the next entry.
    [[nodiscard]] bool getNextEntry(std::uint32_t& id, std::size_t& index) const;

    /// Where the registry put the entry when it was added: a hint for a new handle, which goes stale when an earlier
    /// entry leaves the registry.
    std::size_t registryHint() const { return m_registryHint; }
    void setRegistryHint(std::size_t index) { m_registryHint = static_cast<std::uint32_t>(index); }

    /// Null unless the entry is mapped.
    const ZipWalkEntry* getRecord() const;

    /// The name with `/` for every separator; empty once the entry is cleared.
    const std::string& name() const {
        if (m_nameInRecord)
            return mapping().record->name;
        return m_name ? *m_name : kNoName;
    }
    void getFileNameSb(StringBuffer& out) const;
    void GetFileName(XString& out) const;

    /// Tells the owner, which may keep an index of names.
    void SetFileName(const XString& newName);

    void GetComment(StringBuffer& out) const { out.setString(comment()); }
    void SetComment(const char* text) { m_comment = std::make_unique<std::string>(viewOf(text)); }

    bool IsDirectory() const { return m_isDirectory; }
    bool getDirectoryFlag() const { return IsDirectory(); }
    void setDirectory(bool isDirectory) { m_isDirectory = isDirectory; }

    /// Whether a callback left the entry out of the last write or extraction.
    bool isExcluded() const { return m_excluded; }
    void setExcluded(bool excluded) { m_excluded = excluded; }

    /// Whether the last `WriteEntry` wrote a local record.
    bool isWritten() const { return m_written; }
    void setWritten(bool written) { m_written = written; }

    /// A file entry asks the file system each time, and gives 0 for a file that is missing.
    std::uint64_t GetUncompressedSize() const;

    /// 0 for a file entry, and for a data entry that has never been compressed.
    std::uint64_t GetCompressedSize() const;

    /// A mapped entry starts with the method of its data. The setter makes deflate of every method but 0.
    std::uint32_t GetCompressionMethod() const { return m_method; }
    void SetCompressionMethod(std::uint32_t method);

    /// Every level but 0 and 6 to 9 becomes 6.
    int GetCompressionLevel() const { return m_level; }
    void SetCompressionLevel(int level);

    /// Copies how the owner encrypts; nothing happens without one.
    void getCryptParams(ZipCryptParams& out) const;

    /// These render or save the owner's log; nothing happens without one.
    void GetXmlLogX(XString& out, bool crlf) const;
    void GetHtmlLogX(XString& out, bool crlf) const;
    void GetTextLogX(XString& out, bool crlf) const;
    void SaveXmlLog(const XString& path) const;

    // Times: "ClsZipEntry2Times.cpp"

    /// UTC for a mapped or a data entry and for a file that exists; else the present local time.
    void GetFileTime(FILETIME& out);

    /// As `GetFileTime`, but a file entry gives back a time that was set.
    void GetFileDateTime(SYSTEMTIME& out);

    /// The fields go into the headers as they are, so they are local time. A data entry ignores this.
    void SetFileDateTime(const SYSTEMTIME& time);

    /// False only when the file that extraction would replace was written at the entry's time or later.
    bool isNewerThanFile(const ExtractionTarget& target);

    // Writing: "ClsZipEntry2Writing.cpp". For a cleared entry these write nothing and succeed.

    /// Writes the local record, under the owner's settings. `monitor` may be null; `codePage` is that of the names.
    /// With discarded paths a directory succeeds without being written.
    ///
    /// A failure leaves none of the entry's bytes in `out`. Unless `out.isSpoiled()`, other entries can follow.
    [[nodiscard]] bool WriteEntry(ZipOutput& out, ProgressMonitor* monitor, LogBase& log, std::uint64_t& compressedSize,
                                  std::uint32_t& crc, MemoryDataPool& pool, int codePage);

    /// Writes the central record that goes with the last local one. Only for an entry that `isWritten`.
    [[nodiscard]] bool WriteDirEntry(ZipOutput& out, LogBase& log) const;

    /// For debugging: these append the fields to "dentLog.txt" in the current directory.
    static void dumpLocalHeader(const char* entryName, const ZipLocalHeader& header);
    static void dumpCentralRecord(const char* entryName, const ZipCentralRecord& record);

    // Extraction: "ClsZipEntry2Extraction.cpp". A wrong password, damaged data and a name that would leave the target
    // all fail. A file that exists is replaced, and after a failure keeps what had been written.

    /// One step of extracting an archive; a mapped entry gets its time and attributes. `monitor` may be null.
    [[nodiscard]] bool UnzipToFile(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor,
                                   MemoryDataPool& pool);

    /// Extracts this entry alone, creating the directory. A mapped entry gets neither its time nor its attributes.
    /// A cleared entry succeeds.
    [[nodiscard]] bool Extract(bool discardPaths, const char* contextName, const XString& directory);
    [[nodiscard]] bool ExtractInto(const XString& directory) { return Extract(true, "ExtractInto", directory); }

    // The plain data: "ClsZipEntry2Data.cpp"

    /// These replace the content of `out`, which a failure leaves empty.
    [[nodiscard]] bool Inflate(DataBuffer& out) const;
    [[nodiscard]] bool InflateCore(DataBuffer& out, LogBase& log) const;

    /// Puts a CR before each LF that lacks one, or else drops every CR.
    [[nodiscard]] bool InflateToString(bool toCrlf, StringBuffer& out) const;
    [[nodiscard]] bool InflateAppend(StringBuffer& out) const;
    [[nodiscard]] bool InflateToXString(const char* charset, XString& out) const;

    /// Makes a data entry of a mapped or a file entry. A failure changes nothing.
    [[nodiscard]] bool ConvertToData();

    /// These convert the entry first.
    [[nodiscard]] bool AppendData(const DataBuffer& data) { return appendBytes(data.view()); }
    [[nodiscard]] bool AppendData(const StringBuffer& text) { return appendBytes(asBytes(text.view())); }
    [[nodiscard]] bool ReplaceData(const DataBuffer& data);
    [[nodiscard]] bool ReplaceData(const StringBuffer& text);

    /// Adds the entry with its name, time, attributes and plain data. False when they cannot be read or written.
    /// Defined in "zip/entry/ClsZipEntry2SimpleArchive.cpp".
    [[nodiscard]] bool AddToSimpleArchive(SimpleArchive& archive, LogBase& log);

    // The data as an archive holds them: "ClsZipEntry2Compressed.cpp"

    /// These replace the content of `out` with a mapped entry's bytes exactly as they are stored, or with another
    /// entry's, compressed and encrypted under the present settings. A directory on disk has none.
    [[nodiscard]] bool Copy(DataBuffer& out) const;
    [[nodiscard]] bool CopyToBase64(StringBuffer& out) const;
    [[nodiscard]] bool CopyToHex(StringBuffer& out) const;
    [[nodiscard]] bool CopyCompressed(DataBuffer& out, LogBase& log) const;

    /// These compress and encrypt other data as they would this entry's.
    [[nodiscard]] bool CompressFileForWrite(const char* path, Output& out, LogBase& log, std::uint64_t& compressedSize,
                                            std::uint32_t& crc, bool& isDirectory) const;
    [[nodiscard]] bool CompressDataForWrite(ByteView data, Output& out, LogBase& log, std::uint64_t& compressedSize,
                                            std::uint32_t& crc) const;

    /// These undo the WinZip AES of a mapped entry that lies in `archive`, and leave the data compressed.
    [[nodiscard]] bool DecryptAesToMemory(MemoryData& archive, DataBuffer& out, bool& badPassword, bool& authFailed,
                                          LogBase& log) const;
    [[nodiscard]] bool DecryptAesToOutput(MemoryData& archive, Output& out, bool& badPassword, bool& authFailed,
                                          LogBase& log) const;

private:
    /// In the order of `Kind`. The path of a file entry and the data of a data entry, which are rare in a large
    /// archive, lie out of line so that every entry is small.
    using Content =
        std::variant<EntryMapping, std::unique_ptr<EntryFilePath>, std::unique_ptr<AltData>, std::monostate>;

    /// What an extracted file gets of its entry's time and attributes.
    enum class Metadata { Applied, Ignored };

    inline static const std::string kNoName;

    static constexpr const char* kCannotAccessToInflate = "Failed to access Zip contents for inflate";

    ClsZipEntry2(ZipEntryOwner& owner, std::string_view entryName, Content content);
    static std::unique_ptr<ClsZipEntry2> create(ZipEntryOwner& owner, std::string_view name, Content content);

    const EntryMapping& mapping() const { return std::get<EntryMapping>(m_content); }
    const EntryFilePath& filePath() const { return *std::get<std::unique_ptr<EntryFilePath>>(m_content); }
    const AltData& altData() const { return *std::get<std::unique_ptr<AltData>>(m_content); }
    AltData& altData() { return *std::get<std::unique_ptr<AltData>>(m_content); }

    /// UTF-8: one that was set, or else a mapped entry's from its record.
    std::string_view comment() const;

    /// Copies the name and the comment that are read from the record, before the record goes.
    void keepOwnTexts();
    void setOwnName(std::string name);

    LogBase& ownLog() const;
    std::optional<StoredEntry> openStored(MemoryDataPool& pool, const char* failure, LogBase& log) const;

    std::string nameInArchive() const;
    bool WriteMappedEntry(const RecordWriter& writer, MemoryDataPool& pool);
    bool WriteFileEntry(const RecordWriter& writer);
    bool WriteDataEntry(const RecordWriter& writer);
    bool WriteMappedDirEntry(ZipOutput& out, LogBase& log) const;
    bool WriteFileDirEntry(ZipOutput& out, LogBase& log) const;
    bool WriteDataDirEntry(ZipOutput& out, LogBase& log) const;

    bool ExtractToFile(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor, MemoryDataPool& pool) const;
    bool ExtractMappedEntry(ExtractionTarget& target, LogBase& log) const;
    bool extractStored(ExtractionTarget& target, Metadata metadata, LogBase& log, ProgressMonitor* monitor,
                       MemoryDataPool& pool) const;
    bool ExtractFileEntry(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor);
    bool ExtractDataEntry(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor) const;

    bool inflateInContext(DataBuffer& out, const char* failure) const;
    bool appendBytes(ByteView bytes);
    bool replaceBytes(ByteView bytes, const char* conversionFailure);
    bool compressForWrite(ZipPipeline& pipeline, Output& out, LogBase& log, std::uint64_t& compressedSize,
                          std::uint32_t& crc) const;

    // In an order that leaves no gaps: a large archive holds many entries.
    ValidityMark<207> m_validity;
    bool m_nameInRecord = false;
    std::uint16_t m_method = zipFormat::kDeflated;
    std::uint32_t m_objectId;
    std::uint32_t m_references = 0;
    std::uint32_t m_registryHint = 0;
    ZipEntryOwner* m_owner;
    Content m_content;

    /// Null while `m_nameInRecord`, and for an empty name: a mapped entry whose stored name has no `\\` reads it
    /// from its record, so that a large archive holds each name once.
    std::unique_ptr<std::string> m_name;
    /// Null until one is set; most entries have none, and a mapped one has its record's.
    std::unique_ptr<std::string> m_comment;
    /// Made by a write, so it lies out of line. A data entry's is in its `AltData`.
    std::unique_ptr<ZipEntryCache> m_cache;
    int m_level = kDefaultLevel;
    bool m_renamed = false;
    bool m_isDirectory = false;
    bool m_excluded = false;
    bool m_written = false;
};

} // namespace Zandrel
