#pragma once

#include "base/ExtPtrArray.h"
#include "base/ZandrelObject.h"
#include "foundation/XString.h"
#include "platform/File.h"
#include "zip/archive/ZipEntryList.h"
#include "zip/entry/ZipSystem.h"
#include "zip/format/ZipWalk.h"

#include <functional>

namespace Zandrel {

class ClsStringArray;
class FileList;
class ZipCallback;

/// What the stub of a self-extracting executable is told. Texts are UTF-8.
struct SelfExtractorSettings {
    StringBuffer appTitle;
    StringBuffer progressCaption;
    StringBuffer unzipDir;
    StringBuffer autoParams;
    StringBuffer autoRun;
    StringBuffer exeIcon; ///< the path of an icon file
    bool autoTemp = false;
    bool noInterface = false;
};

/// A zip archive: a list of entries, and the settings under which they are read and written. Nothing reaches the
/// disk until the archive is written. The entries that it hands out belong to its `ZipSystem`.
///
/// Each operation with a capital initial replaces the story in the log. A callback may always be null. No operation
/// changes the current directory.
class ClsZip2 : public ZipEntryOwner, public ZandrelObject {
public:
    /// `system` must outlive the archive, and usually owns it. Without one the archive can hold no entry of its own.
    explicit ClsZip2(ZipSystem* system);

    ZipSystem* getZipSystem() const { return m_system; }

    // Settings. Texts are UTF-8.

    /// What `WriteZip` replaces; "unnamed.zip" at first.
    const char* getFileName() const { return m_fileName.getString(); }
    void get_FileName(StringBuffer& out) const { out = m_fileName; }
    void get_FileNameX(XString& out) const { out.setFromUtf8(m_fileName.view()); }
    void put_FileNameX(const XString& text) { m_fileName = text.getUtf8Sb(); }

    /// Opening replaces it, and so does writing in a whole-data mode.
    void get_Comment(StringBuffer& out) const { out = m_comment; }
    void get_CommentX(XString& out) const { out.setFromUtf8(m_comment.view()); }
    void put_CommentX(const XString& text) { m_comment = text.getUtf8Sb(); }

    const char* get_Password() const { return m_settings.crypt.password.getString(); }
    void put_Password(const char* password) { m_settings.crypt.password.setString(password); }

    /// Asks for the traditional cipher, which any `Encryption` but 0 overrules. Opening may set it.
    bool get_PasswordProtect() const { return m_settings.crypt.pwdProtect; }
    void put_PasswordProtect(bool on) { m_settings.crypt.pwdProtect = on; }

    /// A mode of `ZipCryptParams`. Switching it off empties the comment. Opening replaces it and the key length.
    std::uint32_t get_Encryption() const { return m_settings.crypt.encryptionMode; }
    void put_Encryption(std::uint32_t mode);
    std::uint32_t get_EncryptKeyLength() const { return m_settings.crypt.keyLength; }
    void put_EncryptKeyLength(std::uint32_t bits) { m_settings.crypt.keyLength = bits; }

    void get_TempDir(StringBuffer& out) const { out = m_settings.tempDir; }
    void get_TempDirX(XString& out) const { out.setFromUtf8(m_settings.tempDir.view()); }
    void put_TempDirX(const XString& text) { m_settings.tempDir = text.getUtf8Sb(); }

    /// Where the relative paths of appended files start; "." at first.
    void get_AppendFromDir(StringBuffer& out) const { out = m_appendFromDir; }
    void get_AppendFromDirX(XString& out) const { out.setFromUtf8(m_appendFromDir.view()); }
    void put_AppendFromDirX(const XString& text) { m_appendFromDir = text.getUtf8Sb(); }

    /// Goes before every name that is written.
    const char* getPathPrefix() const { return m_settings.pathPrefix.getString(); }
    void get_PathPrefixX(XString& out) const { out.setFromUtf8(m_settings.pathPrefix.view()); }
    void put_PathPrefixX(const XString& text) { m_settings.pathPrefix = text.getUtf8Sb(); }

