#pragma once

#include "foundation/XString.h"
#include "zip/archive/ZipHandle.h"

namespace Zandrel {

/// A handle of an entry; `ClsZipEntry2` gives the contracts of the operations. It keeps the entry alive, but closing
/// or rewriting the archive clears the entry.
class ZipEntryDn : public ZipHandle<ClsZipEntry2> {
public:
    /// Stands for nothing.
    ZipEntryDn() = default;
    ZipEntryDn(ZipSystem* system, std::uint32_t entryId, std::size_t indexHint)
        : ZipHandle(system, entryId, indexHint) {}

    /// The next entry of the archive that is not cleared; null after the last.
    std::unique_ptr<ZipEntryDn> NextEntry() const;

    // Properties

    std::uint32_t GetEntryID() const { return forward(&ClsZipEntry2::GetObjectId); }
    ClsZipEntry2::Kind GetEntryType() const { return forward(&ClsZipEntry2::GetEntryType); }
    bool IsDirectory() const { return forward(&ClsZipEntry2::IsDirectory); }
    void GetFileName(XString& out) const { forward(&ClsZipEntry2::GetFileName, out); }
    void SetFileName(const XString& name) { forward(&ClsZipEntry2::SetFileName, name); }
    void GetComment(XString& out) const;
    void SetComment(const XString& text) { forward(&ClsZipEntry2::SetComment, text.getUtf8()); }
    std::uint64_t GetUncompressedSize() const { return forward(&ClsZipEntry2::GetUncompressedSize); }
    std::uint64_t GetCompressedSize() const { return forward(&ClsZipEntry2::GetCompressedSize); }
    int GetCompressionLevel() const { return forward(&ClsZipEntry2::GetCompressionLevel); }
    void SetCompressionLevel(int level) { forward(&ClsZipEntry2::SetCompressionLevel, level); }
    std::uint32_t GetCompressionMethod() const { return forward(&ClsZipEntry2::GetCompressionMethod); }
    void SetCompressionMethod(std::uint32_t method) { forward(&ClsZipEntry2::SetCompressionMethod, method); }
    void GetFileDateTime(SYSTEMTIME& out) const { forward(&ClsZipEntry2::GetFileDateTime, out); }
    void SetFileDateTime(const SYSTEMTIME& time) { forward(&ClsZipEntry2::SetFileDateTime, time); }

    // Data

    [[nodiscard]] bool Inflate(DataBuffer& out) const { return forward(&ClsZipEntry2::Inflate, out); }
    [[nodiscard]] bool InflateToString(bool toCrlf, StringBuffer& out) const {
        return forward(&ClsZipEntry2::InflateToString, toCrlf, out);
    }
    [[nodiscard]] bool InflateAppend(StringBuffer& out) const { return forward(&ClsZipEntry2::InflateAppend, out); }
    [[nodiscard]] bool InflateToXString(const char* charset, XString& out) const {
        return forward(&ClsZipEntry2::InflateToXString, charset, out);
    }
    [[nodiscard]] bool Copy(DataBuffer& out) const { return forward(&ClsZipEntry2::Copy, out); }
    [[nodiscard]] bool CopyToBase64(StringBuffer& out) const { return forward(&ClsZipEntry2::CopyToBase64, out); }
    [[nodiscard]] bool CopyToHex(StringBuffer& out) const { return forward(&ClsZipEntry2::CopyToHex, out); }
    [[nodiscard]] bool AppendData(const DataBuffer& data) {
        return forward([&](ClsZipEntry2& entry) { return entry.AppendData(data); });
    }
    [[nodiscard]] bool AppendData(const StringBuffer& text) {
        return forward([&](ClsZipEntry2& entry) { return entry.AppendData(text); });
    }
    [[nodiscard]] bool ReplaceData(const DataBuffer& data) {
        return forward([&](ClsZipEntry2& entry) { return entry.ReplaceData(data); });
    }
    [[nodiscard]] bool ReplaceData(const StringBuffer& text) {
        return forward([&](ClsZipEntry2& entry) { return entry.ReplaceData(text); });
    }
    [[nodiscard]] bool Extract(const XString& directory) {
        return forward(&ClsZipEntry2::Extract, false, "Extract", directory);
    }
    [[nodiscard]] bool ExtractInto(const XString& directory) { return forward(&ClsZipEntry2::ExtractInto, directory); }

    // The log, which is the archive's

    void GetXmlLog(XString& out, bool crlf) const { forward(&ClsZipEntry2::GetXmlLogX, out, crlf); }
    void GetHtmlLog(XString& out, bool crlf) const { forward(&ClsZipEntry2::GetHtmlLogX, out, crlf); }
    void GetTextLog(XString& out, bool crlf) const { forward(&ClsZipEntry2::GetTextLogX, out, crlf); }

    /// False only without an entry.
    bool SaveXmlLog(const XString& path) const;
};

} // namespace Zandrel
