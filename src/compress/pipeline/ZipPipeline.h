#pragma once

#include "compress/pipeline/DecryptingSource.h"
#include "compress/pipeline/PipelineHelp.h"
#include "compress/pipeline/TransferSource.h"

#include <functional>

namespace Zandrel {

/// Moves the data of one zip entry or gzip member: decrypts and inflates the source, deflates and encrypts the output,
/// each as it is told. The base says how the output is encrypted. Set it up, run it once, read the sizes.
///
/// Every route takes every kind of source, and a file or a `DataSource` passes in constant memory. Steps that cannot
/// stream go through temporary files, which are gone when `run` returns.
class ZipPipeline : public ZipCryptParams {
public:
    // The source. Set one; no source at all is a failure, unlike one of zero bytes.

    void setSourceFile(const char* utf8Path) { m_source.setFile(std::string(viewOf(utf8Path))); }
    void setSourceData(ByteView data) { m_source.takeBytes(DataBuffer(data)); }

    /// As `setSourceData`, without the copy. The bytes must last until the run is over.
    void borrowSourceData(ByteView data) { m_source.borrowBytes(data); }

    /// Borrowed. If it is encrypted, it must end where the entry's data end.
    void setSource(DataSource* source) { m_callersStream = source; }

    /// The AES modes then encrypt no bytes, rather than the deflate data that stand for none.
    void setSourceFileEmpty() { m_sourceFileEmpty = true; }

    // The encryption of the source

    /// Whether the source is encrypted in the mode of `setSourceEncryption`. WinZip AES is authenticated before
    /// anything is written. Whole-data sources are always inflated, whatever `setInflate` says.
    void setSourceEncrypted(bool encrypted) { m_sourceEncrypted = encrypted; }
    void setSourceEncryption(std::uint32_t mode, std::uint32_t keyBits);

    /// Whether the source, which must then not be a file, has the traditional cipher; and what its header is checked
    /// against. The CRC is not compared with that of the data.
    void setPwdCheck(bool encrypted, std::uint32_t crc, std::uint32_t dosTime, bool hasDataDescriptor);

    void setDecodePassword(const char* text) { m_decodePassword.setString(text); }

    // The work

    /// Whether the source is deflated, and whether the output is to be. With both, the deflate data are copied.
    void setInflate(bool sourceIsDeflated) { m_inflate = sourceIsDeflated; }
    void setDeflate(bool outputIsDeflated) { m_deflate = outputIsDeflated; }
    void setCompressionLevel(int level) { m_level = level; }

    /// Both are borrowed. The output is only written to, never moved. Inflating may outlast an abort.
    void setOutput(Output* output) { m_output = output; }
    void setProgressMonitor(ProgressMonitor* monitor) { m_monitor = monitor; }

    /// Null or empty means the system's.
    void setTempDir(const char* utf8Path) { m_tempDir = viewOf(utf8Path); }

    /// False for a wrong password, damaged data, a failed read or write, an abort, or an output mode above 4.
    /// The output keeps what was written before that; `crc` and the sizes are then 0.
    ///
    /// `crc` and the uncompressed size are those of the plain data, except that
    /// - for WinZip AES output `crc` is 0;
    /// - for whole-data output they describe the encrypted bytes, which are then deflated again;
    /// - deflate data that are copied from an unencrypted source are not opened, unless the traditional cipher needs
    ///   their CRC. The two then describe the bytes copied, and the caller must take the true ones from its record.
    ///
    /// The traditional cipher finds its own check value, and has been applied exactly when anything was written.
    [[nodiscard]] bool run(std::uint32_t& crc, LogBase& log);

    std::uint64_t getUncompressedSize() const { return m_totals.uncompressed; }

    /// The bytes written, with all that encryption adds.
    std::uint64_t getCompressedSize() const { return m_totals.written; }