    /// Writes names without their directories, and no directory entries.
    bool get_DiscardPaths() const { return m_settings.discardPaths; }
    void put_DiscardPaths(bool on) { m_settings.discardPaths = on; }

    bool get_ClearArchiveAttribute() const { return m_settings.clearArchiveAttribute; }
    void put_ClearArchiveAttribute(bool on) { m_settings.clearArchiveAttribute = on; }

    /// "host" or "host:port", for `OpenFromWeb`. The setter trims it.
    void get_Proxy(StringBuffer& out) const { out = m_proxy; }
    void get_ProxyX(XString& out) const { out.setFromUtf8(m_proxy.view()); }
    void put_ProxyX(const XString& text);

    /// The code page of the names in the file; the system's OEM code page at first.
    int get_OemCodePage() const { return m_codePage; }
    void put_OemCodePage(int codePage) { m_codePage = codePage; }

    static void get_Version(StringBuffer& out) { out.setString("12.2.0"); }

    // The settings of `WriteExe`

    void get_AppTitle(StringBuffer& out) const { out = m_selfExtractor.appTitle; }
    void get_AppTitleX(XString& out) const { out.setFromUtf8(m_selfExtractor.appTitle.view()); }
    void put_AppTitleX(const XString& text) { m_selfExtractor.appTitle = text.getUtf8Sb(); }
    void get_ProgressCaption(StringBuffer& out) const { out = m_selfExtractor.progressCaption; }
    void get_ProgressCaptionX(XString& out) const { out.setFromUtf8(m_selfExtractor.progressCaption.view()); }
    void put_ProgressCaptionX(const XString& text) { m_selfExtractor.progressCaption = text.getUtf8Sb(); }
    void get_UnzipDir(StringBuffer& out) const { out = m_selfExtractor.unzipDir; }
    void get_UnzipDirX(XString& out) const { out.setFromUtf8(m_selfExtractor.unzipDir.view()); }
    void put_UnzipDirX(const XString& text) { m_selfExtractor.unzipDir = text.getUtf8Sb(); }
    void get_AutoParams(StringBuffer& out) const { out = m_selfExtractor.autoParams; }
    void get_AutoParamsX(XString& out) const { out.setFromUtf8(m_selfExtractor.autoParams.view()); }
    void put_AutoParamsX(const XString& text) { m_selfExtractor.autoParams = text.getUtf8Sb(); }
    void get_AutoRun(StringBuffer& out) const { out = m_selfExtractor.autoRun; }
    void get_AutoRunX(XString& out) const { out.setFromUtf8(m_selfExtractor.autoRun.view()); }
    void put_AutoRunX(const XString& text) { m_selfExtractor.autoRun = text.getUtf8Sb(); }
    void get_ExeIcon(StringBuffer& out) const { out = m_selfExtractor.exeIcon; }
    void get_ExeIconX(XString& out) const { out.setFromUtf8(m_selfExtractor.exeIcon.view()); }
    void put_ExeIconX(const XString& text) { m_selfExtractor.exeIcon = text.getUtf8Sb(); }
    bool get_AutoTemp() const { return m_selfExtractor.autoTemp; }
    void put_AutoTemp(bool on) { m_selfExtractor.autoTemp = on; }
    bool get_NoInterface() const { return m_selfExtractor.noInterface; }
    void put_NoInterface(bool on) { m_selfExtractor.noInterface = on; }

    // The list: "ClsZip2.cpp". A search gives the first entry that answers it, or null.

    /// These empty the list and the comment, and let go of the source. The settings stay.
    bool NewZip(const XString& fileName);
    bool CloseZip();
    void clearArchive();

    int get_NumEntries() const { return static_cast<int>(m_entries.size()); }
    int get_NumFileEntries() const;
    std::uint64_t totalUncompressedSize() const;

    ClsZipEntry2* FirstEntry() const;
    ClsZipEntry2* GetEntryByIndex(int index) const;
    ClsZipEntry2* GetEntryByID(std::uint32_t id) const;

