// How an archive chooses the entries to extract, and tells a callback of them.

#include "base/CString.h"
#include "base/ProgressMonitor.h"
#include "foundation/MemoryDataPool.h"
#include "zip/archive/ClsZip2.h"
#include "zip/archive/VerifierComment.h"
#include "zip/entry/ExtractionTarget.h"
#include "zip/entry/ZipCallback.h"
#include "zip/format/ZipNames.h"

namespace Zandrel {
namespace {

constexpr std::size_t kEntriesPerPoll = 50;

bool wantsAbort(ZipCallback* callback, LogBase& log) {
    bool abort = false;
    if (callback)
        callback->abortCheck(abort);
    if (abort)
        log.logError("Unzip aborted by application");
    return abort;
}

/// Calls one of the two hooks that are told of a file, and gives its answer.
bool ask(ZipCallback& callback, decltype(&ZipCallback::ToBeUnzipped) hook, const ClsZipEntry2& entry) {
    bool answer = false;
    (callback.*hook)(zipNames::withBackslashes(entry.name()).c_str(), entry.GetCompressedSize(),
                     entry.GetUncompressedSize(), answer);
    return answer;
}

} // namespace

bool ClsZip2::Extract(const XString& directory, ZipCallback* callback) {
    return openAndUnzip("Extract", directory, {}, callback, nullptr);
}

bool ClsZip2::ExtractInto(const XString& directory, ZipCallback* callback) {
    return openAndUnzip("ExtractInto", directory, {.discardPaths = true}, callback, nullptr);
}

bool ClsZip2::ExtractNewer(const XString& directory, ZipCallback* callback) {
    return openAndUnzip("ExtractNewer", directory, {.newerOnly = true}, callback, nullptr);
}

bool ClsZip2::ExtractMatching(const XString& directory, const XString& pattern, ZipCallback* callback) {
    return openAndUnzip("ExtractMatching", directory, {.pattern = &pattern}, callback, nullptr);
}

bool ClsZip2::ExtractMatchingInto(const XString& directory, const XString& pattern, ZipCallback* callback) {
    return openAndUnzip("ExtractMatchingInto", directory, {.pattern = &pattern, .discardPaths = true}, callback,
                        nullptr);
}

bool ClsZip2::Unzip(const XString& directory, ZipCallback* callback, int& count) {
    return openAndUnzip("Unzip", directory, {}, callback, &count);
}

bool ClsZip2::UnzipInto(const XString& directory, ZipCallback* callback, int& count) {
    return openAndUnzip("UnzipInto", directory, {.discardPaths = true}, callback, &count);
}

bool ClsZip2::UnzipNewer(const XString& directory, ZipCallback* callback, int& count) {
    return openAndUnzip("UnzipNewer", directory, {.newerOnly = true}, callback, &count);
}

bool ClsZip2::UnzipMatching(const XString& directory, const XString& pattern, bool /*flag*/, ZipCallback* callback,
                            int& count) {
    return openAndUnzip("UnzipMatching", directory, {.pattern = &pattern}, callback, &count);
}

bool ClsZip2::UnzipMatchingInto(const XString& directory, const XString& pattern, bool /*flag*/, ZipCallback* callback,
                                int& count) {
    return openAndUnzip("UnzipMatchingInto", directory, {.pattern = &pattern, .discardPaths = true}, callback, &count);
}

bool ClsZip2::Selection::matches(const ClsZipEntry2& entry) const {
    return !pattern || matchesWildcard(zipNames::withBackslashes(entry.name()), pattern->utf8View(), false);
}

bool ClsZip2::openAndUnzip(const char* contextName, const XString& directory, const Selection& selection,
                           ZipCallback* callback, int* count) {
    const auto context = LogContext::forOperation(m_log, contextName);
    if (callback)
        callback->UnzipBegin();

    ExtractionTarget target(directory.utf8View(), selection.discardPaths);
    int extracted = 0;
    const bool done = checkBeforeUnzipping(target, directory) && (unzipCore(target, selection, callback, extracted) ||
                                                                  m_log.fail("Not all files extracted successfully."));
    if (count)
        *count = extracted;
    if (callback)
        callback->UnzipEnd();
    return done;
}

bool ClsZip2::checkBeforeUnzipping(const ExtractionTarget& target, const XString& directory) {
    if (verifierComment::announcesEncryption(m_comment.view()) && m_settings.crypt.password.empty())
        return m_log.fail("This Zip is encrypted and requires a password.");
    if (!checkVerifier("Invalid password (5)"))
        return false;
    if (target.create(m_log))
        return true;
    m_log.logData("directory", directory.getUtf8());
    return m_log.fail("Cannot set current directory");
}

bool ClsZip2::unzipCore(ExtractionTarget& target, const Selection& selection, ZipCallback* callback, int& count) {
    const auto total = selectEntries(target, selection, callback);
    if (!total)
        return false;

    ProgressMonitor monitor(callback, *total);
    MemoryDataPool pool;
    bool allExtracted = true;
    for (std::size_t index = 0; index < m_entries.size() && !monitor.abortRequested(); ++index) {
        ClsZipEntry2& entry = *m_entries.at(index);
        if (entry.IsCleared() || entry.isExcluded() || !selection.matches(entry))
            continue;
        if (!entry.UnzipToFile(target, m_log, &monitor, pool)) {
            allExtracted = false;
            continue;
        }
        ++count;
        if (callback && !entry.IsDirectory() && ask(*callback, &ZipCallback::FileUnzipped, entry))
            break;
    }
    if (!monitor.abortRequested())
        monitor.finish();
    return allExtracted;
}

/// Marks the entries that are too old or unwanted, and gives the size of the rest. Nothing after an abort.
std::optional<std::uint64_t> ClsZip2::selectEntries(const ExtractionTarget& target, const Selection& selection,
                                                    ZipCallback* callback) {
    if (wantsAbort(callback, m_log))
        return std::nullopt;
    std::uint64_t total = 0;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        ClsZipEntry2& entry = *m_entries.at(index);
        if (entry.IsCleared())
            continue;
        if (index % kEntriesPerPoll == 0 && wantsAbort(callback, m_log))
            return std::nullopt;

        entry.setExcluded(selection.newerOnly && !entry.isNewerThanFile(target));
        if (entry.isExcluded() || entry.IsDirectory() || !selection.matches(entry))
            continue;
        if (callback) {
            callback->setWriting(false);
            entry.setExcluded(ask(*callback, &ZipCallback::ToBeUnzipped, entry));
        }
        if (!entry.isExcluded())
            total += entry.GetUncompressedSize();
    }
    return total;
}

} // namespace Zandrel
