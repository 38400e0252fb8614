#pragma once

#include <cstddef>
#include <cstdint>

/// The layout of a .Z file: two magic bytes, a byte of flags, and codes that are packed lowest bit first.
namespace Zandrel::lzw {

constexpr std::uint8_t kMagic1 = 0x1F;
constexpr std::uint8_t kMagic2 = 0x9D;

/// The flags: how wide codes may grow, and whether there is a code that clears the dictionary.
constexpr std::uint8_t kMaxWidthMask = 0x1F;
constexpr std::uint8_t kBlockMode = 0x80;

constexpr unsigned kMinWidth = 9;
constexpr unsigned kMaxWidth = 16;
constexpr unsigned kMaxCodes = 1U << kMaxWidth;

/// The codes below this stand for themselves.
constexpr unsigned kByteCodes = 256;
constexpr unsigned kClear = 256;

/// So many codes fill whole bytes. After a change of width or a `kClear`, the rest of the group is padding.
constexpr unsigned kGroupSize = 8;

/// How much is read, and how much is gathered for a write.
constexpr std::size_t kPieceSize = 65'536;

// What compressing and expanding give.
constexpr int kDone = 0;
constexpr int kFailed = -1;

} // namespace Zandrel::lzw