    /// Case counts, and the two separators are equal.
    ClsZipEntry2* GetEntryByName(const XString& name) const;

    /// Case is ignored, the two separators are equal, and only `*` is special.
    ClsZipEntry2* FirstMatchingEntry(const XString& pattern) const;

    [[nodiscard]] bool nextEntryAfter(std::uint32_t entryId, std::size_t indexHint, std::uint32_t& nextId,
                                      std::size_t& nextIndex) const override;

    /// Lists an entry that is registered already, such as another archive's. Null is ignored.
    void appendEntry(ClsZipEntry2* entry);

    /// False only for null. The entry stays usable.
    bool DeleteEntry(ClsZipEntry2* entry);

    /// Concerns the entries that are there now.
    void SetCompressionLevel(int level);

    /// Replaces `out` with a tree of "dir" and "file" elements. Defined in "ClsZip2Listing.cpp".
    void GetDirectoryAsXML(StringBuffer& out) const;

    // Opening: "ClsZip2Opening.cpp". An archive that is refused, as for a wrong password, leaves this one empty.

    /// The entries read from the file whenever they need their data, so it must stay as it is.
    [[nodiscard]] bool OpenZip(const XString& path);
    [[nodiscard]] bool openFromFile() { return openFile(getFileName()); }

    /// These copy the bytes. No bytes give false and change nothing, as does a failed download.
    [[nodiscard]] bool OpenFromMemory(ByteView data);
    [[nodiscard]] bool openFromMemory(ByteView data);
    [[nodiscard]] bool OpenFromWeb(const XString& url);

    /// Whether the first entry of that file has the traditional cipher.
    bool IsPasswordProtected(const XString& path) const;

    // Extraction: "ClsZip2Extraction.cpp". The directory is created; an empty one is the current one. An entry that
    // fails makes the result false, and the others are still extracted. `count` is of those that succeeded.
    //
    // "Into" discards the paths. "Newer" leaves alone the files that are as new as their entries. A pattern ignores
    // case, knows only `*`, and must have `\` for its separators. The flag of the last two has no effect.

    [[nodiscard]] bool Extract(const XString& directory, ZipCallback* callback);
    [[nodiscard]] bool ExtractInto(const XString& directory, ZipCallback* callback);
    [[nodiscard]] bool ExtractNewer(const XString& directory, ZipCallback* callback);
    [[nodiscard]] bool ExtractMatching(const XString& directory, const XString& pattern, ZipCallback* callback);
    [[nodiscard]] bool ExtractMatchingInto(const XString& directory, const XString& pattern, ZipCallback* callback);
    [[nodiscard]] bool Unzip(const XString& directory, ZipCallback* callback, int& count);
    [[nodiscard]] bool UnzipInto(const XString& directory, ZipCallback* callback, int& count);
    [[nodiscard]] bool UnzipNewer(const XString& directory, ZipCallback* callback, int& count);
    [[nodiscard]] bool UnzipMatching(const XString& directory, const XString& pattern, bool flag, ZipCallback* callback,
                                     int& count);
    [[nodiscard]] bool UnzipMatchingInto(const XString& directory, const XString& pattern, bool flag,
                                         ZipCallback* callback, int& count);

    // Appending data: "ClsZip2AppendingData.cpp". These give the new entry, or null with nothing added. A name may
    // occur any number of times.

    ClsZipEntry2* appendDataCore(const char* contextName, const XString& name, ByteView data);
    ClsZipEntry2* appendDataCore(const char* contextName, const XString& name, const DataBuffer& data) {
        return appendDataCore(contextName, name, data.view());
    }

    /// These take raw deflate data, and inflate them at once.
    ClsZipEntry2* AppendCompressed(const XString& name, ByteView deflated);
    ClsZipEntry2* AppendCompressed(const XString& name, const DataBuffer& deflated);
    ClsZipEntry2* AppendBase64(const XString& name, const char* text);
    ClsZipEntry2* AppendHex(const XString& name, const char* text);

