#pragma once

#include "foundation/ClsStringArray.h"
#include "zip/archive/ClsZip2.h"
#include "zip/archive/ZipEntryDn.h"

namespace Zandrel {

/// A handle of an archive: the way in for code outside this floor. `ClsZip2` gives the contracts of the operations.
/// The archive and all its entries live until this handle and the last handle of an entry have gone.
class ZipDn : public ZipHandle<ClsZip2> {
public:
    /// Null stands for no entry.
    using EntryHandle = std::unique_ptr<ZipEntryDn>;

    /// A new, empty archive in a registry of its own.
    ZipDn();
    static std::unique_ptr<ZipDn> create() { return std::make_unique<ZipDn>(); }

    // Opening

    bool NewZip(const XString& path) { return forward(&ClsZip2::NewZip, path); }
    [[nodiscard]] bool OpenZip(const XString& path) { return forward(&ClsZip2::OpenZip, path); }
    [[nodiscard]] bool OpenFromMemory(ByteView data) { return forward(&ClsZip2::OpenFromMemory, data); }
    [[nodiscard]] bool OpenFromWeb(const XString& url) { return forward(&ClsZip2::OpenFromWeb, url); }
    void CloseZip() { forward(&ClsZip2::CloseZip); }
    bool IsPasswordProtected(const XString& path) const { return forward(&ClsZip2::IsPasswordProtected, path); }

    // The list

    int GetNumEntries() const { return forward(&ClsZip2::get_NumEntries); }
    int GetNumFileEntries() const { return forward(&ClsZip2::get_NumFileEntries); }
    EntryHandle FirstEntry() const { return handleOf(forward(&ClsZip2::FirstEntry)); }
    EntryHandle GetEntryByIndex(int index) const { return handleOf(forward(&ClsZip2::GetEntryByIndex, index)); }
    EntryHandle GetEntryByName(const XString& name) const { return handleOf(forward(&ClsZip2::GetEntryByName, name)); }
    EntryHandle GetEntryByID(std::uint32_t id) const { return handleOf(forward(&ClsZip2::GetEntryByID, id)); }
    EntryHandle FirstMatchingEntry(const XString& pattern) const {
        return handleOf(forward(&ClsZip2::FirstMatchingEntry, pattern));
    }
    void GetDirectoryAsXML(XString& out) const;
    bool DeleteEntry(const ZipEntryDn& entry) { return forward(&ClsZip2::DeleteEntry, entry.lookup()); }
    void SetCompressionLevel(int level) { forward(&ClsZip2::SetCompressionLevel, level); }

    // Extraction

    [[nodiscard]] bool Extract(const XString& directory, ZipCallback* callback) {
        return forward(&ClsZip2::Extract, directory, callback);
    }
    [[nodiscard]] bool ExtractNewer(const XString& directory, ZipCallback* callback) {
        return forward(&ClsZip2::ExtractNewer, directory, callback);
    }
    [[nodiscard]] bool ExtractMatching(const XString& directory, const XString& pattern, ZipCallback* callback) {
        return forward(&ClsZip2::ExtractMatching, directory, pattern, callback);
    }
    [[nodiscard]] bool UnzipIntoOk(const XString& directory, ZipCallback* callback) {
        return UnzipInto(directory, callback) >= 0;
    }

    /// These give the count of the entries that were extracted, or -1.
    [[nodiscard]] int Unzip(const XString& directory, ZipCallback* callback) {
        return counted(&ClsZip2::Unzip, directory, callback);
    }
    [[nodiscard]] int UnzipNewer(const XString& directory, ZipCallback* callback) {
        return counted(&ClsZip2::UnzipNewer, directory, callback);
    }
    [[nodiscard]] int UnzipInto(const XString& directory, ZipCallback* callback) {
        return counted(&ClsZip2::UnzipInto, directory, callback);
    }
    [[nodiscard]] int UnzipMatching(const XString& directory, const XString& pattern, bool flag,
                                    ZipCallback* callback) {
        return counted(&ClsZip2::UnzipMatching, directory, pattern, flag, callback);
    }
    [[nodiscard]] int UnzipMatchingInto(const XString& directory, const XString& pattern, bool flag,
                                        ZipCallback* callback) {
        return counted(&ClsZip2::UnzipMatchingInto, directory, pattern, flag, callback);
    }

    // Appending data

    EntryHandle AppendData(const XString& name, ByteView data) { return append("AppendData", name, data); }
    EntryHandle AppendDataBuffer(const XString& name, const DataBuffer& data) { return AppendData(name, data.view()); }

    /// The text as UTF-16LE, and in the ANSI code page. Neither gets a mark or a terminator.
    EntryHandle AppendUnicode(const XString& name, const XString& text);
    EntryHandle AppendAnsi(const XString& name, const XString& text);

