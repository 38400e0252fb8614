#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The names of entries: UTF-8 with `/` inside the library, bytes of the archive's code page in its records.
namespace Zandrel::zipNames {

/// Bytes that give no text in the code page are read as code page 437.
std::string decode(std::string_view stored, int codePage);

/// Nothing when the code page cannot hold the whole name.
std::optional<std::string> encode(std::string_view name, int codePage);

std::string withSlashes(std::string_view name);
std::string withBackslashes(std::string_view name);

/// Whether the name ends with a separator of either kind.
bool namesDirectory(std::string_view name);

/// The name as a path that stays below any directory it is joined to: with `/` for both separators, and without
/// leading separators or a leading drive ("C:/"). That may leave it empty. Nothing when it has a ".." part or a NUL.
/// Every name from an archive passes through here before it reaches the file system.
std::optional<std::string> toSafePath(std::string_view name);

} // namespace Zandrel::zipNames
