#pragma once

#include "foundation/ClsStringArray.h"

#include <memory>

namespace Zandrel {

/// The sorted full paths of the files, or of the directories, that a UTF-8 path with `*` and `?` in its last level
/// names. A directory's own path names all that is in it. The list is never null: a failure leaves it empty.
class ClsFileList {
public:
    static std::unique_ptr<ClsStringArray> GetFiles(const char* wildcardPath);
    static std::unique_ptr<ClsStringArray> GetDirs(const char* wildcardPath);
};

} // namespace Zandrel