    /// These take raw deflate data: as bytes, in base64, and in hexadecimal.
    EntryHandle AppendCompressed(const XString& name, const DataBuffer& deflated);
    EntryHandle AppendBase64(const XString& name, const XString& text) {
        return handleOf(forward(&ClsZip2::AppendBase64, name, text.getAnsi()));
    }
    EntryHandle AppendBase64Text(const XString& name, const XString& hex) {
        return handleOf(forward(&ClsZip2::AppendHex, name, hex.getAnsi()));
    }

    EntryHandle AppendNew(const XString& name) { return handleOf(forward(&ClsZip2::AppendNew, name)); }
    EntryHandle InsertNew(const XString& name) { return handleOf(forward(&ClsZip2::InsertNew, name)); }
    [[nodiscard]] bool AppendZip(const XString& path) { return forward(&ClsZip2::AppendZip, path); }

    // Appending files. A null list of patterns does nothing.

    [[nodiscard]] bool AppendOneFileOrDir(const XString& path, bool fullPath) {
        return forward(&ClsZip2::AppendOneFileOrDir, path, fullPath);
    }
    [[nodiscard]] bool AppendFiles(const XString& pattern, bool recurse, ZipCallback* callback, int& count) {
        return forward(&ClsZip2::AppendFiles, pattern, recurse, callback, count);
    }
    [[nodiscard]] bool AppendFilesEx(const XString& pattern, bool recurse, bool fullPaths, bool archiveOnly,
                                     bool includeHidden, bool includeSystem, ZipCallback* callback, int& count) {
        return forward(&ClsZip2::AppendFilesEx, pattern, recurse, fullPaths, archiveOnly, includeHidden, includeSystem,
                       callback, count);
    }
    [[nodiscard]] bool AppendMultiple(const ClsStringArray* patterns, bool recurse, ZipCallback* callback, int& count) {
        return patterns && forward(&ClsZip2::AppendMultiple, patterns, recurse, callback, count);
    }
    void SetExclusions(const ClsStringArray* patterns);
    std::unique_ptr<ClsStringArray> GetExclusions() const { return forward(&ClsZip2::GetExclusions); }
    void ExcludeDir(const XString& name) { forward(&ClsZip2::ExcludeDir, name); }

    // Writing

    [[nodiscard]] bool WriteZip(ZipCallback* callback) { return forward(&ClsZip2::WriteZip, callback); }
    [[nodiscard]] bool WriteZipAndClose(ZipCallback* callback) { return forward(&ClsZip2::WriteZipAndClose, callback); }
    [[nodiscard]] bool WriteNZip(const XString& baseName, int maxEntries) {
        return forward(&ClsZip2::WriteNZip, baseName, maxEntries);
    }
    [[nodiscard]] bool WriteToMemory(DataBuffer& out) { return forward(&ClsZip2::WriteToMemory, out); }
    [[nodiscard]] bool WriteAppend(const XString& path, ZipCallback* callback) {
        return forward(&ClsZip2::WriteAppend, path, callback);
    }
    [[nodiscard]] bool RewriteAppend(const XString& path, ZipCallback* callback) {
        return forward(&ClsZip2::RewriteAppend, path, callback);
    }
    [[nodiscard]] bool ChopZip(const XString& path) { return forward(&ClsZip2::ChopZip, path); }

    // Executables

    [[nodiscard]] bool WriteExe(const XString& exePath, ZipCallback* callback) {
        return forward(&ClsZip2::WriteExe, exePath, callback);
    }
    [[nodiscard]] bool WriteExe2(const XString& stubPath, const XString& exePath, bool encrypt, std::uint32_t keyLength,
                                 const XString& password, std::uint32_t unused) {
        return forward(&ClsZip2::WriteExe2, stubPath, exePath, encrypt, keyLength, password, unused);
    }
    [[nodiscard]] bool OpenEmbedded(const XString& exePath, const XString& resourceName) {
        return forward(&ClsZip2::OpenEmbedded, exePath, resourceName);
    }
    [[nodiscard]] bool OpenMyEmbedded(const XString& resourceName) {
        return forward(&ClsZip2::OpenMyEmbedded, resourceName);
    }
    [[nodiscard]] bool AddEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath) {
        return forward(&ClsZip2::AddEmbedded, exePath, resourceName, zipPath);
    }
    [[nodiscard]] bool AddEmbeddedFromMemory(const XString& exePath, const XString& resourceName, ByteView zip) {
        return forward(&ClsZip2::AddEmbeddedFromMemory, exePath, resourceName, zip);
    }
    [[nodiscard]] bool ReplaceEmbedded(const XString& exePath, const XString& resourceName, const XString& zipPath) {
        return forward(&ClsZip2::ReplaceEmbedded, exePath, resourceName, zipPath);
    }
    [[nodiscard]] bool RemoveEmbedded(const XString& exePath, const XString& resourceName) {
        return forward(&ClsZip2::RemoveEmbedded, exePath, resourceName);
    }

    // Settings

