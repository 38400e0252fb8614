#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The names of entries: UTF-8 with `/` inside the library. In the records a name and its entry's comment are bytes of
/// the archive's code page, or UTF-8 where the entry's flag says so.
namespace Zandrel::zipNames {

/// Bytes flagged as UTF-8 are taken as they are if they are UTF-8. Others are read in the code page, and bytes that
/// give no text there as code page 437.
std::string decode(std::string_view stored, int codePage, bool flaggedUtf8 = false);

/// Nothing when the code page cannot hold the whole text.
std::optional<std::string> encode(std::string_view text, int codePage);

/// An entry's name and comment as its records hold them.
struct StoredTexts {
    std::string name;
    std::string comment;
    int codePage = 0; ///< the archive's, or UTF-8 where that cannot hold both

    /// Whether the records must say UTF-8, so that other readers do not take the texts for code page 437.
    bool flagUtf8 = false;
};

/// In the code page where it holds both texts, else in UTF-8. Nothing for texts that are not UTF-8 themselves.
std::optional<StoredTexts> encodeEntry(std::string_view name, std::string_view comment, int codePage);

std::string withSlashes(std::string_view name);
std::string withBackslashes(std::string_view name);

/// Whether the name ends with a separator of either kind.
bool namesDirectory(std::string_view name);

/// The name as a path that stays below any directory it is joined to: with `/` for both separators, and without
/// leading separators or a leading drive ("C:/"). That may leave it empty. Nothing when it has a ".." part or a NUL.
/// Every name from an archive passes through here before it reaches the file system.
std::optional<std::string> toSafePath(std::string_view name);

} // namespace Zandrel::zipNames
