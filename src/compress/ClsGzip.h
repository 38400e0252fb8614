#pragma once

#include "foundation/ClsBase.h"
#include "foundation/XString.h"
#include "platform/TimeRecords.h"

namespace Zandrel {

class CoderInput;
class DataSource;
class Output;

/// Writes one gzip member (RFC 1952) and reads gzip data, between files and buffers, in constant memory.
///
/// Compressing writes the properties into the member; uncompressing replaces all but the time by the first member's.
/// Uncompressing reads every member, each checked against its trailer, as `GzipMembers` says, so that a damaged or
/// cut-off member fails it. An output file is replaced, unless it is the input, which is refused; an output buffer is
/// appended to. After a failure the output keeps what had been written.
class ClsGzip : public ClsBase {
public:
    /// The name and the comment are stored as ANSI text.
    void get_Filename(XString& out) const { out = m_filename; }
    void put_Filename(const XString& name) { m_filename = name; }
    void get_Comment(XString& out) const { out = m_comment; }
    void put_Comment(const XString& comment) { m_comment = comment; }

    /// With more than 65,535 bytes, compressing fails.
    void get_ExtraData(DataBuffer& out) const { out.copyFrom(m_extraData); }
    void put_ExtraData(const DataBuffer& data) { m_extraData.copyFrom(data); }

    /// UTC; all zero when there is none. A time that is invalid, or not within 1970 to 2106, is stored as none.
    void get_LastMod(SYSTEMTIME& out) const { out = m_lastMod; }
    void put_LastMod(const SYSTEMTIME& time) { m_lastMod = time; }

    /// These two first take the file's time, and its path, directories and all, as the name.
    [[nodiscard]] bool CompressFile(const XString& inPath, const XString& outPath);
    [[nodiscard]] bool CompressFileToMem(const XString& inPath, DataBuffer& out);

    [[nodiscard]] bool CompressMemToFile(const DataBuffer& in, const XString& outPath);
    [[nodiscard]] bool CompressMemory(const DataBuffer& in, DataBuffer& out);

    /// The new file gets the member's time, if it has one. An empty `outPath` means the first of these that there is:
    /// the stored name without its directories; the path last given to `UncompressFile`, less its ".gz"; "ungzip.dat".
    [[nodiscard]] bool UncompressFile(const XString& inPath, const XString& outPath);
    [[nodiscard]] bool UncompressMemToFile(const DataBuffer& in, const XString& outPath);

    [[nodiscard]] bool UncompressFileToMem(const XString& inPath, DataBuffer& out);
    [[nodiscard]] bool UncompressMemory(const DataBuffer& in, DataBuffer& out);

    // Whole files, as they are

    [[nodiscard]] bool WriteFile(const char* utf8Path, const DataBuffer& data);
    [[nodiscard]] bool WriteFileX(const XString& path, const DataBuffer& data) {
        return WriteFile(path.getUtf8(), data);
    }
    [[nodiscard]] bool ReadFile(const char* utf8Path, DataBuffer& out);
    [[nodiscard]] bool ReadFileX(const XString& path, DataBuffer& out) { return ReadFile(path.getUtf8(), out); }

private:
    // "ClsGzipWriting.cpp"

    /// `to` is a path or a buffer.
    template <class To>
    bool compressFile(const XString& inPath, To& to);
    template <class To>
    bool compressMemory(const DataBuffer& in, To& to);

    bool checkExtraData();
    void takeTimeOf(const XString& path);
    DataBuffer makeHeader() const;
    bool writeGzip(DataSource& source, Output& out);
    bool deflateToOutput(DataSource& source, Output& out, std::uint32_t& crc, std::uint64_t& size);

    // "ClsGzipReading.cpp"

    bool uncompressToFile(CoderInput& input, const XString& outPath);
    bool uncompressToMemory(CoderInput& input, DataBuffer& out);
    bool readGzip(CoderInput& input, Output* out, std::uint32_t& modTime);
    bool readHeader(DataSource& source, std::uint32_t& modTime);
    void chooseOutputPath();
    bool decodeMembers(DataSource& source, Output& out);
    void setOutputTime(std::uint32_t modTime);

    DataBuffer m_extraData;
    XString m_filename;
    XString m_comment;
    SYSTEMTIME m_lastMod;
    XString m_gzipPath;   ///< last given to `UncompressFile`
    XString m_outputPath; ///< last written by uncompressing
};

} // namespace Zandrel
