// Where an archive is written, and how each target is kept whole when the write fails.

#include "foundation/DirectoryCreation.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"
#include "platform/FileOperations.h"
#include "platform/TemporaryFile.h"
#include "zip/archive/ClsZip2.h"
#include "zip/archive/VerifierComment.h"
#include "zip/entry/ZipCallback.h"
#include "zip/format/TrailingZip.h"
#include "zip/format/ZipOutput.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::TemporaryFile;

constexpr const char* kCannotOpen = "Cannot open temporary file";
constexpr const char* kCannotWrite = "Cannot write temporary zip.";

void logOutputFailure(const char* failure, const char* path, LogBase& log) {
    log.logData("tempFileName", path);
    log.logError(failure);
}

bool requireOutputName(std::string_view path, LogBase& log) {
    if (!path.empty())
        return true;
    log.logError("Cannot write zip,fileName is empty");
    logOutputFailure(kCannotWrite, "", log);
    return false;
}

std::optional<TemporaryFile> tryTemporary(const StringBuffer& directory, const char* prefix, LogBase& log) {
    auto file = TemporaryFile::create(directory.view(), prefix);
    if (file) {
        log.logData("tempFile", file->path().c_str());
    } else {
        failWithSystemError(log);
        log.logError("Failed to open output Zip file");
        log.logData("zipFilename", directory.getString());
    }
    return file;
}

std::optional<TemporaryFile> createTemporary(const StringBuffer& directory, LogBase& log) {
    if (auto file = tryTemporary(directory, "znz", log))
        return file;
    log.logInfo("Retrying with a new temp filename");
    auto file = tryTemporary(directory, "znz2", log);
    if (!file)
        logOutputFailure(kCannotOpen, directory.getString(), log);
    return file;
}

bool moveIntoPlace(TemporaryFile& zip, const char* target, LogBase& log) {
    if (!zdir_ensureFileDirExists(target, log)) {
        log.logError("Unable to create Zip file");
        log.logData("filename", target);
    }
    if (zip.replace(target))
        return true;
    failWithSystemError(log);
    if (platform::statusOf(target))
        log.logError("Failed to delete existing Zip file");
    log.logData("from_filename", zip.path().c_str());
    log.logData("to_filename", target);
    return log.fail("Failed to move Zip file");
}

bool copyStart(const XString& path, std::uint64_t size, TemporaryFile& target, LogBase& log) {
    const platform::File source = FileSys::openForRead(path, log);
    if (source && ((target.file().writeContentOf(source) && target.file().resize(size)) || failWithSystemError(log)))
        return true;
    logOutputFailure(kCannotWrite, target.path().c_str(), log);
    return false;
}

/// Switches encryption off for as long as it lives. The password stays, since mapped entries may need it.
class SuspendedEncryption {
public:
    explicit SuspendedEncryption(ZipCryptParams& crypt)
        : m_crypt(crypt), m_mode(std::exchange(crypt.encryptionMode, ZipCryptParams::kNoAes)),
          m_pwdProtect(std::exchange(crypt.pwdProtect, false)) {}
    SuspendedEncryption(const SuspendedEncryption&) = delete;
    SuspendedEncryption& operator=(const SuspendedEncryption&) = delete;
    ~SuspendedEncryption() {
        m_crypt.encryptionMode = m_mode;
        m_crypt.pwdProtect = m_pwdProtect;
    }

private:
    ZipCryptParams& m_crypt;
    std::uint32_t m_mode;
    bool m_pwdProtect;
};

} // namespace

bool ClsZip2::WriteZip(ZipCallback* callback) {
    const auto context = LogContext::forOperation(m_log, "WriteZip");
    return writeToDisk(callback, [&] { return replaceOwnFile(true, callback); });
}

bool ClsZip2::WriteZipAndClose(ZipCallback* callback) {
    const auto context = LogContext::forOperation(m_log, "WriteZip");
    return writeToDisk(callback, [&] { return replaceOwnFile(false, callback); });
}

