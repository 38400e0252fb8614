#pragma once

/// Creating the missing directories of a UTF-8 path. ".." climbs, so check a path from outside first.
namespace Zandrel {

class LogBase;

/// Creates the directories on the way to a file; a bare file name needs none.
[[nodiscard]] bool zdir_ensureFileDirExists(const char* filePath, LogBase& log);

[[nodiscard]] bool zdir_ensureDirExists(const char* directoryPath, LogBase& log);

/// As `zdir_ensureDirExists`, and makes the directory the current one of the whole process.
[[nodiscard]] bool zdir_createDirPath(const char* directoryPath, LogBase& log);

/// Makes one level below the current directory the current one, creating it if need be. Refuses a separator.
[[nodiscard]] bool zdir_createDirectory(const char* name, LogBase& log);

} // namespace Zandrel
