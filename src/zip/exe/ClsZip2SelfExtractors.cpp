// The members of `ClsZip2` that write self-extracting programs.

#include "base/ZandrelBzip2.h"
#include "foundation/FileSys.h"
#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "platform/TemporaryFile.h"
#include "zip/archive/ClsZip2.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/exe/ExeImage.h"
#include "zip/exe/SfxRuntime.h"
#include "zip/exe/ZipToExe.h"
#include "zip/simple/SimpleArchive.h"

namespace Zandrel {
namespace {

constexpr const char* kCannotWriteExe = "Failed to write EXE.";

/// The image needs the file no longer than it takes to open it.
std::unique_ptr<ExeImage> loadStub(ClsZip2& zip) {
    LogBase& log = zip.getLog();
    XString path;
    if (!zip.WriteSfxStub(path)) {
        log.logError("Cannot create temporary EXE.");
        return nullptr;
    }
    auto stub = ExeImage::open(path.getUtf8(), log);
    FileSys::deleteFile(path);
    if (!stub)
        log.logError("Failed to load temporary EXE.");
    return stub;
}

ZipToExe builderFor(const SelfExtractorSettings& settings) {
    ZipToExe builder;
    builder.setUnzipDir(settings.unzipDir.getString());
    builder.setProgressCaption(settings.progressCaption.getString());
    builder.setAutoParams(settings.autoParams.getString());
    builder.setAppTitle(settings.appTitle.getString());
    builder.setIconFile(settings.exeIcon.getString());
    builder.setNoInterface(settings.noInterface);
    return builder;
}

/// Every kind of encryption becomes that of the zip as a whole, the only one that a stub knows.
bool createSelfExtractor(ExeImage& stub, const char* zipPath, const SelfExtractorSettings& settings,
                         const ZipCryptParams& crypt, const char* exePath, LogBase& log) {
    const ZipToExe builder = builderFor(settings);
    const bool runsCommand = !settings.autoRun.view().empty();
    const char* command = settings.autoRun.getString();
    if (crypt.encryptionMode == ZipCryptParams::kNoAes && !crypt.pwdProtect) {
        return runsCommand ? builder.createAutorunExe(stub, zipPath, command, settings.autoTemp, exePath, log)
                           : builder.createExe(stub, zipPath, exePath, log);
    }
    const char* password = crypt.password.getString();
    return runsCommand ? builder.createEncryptedAutorunExe(stub, zipPath, crypt.keyLength, password, command,
                                                           settings.autoTemp, exePath, log)
                       : builder.createEncryptedExe(stub, zipPath, crypt.keyLength, password, exePath, log);
}

/// A file on disk that cannot be added is left out and clears `complete`. Any other failure ends the archive.
bool writeSimpleArchive(SimpleArchive& archive, const ZipEntryList& entries, bool& complete, LogBase& log) {
    if (!archive.writeSignature() || !archive.writeHeader() || !archive.writePropertiesEnd() ||
        !archive.writePasswordCheck())
        return log.fail("Failed to write header.");

    for (ClsZipEntry2* entry : entries) {
        if (entry->IsCleared() || entry->AddToSimpleArchive(archive, log))
            continue;
        complete = false;
        log.logData("FailedFile", entry->name().c_str());
        if (archive.isSpoiled() || entry->GetEntryType() != ClsZipEntry2::Kind::File)
            return log.fail(kCannotWriteExe);
    }
    return archive.writeEnd() || log.fail(kCannotWriteExe);
}

bool failOnTarget(const XString& path, LogBase& log) {
    failWithSystemError(log);
    log.logData("filename", path.getUtf8());
    return false;
}

} // namespace

bool ClsZip2::WriteExe(const XString& exePath, ZipCallback* callback) {
    const auto context = LogContext::forOperation(m_log, "WriteExe");
    const auto build = [&](const char* zipPath) {
        const auto stub = loadStub(*this);
        return stub &&
               (createSelfExtractor(*stub, zipPath, m_selfExtractor, m_settings.crypt, exePath.getUtf8(), m_log) ||
                m_log.fail("Failed to create EXE."));
    };
    return writePlainZipFor(build, callback);
}

bool ClsZip2::WriteSfxStub(XString& outPath) {
    outPath.clear();
    DataBuffer stub;
    SfxRuntime::getStub(stub);
    if (ZandrelBzip2::decompressBuffer(stub, stub) &&
        FileSys::writeTempFile(XString::fromUtf8("z2e.exe"), stub.view(), outPath, m_log))
        return true;
    m_log.logData("tempFilename", outPath.getUtf8());
    return false;
}

bool ClsZip2::WriteExe2(const XString& stubPath, const XString& exePath, bool encrypt, std::uint32_t keyLength,
                        const XString& password, std::uint32_t /*unused*/) {
    const auto context = LogContext::forOperation(m_log, "WriteExe2");
    DataBuffer stub;
    if (!stub.loadFileUtf8(stubPath.getUtf8(), m_log))
        return false;

    // The target may be a file that entries have yet to be read from.
    auto temporary = platform::TemporaryFile::createBeside(exePath.utf8View());
    if (!temporary || !temporary->file().write(stub.view()))
        return failOnTarget(exePath, m_log);

    OutputFile out(temporary->file(), OutputFile::Appending());
    SimpleArchive archive;
    archive.setOutput(&out);
    if (encrypt)
        archive.setEncryption(true, keyLength, password.getUtf8());
    bool complete = true;
    return writeSimpleArchive(archive, m_entries, complete, m_log) &&
           (temporary->replace(exePath.utf8View()) || failOnTarget(exePath, m_log)) && complete;
}

} // namespace Zandrel
