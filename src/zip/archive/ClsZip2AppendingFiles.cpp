// How an archive gets entries that stand for files and directories on disk, and which names they take.

#include "base/Ascii.h"
#include "base/CString.h"
#include "foundation/ClsStringArray.h"
#include "foundation/FileInfo.h"
#include "foundation/FileList.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "zip/archive/ClsZip2.h"
#include "zip/entry/ZipCallback.h"
#include "zip/format/ZipNames.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::kPathSeparators;

constexpr const char* kMissingSource = "Failed to add files, source directory may not exist.";

std::string resolve(const std::string& base, std::string_view path) {
    return platform::isAbsolutePath(path) ? std::string(path) : platform::joinPath(base, path);
}

std::string_view withoutRoot(std::string_view fullPath) {
    return ascii::trimLeft(fullPath, kPathSeparators);
}

/// The directories of a relative pattern, with a final `/`. A directory that is named outright is one of them.
std::string prefixOf(std::string_view pattern, bool namesDirectory) {
    if (platform::isAbsolutePath(pattern) || pattern.find(':') == 1)
        return {};
    const std::string_view last = platform::fileNameOf(pattern);
    if (namesDirectory && !last.empty() && last != "." && last != "..")
        return zipNames::withSlashes(pattern) + '/';
    return zipNames::withSlashes(pattern.substr(0, pattern.size() - last.size()));
}

/// Calls one of the two hooks that are told of a file, if there is a callback, and gives its answer.
bool ask(ZipCallback* callback, decltype(&ZipCallback::ToBeAdded) hook, const char* path, std::uint64_t size) {
    bool answer = false;
    if (callback)
        (callback->*hook)(path, size, answer);
    return answer;
}

} // namespace

bool ClsZip2::AppendFilesEx(const XString& pattern, bool recurse, bool fullPaths, bool archiveOnly, bool includeHidden,
                            bool includeSystem, ZipCallback* callback, int& count) {
    const auto context = LogContext::forOperation(m_log, "AppendFilesEx");
    FileList list;
    list.setRecurse(recurse);
    list.setArchiveOnly(archiveOnly);
    list.setIncludeHidden(includeHidden);
    list.setIncludeSystem(includeSystem);
    list.setExclusions(&m_excludedDirs);

    if (callback)
        callback->AddFilesBegin();
    const bool done = AppendFilesCore(pattern, list, fullPaths, callback, count);
    if (callback)
        callback->AddFilesEnd();
    return done;
}

bool ClsZip2::AppendMultiple(const ClsStringArray* patterns, bool recurse, ZipCallback* callback, int& count) {
    if (!patterns || patterns->get_Count() == 0) {
        const auto context = LogContext::forOperation(m_log, "AppendMultiple");
        return patterns || m_log.fail("NULL argument");
    }
    bool allWalked = true;
    for (int index = 0; index < patterns->get_Count(); ++index) {
        const char* text = patterns->GetString(index);
        const XString pattern = patterns->get_Utf8() ? XString::fromUtf8(text) : XString::fromAnsi(text);
        int added = 0;
        allWalked = AppendFiles(pattern, recurse, callback, added) && allWalked;
        count += added;
    }
    return allWalked;
}

bool ClsZip2::AppendOneFileOrDir(const XString& path, bool fullPath) {
    const auto context = LogContext::forOperation(m_log, "AppendOneFileOrDir");
    const auto base = findBaseDirectory();
    return base && AppendOneFileCore(path.empty() ? "" : resolve(*base, path.utf8View()), fullPath, nullptr);
}

void ClsZip2::SetExclusions(const ClsStringArray* patterns) {
    const auto context = LogContext::forOperation(m_log, "SetExclusions");
    m_exclusions.clear();
    for (int index = 0; patterns && index < patterns->get_Count(); ++index)
        m_exclusions.push_back(zipNames::withSlashes(patterns->GetString(index)));
}

std::unique_ptr<ClsStringArray> ClsZip2::GetExclusions() const {
    const auto context = LogContext::forOperation(m_log, "GetExclusions");
    auto patterns = std::make_unique<ClsStringArray>();
    for (const std::string& pattern : m_exclusions)
        patterns->Append(pattern.c_str());
    return patterns;
}