    void GetFileName(XString& out) const { forward(&ClsZip2::get_FileNameX, out); }
    void SetFileName(const XString& text) { forward(&ClsZip2::put_FileNameX, text); }
    void GetComment(XString& out) const { forward(&ClsZip2::get_CommentX, out); }
    void SetComment(const XString& text) { forward(&ClsZip2::put_CommentX, text); }
    void SetPassword(const XString& password) { forward(&ClsZip2::put_Password, password.getUtf8()); }
    bool GetPasswordProtect() const { return forward(&ClsZip2::get_PasswordProtect); }
    void SetPasswordProtect(bool on) { forward(&ClsZip2::put_PasswordProtect, on); }
    std::uint32_t GetEncryption() const { return forward(&ClsZip2::get_Encryption); }
    void SetEncryption(std::uint32_t mode) { forward(&ClsZip2::put_Encryption, mode); }
    std::uint32_t GetEncryptKeyLength() const { return forward(&ClsZip2::get_EncryptKeyLength); }
    void SetEncryptKeyLength(std::uint32_t bits) { forward(&ClsZip2::put_EncryptKeyLength, bits); }
    void GetTempDir(XString& out) const { forward(&ClsZip2::get_TempDirX, out); }
    void SetTempDir(const XString& text) { forward(&ClsZip2::put_TempDirX, text); }
    void GetAppendFromDir(XString& out) const { forward(&ClsZip2::get_AppendFromDirX, out); }
    void SetAppendFromDir(const XString& text) { forward(&ClsZip2::put_AppendFromDirX, text); }
    void GetPathPrefix(XString& out) const { forward(&ClsZip2::get_PathPrefixX, out); }
    void SetPathPrefix(const XString& text) { forward(&ClsZip2::put_PathPrefixX, text); }
    bool GetDiscardPaths() const { return forward(&ClsZip2::get_DiscardPaths); }
    void SetDiscardPaths(bool on) { forward(&ClsZip2::put_DiscardPaths, on); }
    void GetProxy(XString& out) const { forward(&ClsZip2::get_ProxyX, out); }
    void SetProxy(const XString& text) { forward(&ClsZip2::put_ProxyX, text); }
    void GetVersion(StringBuffer& out) const;

    /// Without an archive, the system's.
    int GetOemCodePage() const;
    void SetOemCodePage(int codePage) { forward(&ClsZip2::put_OemCodePage, codePage); }

    /// The archive's `ClearArchiveAttribute`.
    bool GetStoredFlag() const { return forward(&ClsZip2::get_ClearArchiveAttribute); }
    void SetStoredFlag(bool on) { forward(&ClsZip2::put_ClearArchiveAttribute, on); }

    // The settings of `WriteExe`

    void GetAppTitle(XString& out) const { forward(&ClsZip2::get_AppTitleX, out); }
    void SetAppTitle(const XString& text) { forward(&ClsZip2::put_AppTitleX, text); }
    void GetProgressCaption(XString& out) const { forward(&ClsZip2::get_ProgressCaptionX, out); }
    void SetProgressCaption(const XString& text) { forward(&ClsZip2::put_ProgressCaptionX, text); }
    void GetUnzipDir(XString& out) const { forward(&ClsZip2::get_UnzipDirX, out); }
    void SetUnzipDir(const XString& text) { forward(&ClsZip2::put_UnzipDirX, text); }
    void GetAutoParams(XString& out) const { forward(&ClsZip2::get_AutoParamsX, out); }
    void SetAutoParams(const XString& text) { forward(&ClsZip2::put_AutoParamsX, text); }
    void GetAutoRun(XString& out) const { forward(&ClsZip2::get_AutoRunX, out); }
    void SetAutoRun(const XString& text) { forward(&ClsZip2::put_AutoRunX, text); }
    void GetExeIcon(XString& out) const { forward(&ClsZip2::get_ExeIconX, out); }
    void SetExeIcon(const XString& text) { forward(&ClsZip2::put_ExeIconX, text); }
    bool GetAutoTemp() const { return forward(&ClsZip2::get_AutoTemp); }
    void SetAutoTemp(bool on) { forward(&ClsZip2::put_AutoTemp, on); }
    bool GetNoInterface() const { return forward(&ClsZip2::get_NoInterface); }
    void SetNoInterface(bool on) { forward(&ClsZip2::put_NoInterface, on); }

    // The log

    void GetXmlLog(XString& out, bool crlf) const { forward(&ClsZip2::GetXmlLogX, out, crlf); }
    void GetHtmlLog(XString& out, bool crlf) const { forward(&ClsZip2::GetHtmlLogX, out, crlf); }
    void GetTextLog(XString& out, bool crlf) const { forward(&ClsZip2::GetTextLogX, out, crlf); }
    [[nodiscard]] bool SaveXmlLog(const XString& path) const { return forward(&ClsZip2::SaveXmlLogX, path); }

private:
    template <class Operation, class... Arguments>
    int counted(Operation operation, Arguments&... arguments) {
        int count = 0;
        return forward(operation, arguments..., count) ? count : -1;
    }

    EntryHandle handleOf(const ClsZipEntry2* entry) const;
    EntryHandle append(const char* contextName, const XString& name, ByteView data);
};

} // namespace Zandrel
