#pragma once

#include "zip/format/ZipExtraFields.h"
#include "zip/format/ZipRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

class LogBase;
class ProgressMonitor;
class ZipCryptParams;
class ZipOutput;
class ZipPipeline;

/// What the writing of an entry's local record leaves for its central record, so that the two cannot disagree.
struct ZipEntryCache {
    /// Writes the central record, with the comment (UTF-8) in the code page of the name. False for a comment that is
    /// too long or that this code page cannot hold (one that was changed since the local record was written), or a
    /// spoiled output.
    [[nodiscard]] bool writeCentralRecord(ZipOutput& out, std::string_view comment, LogBase& log) const;

    ZipCentralRecord record;
    std::string storedName;
    int textCodePage = 0; ///< of the stored name, and so of the comment
    std::optional<WinZipAesField> aesField;
};

/// What is known of an entry before its data are written.
struct EntryDraft {
    enum class Content { Directory, Empty, Data };

    /// An entry that comes from no archive is deflated at this level in every AES mode, whatever its settings.
    static constexpr int kLevelUnderAes = 6;

    /// For an entry that comes from no archive.
    static EntryDraft ofNewEntry(std::string name, Content content, platform::DosDateTime modified,
                                 std::uint32_t attributes);

    std::string name; ///< UTF-8, complete
    Content content = Content::Data;
    std::uint16_t method = zipFormat::kDeflated; ///< `Content::Data` only; all else is stored
    int level = 0;
    bool marksWholeDataMode = true; ///< whether it carries a `WholeDataRecord` in that mode
    bool keepsUtf8 = false;         ///< whether the texts stay in UTF-8, as the archive that it comes from had them

    /// These give the versions, the times, the attributes and the flags that concern the method.
    ZipLocalHeader local;
    ZipCentralRecord central;
};

/// Writes local records, for entries of every kind: the one place that knows how encryption shows in the headers.
struct RecordWriter {
    /// What the headers are to say of the data. The two sizes differ only in the whole-data mode.
    struct Totals {
        std::uint32_t crc = 0;
        std::uint64_t localSize = 0;
        std::uint64_t centralSize = 0;
    };

    /// Gives a source to a pipeline whose output side is ready, and runs it. Nothing on failure.
    using Transfer = std::function<std::optional<Totals>(ZipPipeline&)>;

    /// Writes the header, the name, the extra field and the data, and then corrects the header.
    /// The name and `comment` are stored in `codePage`, or, where it cannot hold both or the draft keeps UTF-8, in
    /// UTF-8 with the flag that says so in both headers. `transfer` is called for `Content::Data` only. A failure takes
    /// all of it back, and gives nothing.
    std::optional<ZipEntryCache> write(const EntryDraft& draft, const Transfer& transfer) const;

    ZipOutput& out;
    const ZipCryptParams& crypt;
    int codePage;
    LogBase& log;
    ProgressMonitor* monitor = nullptr;
    const char* tempDir = nullptr; ///< null means the system's
    std::string_view comment;      ///< the entry's, in UTF-8, that its central record will hold
};

/// False, with an error in the log, for a comment that no record can hold.
[[nodiscard]] bool checkZipComment(std::string_view comment, LogBase& log);

} // namespace Zandrel
