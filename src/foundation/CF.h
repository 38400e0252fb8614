#pragma once

#include "platform/File.h"
#include "platform/FileOperations.h"

namespace Zandrel {

class LogBase;
class XString;

/// Opens files and tells the log why one could not be opened. Narrow names are ANSI.
class CF {
public:
    /// Null, with nothing logged, for an empty name or mode. Line ends are never translated: write CR LF yourself.
    static platform::Stream fopen(const char* ansiName, const char* mode, LogBase& log);
    static platform::Stream fopen(const XString& name, const char* mode, LogBase& log);

    /// Streams and files close themselves; a writer closes by hand to learn whether all its bytes arrived.
    [[nodiscard]] static bool fclose(platform::Stream& stream);
    [[nodiscard]] static bool closeHandle(platform::File& file) { return file.close(); }

    /// A closed file on failure.
    static platform::File createFileA(const char* ansiName, platform::File::Mode mode, LogBase& log);
    static platform::File createFileW(const char16_t* name, platform::File::Mode mode, LogBase& log);

    /// Reports a failure as `createFileA` does if the name is lossless in ANSI, and else as `createFileW` does.
    static platform::File createFile(const XString& name, platform::File::Mode mode, LogBase& log,
                                     platform::Privacy privacy = platform::Privacy::Ordinary);
};

} // namespace Zandrel