    /// Both add an entry without data at the end. Only `InsertNew` refuses an empty name.
    ClsZipEntry2* AppendNew(const XString& name);
    ClsZipEntry2* InsertNew(const XString& name);

    /// Adds the plain data of the files in another archive. One that is encrypted or damaged is left out, and makes
    /// the result false. When the other archive does not open, this log keeps the story of its opening.
    [[nodiscard]] bool AppendZip(const XString& path);

    // Appending files: "ClsZip2AppendingFiles.cpp". The files are read only when the archive is written.

    /// Adds what `FileList` finds. Names begin with the directories of a relative pattern, each of which gets an entry
    /// that `count` leaves out. With `fullPaths` they begin below the root. An abort keeps what was added, with true.
    [[nodiscard]] bool AppendFilesEx(const XString& pattern, bool recurse, bool fullPaths, bool archiveOnly,
                                     bool includeHidden, bool includeSystem, ZipCallback* callback, int& count);
    [[nodiscard]] bool AppendFiles(const XString& pattern, bool recurse, ZipCallback* callback, int& count) {
        return AppendFilesEx(pattern, recurse, false, false, true, true, callback, count);
    }

    /// Tries every pattern, and adds to `count`.
    [[nodiscard]] bool AppendMultiple(const ClsStringArray* patterns, bool recurse, ZipCallback* callback, int& count);

    /// Adds one entry, even for a directory, named by the last part of the path unless `fullPath` is set.
    [[nodiscard]] bool AppendOneFileOrDir(const XString& path, bool fullPath);

    /// Patterns for the relative paths that a walk passes over, as for `FirstMatchingEntry`. Null means none.
    void SetExclusions(const ClsStringArray* patterns);
    std::unique_ptr<ClsStringArray> GetExclusions() const;
    bool isExcluded(const XString& name) const;

    /// Keeps walks out of every directory with this name, in any case. The log is left alone.
    void ExcludeDir(const XString& name);

    // Writing: "ClsZip2Writing.cpp". A file entry that cannot be written is left out, and the archive is delivered
    // without it, with false. After any other failure, or an abort, the target and this object are as they were.

    /// These replace the file `FileName` in one step. Then the first opens it, and the second is left empty.
    [[nodiscard]] bool WriteZip(ZipCallback* callback);
    [[nodiscard]] bool WriteZipAndClose(ZipCallback* callback);

    /// Empties `out` first.
    [[nodiscard]] bool WriteToMemory(DataBuffer& out);

    /// Writes behind what the file holds, creating it if need be. Offsets count from the start of the file.
    [[nodiscard]] bool WriteAppend(const XString& path, ZipCallback* callback);

    /// `ChopZip` and `WriteAppend` in one step. If this archive's entries came from that file, it is opened again.
    [[nodiscard]] bool RewriteAppend(const XString& path, ZipCallback* callback);

    /// Cuts off the archive that ends the file, if there is one and it has entries.
    [[nodiscard]] bool ChopZip(const XString& path);

    /// Writes the entries, `maxEntries` at a time, to `baseName` + "1.zip" and so on. 0 or less is no limit.
    [[nodiscard]] bool WriteNZip(const XString& baseName, int maxEntries);

    // Self-extracting executables: "zip/exe/ClsZip2SelfExtractors.cpp"

    [[nodiscard]] bool WriteExe(const XString& exePath, ZipCallback* callback);
    [[nodiscard]] bool WriteExe2(const XString& stubPath, const XString& exePath, bool encrypt, std::uint32_t keyLength,
                                 const XString& password, std::uint32_t unused);
    [[nodiscard]] bool WriteSfxStub(XString& outPath);

    // Archives that are resources of executables: "zip/exe/ClsZip2Embedded.cpp"

    [[nodiscard]] bool OpenEmbedded(const XString& exePath, const XString& resourceName);
    [[nodiscard]] bool OpenMyEmbedded(const XString& resourceName);
    [[nodiscard]] bool AddEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath);
    [[nodiscard]] bool AddEmbeddedFromMemory(const XString& exePath, const XString& resourceName, ByteView zip);
    [[nodiscard]] bool ReplaceEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath);
    [[nodiscard]] bool RemoveEmbedded(const XString& exePath, const XString& resourceName);