    /// The CRC of the plain data whatever the output's encryption, to check a source against its record.
    /// Nothing after a failure, for deflate data that were not opened, and for whole-data output that is not deflated.
    std::optional<std::uint32_t> getPlainCrc() const { return m_plainCrc; }

private:
    static constexpr const char* kCannotOpenToCopy = "Failed to open file for reading (4)";
    static constexpr const char* kCannotOpenToDeflate = "Failed to open file for reading (5)";
    static constexpr const char* kCannotOpenForAes = "Failed to open file for reading (6)";
    static constexpr const char* kCannotOpenForPwdProtect = "Failed to open file for reading (7)";

    struct Totals {
        std::uint32_t crc = 0;
        std::uint64_t uncompressed = 0;
        std::uint64_t written = 0;
    };

    /// What the header of a source with the traditional cipher is checked against.
    struct PwdCheck {
        std::uint32_t crc;
        std::uint32_t dosTime;
        bool hasDataDescriptor;
    };

    // The routes, and their plain steps: "ZipPipeline.cpp"

    void chooseSource();
    bool checkSetUp(LogBase& log) const;
    bool runRoute(LogBase& log);
    bool runInflateDeflate(LogBase& log);
    bool runInflate(LogBase& log);
    bool runDeflate(LogBase& log);
    bool runStore(LogBase& log);

    bool copyWithCrc(Output& out, LogBase& log);
    bool inflateToOutput(Output& out, LogBase& log);
    bool deflateToOutput(Output& out, const char* openFailure, LogBase& log);
    bool inflateWith(const PipelineHelp& help, Output& out, LogBase& log);
    std::optional<Totals> measureDeflatedSource(LogBase& log);
    DataSource* openSource(const char* failure, LogBase& log);
    PipelineHelp makeHelp() const;

    // Steps that replace the source by a temporary file: "ZipPipelineTempFiles.cpp"

    using Writer = std::function<bool(Output&)>;

    std::optional<platform::TemporaryFile> makeTempName(const char* failure, const char* nameTag, LogBase& log) const;
    bool replaceSource(std::optional<platform::TemporaryFile> file, const Writer& write);
    bool inflateSourceToTemp(LogBase& log);
    bool deflateSourceToTemp(LogBase& log);
    bool rewriteSource(LogBase& log, const Writer& write);
    bool makeSourceRereadable(LogBase& log);

    // "ZipPipelineDecryption.cpp"

    bool prepareAesSource(LogBase& log);
    bool decryptWinZipAesSource(LogBase& log);
    bool decryptWholeDataSource(LogBase& log);
    bool decodePwdProtected(LogBase& log);
    bool checkPwdHeader(ByteView start, PwdProtect& cipher, LogBase& log) const;

    // "ZipPipelineEncryption.cpp"

    bool deflatePwdProtected(LogBase& log);
    bool storePwdProtected(LogBase& log);
    bool findCheckValue(const char* openFailure, LogBase& log);
    bool confirmCheckValue(LogBase& log) const;
    bool winZipAesToOutput(LogBase& log, const Writer& write);
    bool wholeDataToOutput(LogBase& log);
    bool aesEncryptSource(LogBase& log);

    TransferSource m_source;
    DataSource* m_callersStream = nullptr;
    bool m_sourceFileEmpty = false;

    bool m_sourceEncrypted = false;
    std::uint32_t m_sourceMode = kNoAes;
    std::uint32_t m_sourceKeyBits = 0;
    std::optional<PwdCheck> m_pwdCheck;
    StringBuffer m_decodePassword;
    std::optional<DecryptingSource> m_decryptingSource;

    bool m_inflate = false;
    bool m_deflate = false;
    int m_level = 6;
    Output* m_output = nullptr;
    ProgressMonitor* m_monitor = nullptr;
    std::string m_tempDir;
    Totals m_totals;
    std::optional<std::uint32_t> m_plainCrc;
};

} // namespace Zandrel
