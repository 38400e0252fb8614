/*
 * Turns entry names into paths below one directory and creates the directories that they need,
 * remembering the last one so that files next to each other do not repeat the work.
 */
#include "zip/entry/ExtractionTarget.h"

#include "foundation/DirectoryCreation.h"
#include "foundation/SystemFailure.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "zip/format/ZipNames.h"

namespace Zandrel {

bool ExtractionTarget::create(LogBase& log) const {
    // The current directory needs no creating, and an empty path is not passed on.
    if (m_directory.empty())
        return true;
    return zdir_ensureDirExists(m_directory.c_str(), log) &&
           (platform::canEnterDirectory(m_directory) || failWithSystemError(log));
}

std::optional<std::string> ExtractionTarget::pathFor(std::string_view entryName, LogBase& log) const {
    const auto relative = zipNames::toSafePath(entryName);
    if (!relative) {
        log.logError("Entry name is not safe to extract");
        log.logData("filename", std::string(entryName).c_str());
        return std::nullopt;
    }
    return platform::joinPath(m_directory, m_discardPaths ? platform::fileNameOf(*relative) : *relative);
}

bool ExtractionTarget::prepareFor(const std::string& filePath, LogBase& log) {
    const std::string_view parent = platform::directoryOf(filePath);
    if (parent != m_lastPrepared && !zdir_ensureFileDirExists(filePath.c_str(), log))
        return false;
    // Only a success is remembered, so after a failure the next file in the same directory tries
    // again.
    m_lastPrepared = parent;
    return true;
}

} // namespace Zandrel
