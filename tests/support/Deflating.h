#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Zandrel::test {

/// Raw deflate data from our compressor, which is given input and room in pieces of the stated sizes.
/// Throws when a step is refused or the stream's counters are wrong.
std::string deflated(std::string_view plain, int level, std::size_t inputPiece = 60'000, std::size_t room = 25'000);

/// What our decoder makes of raw deflate data; nothing when it fails.
std::optional<std::string> inflated(std::string_view compressed);

/// The same, read from a source that gives at most `piece` bytes at a time.
std::optional<std::string> inflatedInPieces(std::string_view compressed, std::size_t piece);

/// The deflate data of a gzip member that has no optional fields.
std::string gzipBody(std::string_view member);

} // namespace Zandrel::test
