#include "foundation/ClsFileList.h"

#include "foundation/FileList.h"

namespace Zandrel {
namespace {

std::unique_ptr<ClsStringArray> query(decltype(&FileList::listFilesUtf8) listPaths, const char* wildcardPath) {
    auto result = std::make_unique<ClsStringArray>();
    result->put_Unique(true);
    FileList list;
    ExtPtrArray<StringBuffer> paths;
    if (!(list.*listPaths)(wildcardPath, paths))
        return result;
    // Appending would rewrite a line break in a name, which would then be another file's.
    for (const auto& path : paths)
        result->InsertAt(result->get_Count(), path->getString());
    return result;
}

} // namespace

std::unique_ptr<ClsStringArray> ClsFileList::GetFiles(const char* wildcardPath) {
    return query(&FileList::listFilesUtf8, wildcardPath);
}

std::unique_ptr<ClsStringArray> ClsFileList::GetDirs(const char* wildcardPath) {
    return query(&FileList::listDirsUtf8, wildcardPath);
}

} // namespace Zandrel
