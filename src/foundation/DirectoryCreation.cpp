#include "foundation/DirectoryCreation.h"

#include "base/LogBase.h"
#include "platform/Directory.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#include <string>

namespace Zandrel {
namespace {

bool failToCreate(std::string_view level, LogBase& log) {
    const std::string reason = "CreateDirectory: " + platform::lastErrorText();
    log.logError("Failed to create directory");
    log.logData("path", std::string(level).c_str());
    return log.fail(reason.c_str());
}

bool ensureDirectory(std::string_view path, LogBase& log) {
    if (platform::isAbsolutePath(path) && !platform::canEnterDirectory("/")) {
        log.logError("Failed to set directory to root directory");
        log.logData("directory", "/");
        return false;
    }
    std::string failedLevel;
    return platform::createDirectories(path, platform::Privacy::Ordinary, &failedLevel) ||
           failToCreate(failedLevel, log);
}

} // namespace

bool zdir_ensureFileDirExists(const char* filePath, LogBase& log) {
    return filePath && ensureDirectory(platform::directoryOf(filePath), log);
}

bool zdir_ensureDirExists(const char* directoryPath, LogBase& log) {
    return directoryPath && ensureDirectory(directoryPath, log);
}

bool zdir_createDirPath(const char* directoryPath, LogBase& log) {
    if (!zdir_ensureDirExists(directoryPath, log))
        return false;
    const std::string_view path = directoryPath;
    return path.empty() || platform::setCurrentDirectory(path) || failToCreate(platform::fileNameOf(path), log);
}

bool zdir_createDirectory(const char* name, LogBase& log) {
    if (viewOf(name).empty() || platform::fileNameOf(name) != name) {
        log.logInfo("Cannot set directory, bad path");
        log.logData("path", name ? name : "null");
        return false;
    }
    return zdir_createDirPath(name, log);
}

} // namespace Zandrel