bool ClsZip2::WriteAppend(const XString& path, ZipCallback* callback) {
    const auto context = LogContext::forOperation(m_log, "WriteAppend");
    return writeToDisk(callback, [&] { return appendTo(path, callback); });
}

bool ClsZip2::RewriteAppend(const XString& path, ZipCallback* callback) {
    const auto context = LogContext::forOperation(m_log, "RewriteAppend");
    return writeToDisk(callback, [&] { return replaceAppended(path, callback); });
}

bool ClsZip2::WriteToMemory(DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "WriteToMemory");
    out.clear();
    const Written written = WriteZipCore([&] {
        ZipOutput output(out, m_log);
        const Written records = WriteZipToOutput(output, nullptr);
        if (records == Written::Nothing) {
            out.clear();
            logOutputFailure(kCannotWrite, "", m_log);
        }
        return records;
    });
    return written == Written::Wholly;
}

bool ClsZip2::writePlainZipFor(const std::function<bool(const char* zipPath)>& build, ZipCallback* callback) {
    return writeWithHooks(callback, [&] {
        auto zip = createTemporary(m_settings.tempDir, m_log);
        if (!zip)
            return Written::Nothing;
        const Written written = [&] {
            const SuspendedEncryption suspended(m_settings.crypt);
            return WriteZipCore([&] { return writeToFile(zip->file(), zip->path().c_str(), callback); });
        }();
        return written != Written::Nothing && build(zip->path().c_str()) ? written : Written::Nothing;
    });
}

bool ClsZip2::ChopZip(const XString& path) {
    const auto context = LogContext::forOperation(m_log, "ChopZip");
    return ChopZipCore(path);
}

bool ClsZip2::WriteNZip(const XString& baseName, int maxEntries) {
    const auto context = LogContext::forOperation(m_log, "WriteNZip");
    const std::size_t perPart = maxEntries > 0 ? static_cast<std::size_t>(maxEntries) : m_entries.size();
    bool allWritten = true;
    for (std::size_t first = 0; first < m_entries.size(); first += perPart) {
        const std::string path = baseName.getUtf8() + std::to_string(first / perPart + 1) + ".zip";
        if (!writePart(path, first, std::min(first + perPart, m_entries.size()))) {
            m_log.logData("filename", path.c_str());
            allWritten = m_log.fail("Failed to write a part of the Zip");
        }
    }
    return allWritten;
}

bool ClsZip2::writeWithHooks(ZipCallback* callback, const Write& write) {
    if (callback) {
        callback->WriteZipBegin();
        callback->setWriting(true);
    }
    const bool done = FileSys::isValidFilename(getFileName(), m_log) && write() == Written::Wholly;
    if (callback)
        callback->WriteZipEnd();
    return done;
}

/// Runs `write` with the comment that the encryption calls for. The comment lasts only if the archive is delivered.
ClsZip2::Written ClsZip2::WriteZipCore(const Write& write) {
    const StringBuffer previous = m_comment;
    const Written written = prepareComment() && checkZipComment(m_comment.view(), m_log) ? write() : Written::Nothing;
    if (written == Written::Nothing)
        m_comment = previous;
    return written;
}

bool ClsZip2::prepareComment() {
    const ZipCryptParams& crypt = m_settings.crypt;
    // A verifier that is left from a whole-data mode would refuse a new password.
    if (crypt.usesWinZipAes() && verifierComment::announcesEncryption(m_comment.view()))
        m_comment.clear();
    if (!crypt.usesWholeDataMode())
        return true;

    if (crypt.keyLength != 128 && crypt.keyLength != 192 && crypt.keyLength != 256)
        return m_log.fail("The key length for encrypted Zips must be 128, 192, or 256");
    auto verifier = crypt.password.empty() ? std::nullopt : verifierComment::make(get_Password());
    if (!verifier)
        return m_log.fail("A password must be specified for encrypted Zips.");
    m_comment.setString(std::move(*verifier));
    return true;
}

