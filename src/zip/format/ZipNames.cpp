#include "zip/format/ZipNames.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/EncodingConvert.h"
#include "platform/Paths.h"

#include <algorithm>

namespace Zandrel::zipNames {
namespace {

std::string convert(std::string_view text, int from, int to) {
    DataBuffer converted;
    EncodingConvert().convert(from, to, asBytes(text), converted);
    return std::string(converted.text());
}

std::string replaced(std::string_view name, char from, char to) {
    std::string result(name);
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

bool beginsWithDrive(std::string_view path) {
    return !path.empty() && ascii::isLetter(path.front()) && path.substr(1).starts_with(":/");
}

} // namespace

std::string decode(std::string_view stored, int codePage) {
    std::string name = convert(stored, codePage, codepage::kUtf8);
    if (name.empty())
        name = convert(stored, codepage::kDosUs, codepage::kUtf8);
    return name;
}

/// A conversion does not report all that it drops or replaces, so the name must survive the way back.
std::optional<std::string> encode(std::string_view name, int codePage) {
    std::string stored = convert(name, codepage::kUtf8, codePage);
    if (convert(stored, codePage, codepage::kUtf8) != name)
        return std::nullopt;
    return stored;
}

std::string withSlashes(std::string_view name) {
    return replaced(name, '\\', '/');
}

std::string withBackslashes(std::string_view name) {
    return replaced(name, '/', '\\');
}

bool namesDirectory(std::string_view name) {
    return !name.empty() && platform::isPathSeparator(name.back());
}

std::optional<std::string> toSafePath(std::string_view name) {
    std::string path = withSlashes(name);
    if (path.find('\0') != std::string::npos || ('/' + path + '/').find("/../") != std::string::npos)
        return std::nullopt;

    path.erase(0, path.find_first_not_of('/'));
    if (beginsWithDrive(path))
        path.erase(0, path.find_first_not_of('/', path.find('/')));
    return path;
}

} // namespace Zandrel::zipNames
