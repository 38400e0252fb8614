// How each kind of entry becomes a file or a directory.

#include "base/ProgressMonitor.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/FileSys.h"
#include "foundation/MemoryDataPool.h"
#include "foundation/OutputFile.h"
#include "foundation/SystemFailure.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/ExtractionTarget.h"
#include "zip/entry/StoredEntry.h"
#include "zip/entry/ZipEntryOwner.h"
#include "zip/format/ZipNames.h"

namespace Zandrel {
namespace {

/// Logs what failed, and why the system call of that name did.
void logFailedCall(const char* failure, const char* call, LogBase& log) {
    const std::string reason = std::string(call) + ": " + platform::lastErrorText();
    log.logError(failure);
    log.logError(reason.c_str());
}

bool failOnFile(const char* failure, const char* call, const std::string& path, LogBase& log) {
    logFailedCall(failure, call, log);
    log.logData("filename", path.c_str());
    return false;
}

bool extractDirectory(const ExtractionTarget& target, const std::string& name, std::optional<FILETIME> time,
                      LogBase& log) {
    const auto path = target.pathFor(name, log);
    if (!path || !zdir_ensureDirExists(path->c_str(), log))
        return false;
    if (time)
        static_cast<void>(platform::File::open(*path, platform::File::Mode::Change).setTimes(*time, *time));
    return true;
}

/// The path for a file, whose directories then exist.
std::optional<std::string> makeWayFor(const std::string& name, ExtractionTarget& target, LogBase& log) {
    auto path = target.pathFor(name, log);
    if (path && !target.prepareFor(*path, log)) {
        log.logError("Dir cannot be created.");
        return std::nullopt;
    }
    return path;
}

platform::File createOutputFile(const std::string& path, const std::string& archivePath, LogBase& log) {
    platform::File file = platform::File::open(path, platform::File::Mode::CreateNew);
    if (file)
        return file;
    if (platform::isSameFile(path, archivePath))
        log.logError("An entry cannot replace the Zip that it is read from");
    else
        file = OutputFile::openForWriteUtf8(path.c_str(), log);
    if (!file)
        log.logError("Failed to open file for write");
    return file;
}

bool decodeInto(platform::File& file, StoredEntry& stored, ProgressMonitor* monitor, LogBase& log) {
    OutputFile out(file);
    if (stored.decodeTo(&out, monitor, log))
        return true;
    if (!out.close())
        failWithSystemError(log);
    return log.fail("Unzip failed");
}

bool applyAttributes(const std::string& path, std::uint32_t attributes, LogBase& log) {
    return attributes == attribute::kArchive || FileSys::setFileAttributes(XString::fromUtf8(path), attributes) ||
           failOnFile("Failed to set file attributes", "SetFileAttributes", path, log);
}

} // namespace

bool ClsZipEntry2::UnzipToFile(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor, MemoryDataPool& pool) {
    switch (GetEntryType()) {
    case Kind::Mapped: return ExtractToFile(target, log, monitor, pool);
    case Kind::File: return ExtractFileEntry(target, log, monitor);
    case Kind::Data: return ExtractDataEntry(target, log, monitor);
    default: return false;
    }
}

bool ClsZipEntry2::Extract(bool discardPaths, const char* contextName, const XString& directory) {
    LogBase& log = ownLog();
    const LogContext context(log, contextName);
    ExtractionTarget target(directory.utf8View(), discardPaths);
    if (!target.create(log))
        return false;
    switch (GetEntryType()) {
    case Kind::Mapped: return ExtractMappedEntry(target, log);
    case Kind::File: return ExtractFileEntry(target, log, nullptr);
    case Kind::Data: return ExtractDataEntry(target, log, nullptr);
    default: return true;
    }
}

bool ClsZipEntry2::ExtractToFile(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor,
                                 MemoryDataPool& pool) const {
    const std::uint64_t doneBefore = monitor ? monitor->getAmountDone() : 0;
    const bool extracted = extractStored(target, Metadata::Applied, log, monitor, pool);

    // An entry that fails still counts in full, so that the percentages reach 100.
    const std::uint64_t reported = monitor ? monitor->getAmountDone() - doneBefore : 0;
    if (monitor && !extracted && !monitor->abortRequested() && reported < GetUncompressedSize())
        monitor->consumeProgress(GetUncompressedSize() - reported);
    return extracted;
}

bool ClsZipEntry2::ExtractMappedEntry(ExtractionTarget& target, LogBase& log) const {
    MemoryDataPool pool;
    return extractStored(target, Metadata::Ignored, log, nullptr, pool);
}

bool ClsZipEntry2::extractStored(ExtractionTarget& target, Metadata metadata, LogBase& log, ProgressMonitor* monitor,
                                 MemoryDataPool& pool) const {
    auto stored = openStored(pool, kCannotAccessToInflate, log);
    if (!stored)
        return false;
    const auto time = metadata == Metadata::Applied ? std::optional(mapping().centralTime().toUtc()) : std::nullopt;
    if (m_isDirectory)
        return target.discardsPaths() ? target.pathFor(name(), log).has_value()
                                      : extractDirectory(target, name(), time, log);

    const auto path = makeWayFor(name(), target, log);
    if (!path)
        return false;
    platform::File file = createOutputFile(*path, m_owner->openedPath(), log);
    if (!file || !decodeInto(file, *stored, monitor, log))
        return false;
    if (time && !file.setTimes(*time, *time))
        return failOnFile("Failed to set file time", "SetFileTime", *path, log);
    if (!file.close())
        return failOnFile("Unzip failed", "CloseHandle", *path, log);
    return metadata == Metadata::Ignored || applyAttributes(*path, mapping().record->getAttributes(), log);
}

bool ClsZipEntry2::ExtractFileEntry(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor) {
    const std::string& source = filePath().fullPath;
    if (source.empty())
        return log.fail("Full filename missing for inflate.");
    if (const auto status = platform::statusOf(source))
        m_isDirectory = status->isDirectory();
    if (m_isDirectory)
        return extractDirectory(target, name(), std::nullopt, log);

    const auto path = makeWayFor(name(), target, log);
    if (!path)
        return false;
    if (!FileSys::copyFile(XString::fromUtf8(source), XString::fromUtf8(*path), false)) {
        logFailedCall("Failed to copy file", "CopyFile", log);
        log.logData("copy_from", source.c_str());
        log.logData("copy_to", path->c_str());
        return false;
    }
    if (monitor)
        monitor->consumeProgress(GetUncompressedSize());
    return true;
}

bool ClsZipEntry2::ExtractDataEntry(ExtractionTarget& target, LogBase& log, ProgressMonitor* monitor) const {
    if (zipNames::namesDirectory(name()) && altData().getDataSize() == 0)
        return extractDirectory(target, name(), std::nullopt, log);
    const auto path = makeWayFor(name(), target, log);
    return path && altData().writeToFile(false, path->c_str(), log, monitor);
}

} // namespace Zandrel
