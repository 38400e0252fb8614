#pragma once

#include "base/LogBase.h"
#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>

/// The layout of a gzip member (RFC 1952): a fixed header, optional fields, raw deflate data and a trailer.
namespace Zandrel::gzip {

constexpr std::uint8_t kId1 = 0x1F;
constexpr std::uint8_t kId2 = 0x8B;
constexpr std::uint8_t kDeflateMethod = 8;

constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kFlagsOffset = 3;
constexpr std::size_t kTimeOffset = 4;

/// The flags that announce the optional fields, in the order of the fields.
constexpr std::uint8_t kHasExtra = 0x04;
constexpr std::uint8_t kHasName = 0x08;
constexpr std::uint8_t kHasComment = 0x10;
constexpr std::uint8_t kHasHeaderCrc = 0x02;

/// The CRC-32 of the plain data, then its size modulo 2^32.
constexpr std::size_t kTrailerSize = 8;

/// The header's CRC, under `kHasHeaderCrc`, is the low half of the CRC-32 of all the header bytes before it.
[[nodiscard]] inline bool checkHeaderCrc(std::uint32_t crcOfHeader, std::uint16_t stored, LogBase& log) {
    return static_cast<std::uint16_t>(crcOfHeader) == stored || log.fail("Gzip header CRC does not match");
}

/// Whether a fixed header begins a member that can be decoded. If not, the log says why.
[[nodiscard]] inline bool checkSignature(std::span<const std::uint8_t, kHeaderSize> header, LogBase& log) {
    if (header[0] != kId1 || header[1] != kId2)
        return log.fail("Invalid GZip ID");
    return header[2] == kDeflateMethod || log.fail("Invalid GZip compression method");
}

} // namespace Zandrel::gzip
