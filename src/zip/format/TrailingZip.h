#pragma once

#include <cstdint>
#include <optional>

namespace Zandrel {

class MemoryData;

/// Where the parts of the archive that ends a file lie. The directory's offsets count from `origin`.
struct TrailingZip {
    std::uint64_t start = 0;        ///< the first local header that the directory names
    std::uint64_t origin = 0;       ///< the start of the file, or else that of the archive
    std::uint64_t directory = 0;    ///< the first central record
    std::uint64_t directoryEnd = 0; ///< the end record, or the records of the 64-bit extension before it
    std::uint64_t endRecord = 0;
};

/// The archive that ends `file`. Nothing unless an end record and its comment are the last bytes, or are followed by
/// nothing but zero bytes of padding, and there are central records, each of which points to a local header with its
/// name. The records of the 64-bit extension may stand between the central directory and the end record, as long as
/// the end record holds the real values.
///
/// This is stricter than `ZipWalk`, because callers cut the file at its start, or read from its directory what reading
/// from the first signature could not, or what it read as a state of the archive that an appended update replaced.
std::optional<TrailingZip> findTrailingZip(MemoryData& file);

} // namespace Zandrel