ClsZip2::Written ClsZip2::replaceOwnFile(bool reopen, ZipCallback* callback) {
    auto zip = requireOutputName(m_fileName.view(), m_log) ? createTemporary(m_settings.tempDir, m_log) : std::nullopt;
    const Written written = zip ? writeToFile(zip->file(), zip->path().c_str(), callback) : Written::Nothing;
    if (!zip || written == Written::Nothing || !moveIntoPlace(*zip, getFileName(), m_log))
        return Written::Nothing;

    if (reopen)
        return openFromFile() ? written : Written::Partly;
    clearArchive();
    m_fileName.setString("empty.zip");
    return written;
}

ClsZip2::Written ClsZip2::appendTo(const XString& path, ZipCallback* callback) {
    if (!requireOutputName(path.utf8View(), m_log))
        return Written::Nothing;
    const bool isNew = !platform::linkStatusOf(path.utf8View());
    platform::File file = FileSys::openForReadWrite(path, m_log);
    const auto oldSize = file.size();
    if (!oldSize) {
        m_log.logError("Failed to open output file");
        m_log.logData("filename", path.getUtf8());
        logOutputFailure(kCannotOpen, path.getUtf8(), m_log);
        return Written::Nothing;
    }

    const Written written = writeToFile(file, path.getUtf8(), callback);
    if (written == Written::Nothing) {
        const bool takenBack =
            isNew ? platform::removeFile(path.utf8View())
                  : platform::File::open(path.utf8View(), platform::File::Mode::Change).resize(*oldSize);
        if (!takenBack)
            failWithSystemError(m_log);
    }
    return written;
}

/// The new file is built apart, since the entries may lie in the very bytes that are to be cut off.
ClsZip2::Written ClsZip2::replaceAppended(const XString& path, ZipCallback* callback) {
    MemoryData old;
    LogNull quiet;
    const auto cut = old.openFile(path.getUtf8(), quiet) ? findTrailingZip(old, m_codePage) : std::nullopt;
    if (!cut)
        return appendTo(path, callback);

    const bool isSource = platform::isSameFile(path.utf8View(), openedPath());
    auto whole = createTemporary(m_settings.tempDir, m_log);
    if (!whole || !copyStart(path, cut->start, *whole, m_log))
        return Written::Nothing;
    const Written written = writeToFile(whole->file(), whole->path().c_str(), callback);
    if (written == Written::Nothing || !moveIntoPlace(*whole, path.getUtf8(), m_log))
        return Written::Nothing;

    // The mapped entries have moved.
    return !isSource || openFile(path.getUtf8()) ? written : Written::Partly;
}

/// Writes at the end of the file, and closes it.
ClsZip2::Written ClsZip2::writeToFile(platform::File& file, const char* path, ZipCallback* callback) {
    ZipOutput out(file, m_log);
    const Written written = WriteZipToOutput(out, callback);
    if (written != Written::Nothing && (file.close() || failWithSystemError(m_log)))
        return written;
    logOutputFailure(kCannotWrite, path, m_log);
    return Written::Nothing;
}

/// The entries stay ours, and so are read from our source and encrypted under our settings.
bool ClsZip2::writePart(const std::string& path, std::size_t first, std::size_t end) {
    if (platform::isSameFile(path, openedPath()))
        return m_log.fail("A part cannot replace the Zip that it is read from");

    ClsZip2 part(m_system);
    part.m_settings = m_settings;
    part.m_codePage = m_codePage;
    part.m_fileName.setString(path.c_str());
    for (std::size_t index = first; index < end; ++index)
        part.appendEntry(m_entries.at(index));
    return part.WriteZipAndClose(nullptr) || failWithStoryOf(part, "partLog");
}

bool ClsZip2::ChopZipCore(const XString& path) {
    MemoryData content;
    if (!content.openFile(path.getUtf8(), m_log))
        return false;
    const auto cut = findTrailingZip(content, m_codePage);
    if (!cut)
        return true;
    platform::File file = FileSys::openForReadWrite(path, m_log);
    return file && ((file.resize(cut->start) && file.close()) || failWithSystemError(m_log));
}

} // namespace Zandrel
