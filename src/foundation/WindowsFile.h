#pragma once

#include "foundation/XString.h"
#include "platform/FileStatus.h"

namespace Zandrel {

/// One file or directory of a `FileList`.
struct WindowsFile {
    XString fullPath; ///< with `/` between its levels
    XString fileName;
    XString relativePath; ///< below the list's base directory, with `\` between its levels
    platform::FileStatus status;

    /// Keeps one view of each string.
    void compact() {
        fullPath.shrinkMemory();
        fileName.shrinkMemory();
        relativePath.shrinkMemory();
    }
};

} // namespace Zandrel