bool ClsZip2::isExcluded(const XString& name) const {
    return std::any_of(m_exclusions.begin(), m_exclusions.end(),
                       [&](const std::string& pattern) { return matchesWildcard(name.utf8View(), pattern, false); });
}

void ClsZip2::ExcludeDir(const XString& name) {
    m_excludedDirs.emplace(XString::fromUtf8(platform::fileNameOf(ascii::trim(name.utf8View()))));
}

/// `list` has its filters, and gets its pattern here.
bool ClsZip2::AppendFilesCore(const XString& pattern, FileList& list, bool fullPaths, ZipCallback* callback,
                              int& count) {
    count = 0;
    const auto base = findBaseDirectory();
    if (!base)
        return false;

    const XString path = XString::fromUtf8(resolve(*base, pattern.utf8View()));
    const auto named = platform::hasWildcard(pattern.utf8View()) ? std::nullopt : platform::statusOf(path.utf8View());
    if (named && !named->isDirectory()) {
        const int before = get_NumEntries();
        const bool done = AppendOneFileCore(path.getUtf8(), fullPaths, callback);
        count = get_NumEntries() - before;
        return done;
    }

    m_log.logData("CurrentDir", base->c_str());
    m_log.logData("FilePattern", pattern.getUtf8());
    if (named)
        list.setBaseDir(path);
    else
        list.setFilePattern(path);
    if (!list.buildList())
        return m_log.fail(kMissingSource);

    const std::string prefix = fullPaths ? "" : prefixOf(pattern.utf8View(), named.has_value());
    appendPrefixEntries(prefix, *base);
    count = appendListed(list, prefix, fullPaths, callback);
    return true;
}

bool ClsZip2::AppendOneFileCore(const std::string& path, bool fullPath, ZipCallback* callback) {
    const std::string absolute = platform::absolutePath(path).value_or("");
    FileInfo info;
    if (!info.loadFileInfoUtf8(path.c_str(), m_log))
        return false;

    const std::string_view trimmed = ascii::trimRight(absolute, kPathSeparators);
    const std::string name(fullPath ? withoutRoot(trimmed) : platform::fileNameOf(trimmed));
    if (!ask(callback, &ZipCallback::ToBeAdded, name.c_str(), info.size)) {
        appendFileEntry(name, path, info.isDirectory);
        ask(callback, &ZipCallback::FileAdded, name.c_str(), info.size);
    }
    return true;
}

/// From the root. Nothing, with the reason in the log, when no file can be added.
std::optional<std::string> ClsZip2::findBaseDirectory() {
    if (!requireSystem())
        return std::nullopt;
    const std::string_view base = m_appendFromDir.empty() ? "." : m_appendFromDir.view();
    if (platform::canEnterDirectory(base))
        return platform::resolvedPath(base);
    m_log.logData("directory", m_appendFromDir.getString());
    m_log.logError(kMissingSource);
    return std::nullopt;
}

/// The deepest level comes first.
void ClsZip2::appendPrefixEntries(std::string_view prefix, const std::string& base) {
    for (std::string_view level = ascii::trimRight(prefix, kPathSeparators); !level.empty();
         level = ascii::trimRight(platform::directoryOf(level), kPathSeparators))
        appendFileEntry(level, platform::joinPath(base, level), true);
}

int ClsZip2::appendListed(FileList& list, std::string_view prefix, bool fullPaths, ZipCallback* callback) {
    int count = 0;
    for (list.rewind(); list.hasCurrent(); list.next()) {
        const std::string relative = zipNames::withSlashes(list.getRelativePathUtf8());
        const char* path = list.getFullPathUtf8();
        ZipCallback* hooks = list.isDirectory() ? nullptr : callback;
        if (isExcluded(XString::fromUtf8(relative)) || ask(hooks, &ZipCallback::ToBeAdded, path, list.getFileSize()))
            continue;

        appendFileEntry(fullPaths ? std::string(withoutRoot(path)) : std::string(prefix) + relative, path,
                        list.isDirectory());
        ++count;
        if (ask(hooks, &ZipCallback::FileAdded, path, list.getFileSize()))
            break;
    }
    return count;
}

void ClsZip2::appendFileEntry(std::string_view name, std::string_view path, bool isDirectory) {
    auto entry = ClsZipEntry2::createFileEntry(*this, name, path);
    entry->setDirectory(isDirectory);
    adopt(std::move(entry));
}

} // namespace Zandrel
