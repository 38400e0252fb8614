#pragma once

#include "foundation/XString.h"
#include "platform/Bytes.h"
#include "platform/File.h"
#include "platform/TimeRecords.h"

#include <cstdint>
#include <optional>

namespace Zandrel {

class LogBase;

/// The core's operations on files by name, with their story in the caller's log.
/// A narrow name is ANSI unless the operation's name says UTF-8. All forms of a name reach the same file.
class FileSys {
public:
    // Opening. These give a closed file on failure; only `openForRead` reports an empty name.

    static platform::File openForRead(const XString& name, LogBase& log);

    /// Opens a directory too.
    static platform::File openForReadInfo(const XString& name, LogBase& log);

    /// Creates the file or cuts it to length 0.
    static platform::File openForWrite(const XString& name, LogBase& log);

    /// Only its name can hide a file, so this is `openForWrite`.
    static platform::File openForWriteHidden(const XString& name, LogBase& log) { return openForWrite(name, log); }

    /// Creates the file if it is missing.
    static platform::File openForReadWrite(const XString& name, LogBase& log);

    /// Opens an existing file or directory to be changed, such as to set its times.
    static platform::File createFileW2(const XString& name, LogBase& log);

    // Paths and directories. See `platform/Paths.h` and `platform/FileOperations.h` for the particulars.

    /// `out` is `path` itself when that has no absolute form.
    static void getFullPathName(const XString& path, XString& out);
    static void getCurrentDirectory(XString& out);
    static void getTempPath(XString& out);
    static void getModuleFileName(XString& out);

    [[nodiscard]] static bool moveFile(const XString& from, const XString& to);
    [[nodiscard]] static bool copyFile(const XString& from, const XString& to, bool failIfExists);
    [[nodiscard]] static bool createDirectory(const XString& name);
    [[nodiscard]] static bool setCurrentDirectory(const XString& directory);
    [[nodiscard]] static bool setFileAttributes(const XString& name, std::uint32_t attributes);

    /// Refuses a path that holds one of `<>"?*|`.
    [[nodiscard]] static bool isValidFilename(const char* name, LogBase& log);

    /// Checks the path with `isValidFilename` and creates the directories on its way.
    [[nodiscard]] static bool prepareOutputPath(const char* ansiPath, LogBase& log);

    // Sizes. Nothing for a file that cannot be opened, for a pipe or a device, and above `kMaxFileSize`.

    static constexpr std::uint32_t kMaxFileSize = 0xFFFF'FFFE;

    static std::optional<std::uint32_t> getFileSizeOfHandle(const platform::File& file, LogBase& log);
    static std::optional<std::uint32_t> getFileSizeUtf8(const char* name, LogBase& log);
    static std::optional<std::uint32_t> getFileSizeAnsi(const char* name, LogBase& log);
    static std::optional<std::uint32_t> getFileSizeW(const char16_t* name, LogBase& log);

    /// Logs nothing; the reason for a failure is the thread's last error.
    static std::optional<std::uint32_t> sizeOf(const platform::File& file);

    /// As `getFileSizeOfHandle`, and a failure names the file.
    static std::optional<std::uint32_t> sizeOf(const platform::File& file, const XString& name, LogBase& log);

    // Existence and times. A file exists when it can be opened for reading; a directory does not count.

    static bool fileExistsUtf8(const char* name, LogBase& log);
    static bool fileExists(const char* ansiName, LogBase& log);
    static bool fileExistsW(const char16_t* name, LogBase& log);

    [[nodiscard]] static bool getLastModTime(const XString& name, FILETIME& out, LogBase& log);
    [[nodiscard]] static bool getCreateTime(const XString& name, FILETIME& out, LogBase& log);

    // Deleting. Callers that merely tidy up ignore the result.

    static bool deleteFile(const XString& name);
    static bool deleteFileUtf8(const char* name, LogBase& log);
    static bool deleteFileAnsi(const char* name, LogBase& log);
    static bool deleteFileW(const char16_t* name, LogBase& log);

    /// Removes all that can be removed below the directory. An empty name does nothing.
    static void deleteDirContentsAnsi(const char* directory);

    // Temporary files. These create an empty file that only its owner may read, named as `platform::TemporaryFile`
    // names it, and leave it for the caller to remove. Prefer that class, which removes the file on every path.

    [[nodiscard]] static bool makeTempFilename(const XString& prefix, const XString& directory, XString& out);
    [[nodiscard]] static bool getTempFilenameInDir(const XString& directory, const XString& prefix, XString& out);
    [[nodiscard]] static bool getTempFilenameX(const XString& prefix, XString& out);

    /// These two append the name to `out`.
    [[nodiscard]] static bool getTempFilenameUtf8(const char* prefix, StringBuffer& out);
    [[nodiscard]] static bool getTempFilenameInDirUtf8(const char* prefix, const char* directory, StringBuffer& out);

    /// Leaves no file behind after a failure.
    [[nodiscard]] static bool writeTempFile(const XString& prefix, ByteView data, XString& outName, LogBase& log);

    // Writing whole files in place. After a failure the file holds whatever had been written.

    [[nodiscard]] static bool writeFileUtf8(const char* name, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileAnsi(const char* name, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileW(const char16_t* name, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileX(const XString& name, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileFromBuffer(const char* utf8Name, const DataBuffer& buffer, LogBase& log);

    /// Creates the file if it is missing. False, with the file untouched, for no data.
    [[nodiscard]] static bool appendFileAnsi(const char* name, ByteView data, LogBase& log);
    [[nodiscard]] static bool appendFileX(const XString& name, ByteView data, LogBase& log);

    /// Writes the two blocks as they stand, for `DataBuffer::loadFileWithHeader`: `header` must begin with its own
    /// size, as 32 bits, little-endian. The format holds cached responses, so only the owner may read the file.
    [[nodiscard]] static bool writeFileWithHeader(const char* ansiName, ByteView header, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileWithHeaderW(const char16_t* name, ByteView header, ByteView data, LogBase& log);
    [[nodiscard]] static bool writeFileWithHeaderUtf8(const char* name, ByteView header, ByteView data, LogBase& log);
};

} // namespace Zandrel
