#pragma once

#include <cstdint>
#include <optional>

namespace Zandrel {

class MemoryData;

/// Where the parts of the archive that ends a file lie. The directory's offsets count from `origin`.
struct TrailingZip {
    std::uint64_t start = 0;        ///< the first local header that the directory names; the directory if it names none
    std::uint64_t origin = 0;       ///< the start of the file, or else that of the archive
    std::uint64_t directory = 0;    ///< the first central record
    std::uint64_t directoryEnd = 0; ///< the end record, or the records of the 64-bit extension before it
    std::uint64_t endRecord = 0;
    /// The first central record that names no local header with its name before the directory, as a damaged directory
    /// may; nothing if each of them does. Names whose bytes differ are the same name where they read as the same text,
    /// each in UTF-8 where its record's flag says so and else in the archive's code page.
    std::optional<std::uint64_t> damagedRecord;
    /// Where the records stop being readable, as at a broken record or one that overruns the directory; `directory` if
    /// the end record gives no directory that lies in the file, or leaves its place to the 64-bit extension, as
    /// `needsZip64` tells. Nothing if the records fill the directory.
    std::optional<std::uint64_t> unreadableFrom;
    bool needsZip64 = false;

    /// Whether the directory lists entries, and each of its records the local header of one.
    bool isWhole() const { return start < directory && !damagedRecord && !unreadableFrom; }
};

/// The directory that ends `file`, whatever its records name or however they are broken. Nothing unless an end record
/// and its comment are the last bytes, or are followed by nothing but zero bytes of padding. The records of the 64-bit
/// extension may stand between the central directory and the end record; the directory is readable as long as the end
/// record holds the real values. Names that are not flagged UTF-8 are read in `codePage`.
std::optional<TrailingZip> findTrailingDirectory(MemoryData& file, int codePage);

/// The directory of an update appended behind the archive that ends at `archiveEnd`, whatever bytes a tool put behind
/// the update: that of the last end record in the stretch at the end of `file` where readers look for one, whatever
/// follows it and wherever its comment would end, where the directory that it gives, or the records of the 64-bit
/// extension that it leaves the directory's place to, lie behind `archiveEnd`. Nothing otherwise, as where no end
/// record stands behind the archive. Only the reader asks for it: what cuts or rewrites a file takes the archive that
/// ends it alone.
std::optional<TrailingZip> findDirectoryAppendedBehind(MemoryData& file, std::uint64_t archiveEnd, int codePage);

/// The archive that ends `file`: its trailing directory, where that `isWhole`.
///
/// This is stricter than `ZipWalk`, because callers cut the file at its start, or read from its directory what reading
/// from the first signature could not.
std::optional<TrailingZip> findTrailingZip(MemoryData& file, int codePage);

} // namespace Zandrel
