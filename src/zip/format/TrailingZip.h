#pragma once

#include <cstdint>
#include <optional>

namespace Zandrel {

class MemoryData;

/// The offset of the first local header of the archive that ends `file`. Nothing unless an end record and its comment
/// are the last bytes, or are followed by nothing but zero bytes of padding, and there are central records, each of
/// which points to a local header with its name. The records of the 64-bit extension may stand between the central
/// directory and the end record, as long as the end record holds the real values.
///
/// This is stricter than `ZipWalk`, because callers cut the file there, or read from there what reading from the
/// first signature could not. The archive's offsets may count from the start of the file, or from that of the archive.
std::optional<std::uint64_t> findTrailingZip(MemoryData& file);

} // namespace Zandrel