private:
    struct Selection {
        bool matches(const ClsZipEntry2& entry) const;

        const XString* pattern = nullptr;
        bool newerOnly = false;
        bool discardPaths = false;
    };

    /// What became of a write's target. `Partly` is a sound archive that lacks some files.
    enum class Written { Nothing, Partly, Wholly };
    using Write = std::function<Written()>;

    void entryRenamed(const ClsZipEntry2& entry, const std::string& oldName) override {
        m_entries.noteRenaming(entry, oldName);
    }
    void abandonEntries() override { m_entries.abandon(); }

    /// Hears of every entry that is added.
    virtual void entryAdded(const ClsZipEntry2& /*entry*/) {}

    /// Lists and registers a new entry. Null for null, and without a registry.
    ClsZipEntry2* adopt(std::unique_ptr<ClsZipEntry2> entry);
    bool requireSystem();

    /// Keeps in this log, under `tag`, the story of an archive that worked for this one, and returns false.
    bool failWithStoryOf(const ClsZip2& helper, const char* tag);

    bool openFile(const char* path);
    bool adoptRecords(ZipWalk::Entries& records, const char* wrongPassword, const char* wrongVerifier);
    bool checkVerifier(const char* wrongPassword);

    bool openAndUnzip(const char* contextName, const XString& directory, const Selection& selection,
                      ZipCallback* callback, int* count);
    bool unzipCore(ExtractionTarget& target, const Selection& selection, ZipCallback* callback, int& count);
    bool checkBeforeUnzipping(const ExtractionTarget& target, const XString& directory);
    std::optional<std::uint64_t> selectEntries(const ExtractionTarget& target, const Selection& selection,
                                               ZipCallback* callback);

    bool requireName(const XString& name);
    ClsZipEntry2* appendDeflated(const XString& name, ByteView deflated);

    bool AppendFilesCore(const XString& pattern, FileList& list, bool fullPaths, ZipCallback* callback, int& count);
    bool AppendOneFileCore(const std::string& path, bool fullPath, ZipCallback* callback);
    std::optional<std::string> findBaseDirectory();
    void appendPrefixEntries(std::string_view prefix, const std::string& base);
    void appendFileEntry(std::string_view name, std::string_view path, bool isDirectory);
    int appendListed(FileList& list, std::string_view prefix, bool fullPaths, ZipCallback* callback);

    /// Writes the archive without encryption to a temporary file, and hands its path to `build`. The checks and the
    /// hooks are those of every write, and the settings are back in place when `build` runs.
    bool writePlainZipFor(const std::function<bool(const char* zipPath)>& build, ZipCallback* callback);

    bool writeWithHooks(ZipCallback* callback, const Write& write);
    bool writeToDisk(ZipCallback* callback, const Write& write) {
        return writeWithHooks(callback, [&] { return WriteZipCore(write); });
    }
    Written WriteZipCore(const Write& write);
    bool prepareComment();
    Written replaceOwnFile(bool reopen, ZipCallback* callback);
    Written appendTo(const XString& path, ZipCallback* callback);
    Written replaceAppended(const XString& path, ZipCallback* callback);
    Written writeToFile(platform::File& file, const char* path, ZipCallback* callback);
    bool writePart(const std::string& path, std::size_t first, std::size_t end);
    bool ChopZipCore(const XString& path);

    /// In "ClsZip2Records.cpp".
    Written WriteZipToOutput(ZipOutput& out, ZipCallback* callback);

    ZipSystem* m_system;
    ZipEntryList m_entries;
    StringBuffer m_comment;

    int m_codePage;
    StringBuffer m_fileName{"unnamed.zip"};
    StringBuffer m_appendFromDir{"."};
    StringBuffer m_proxy;
    std::vector<std::string> m_exclusions;
    ExtPtrArray<XString> m_excludedDirs;
    SelfExtractorSettings m_selfExtractor;
};

} // namespace Zandrel
