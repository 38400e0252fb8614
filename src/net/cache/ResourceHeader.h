#pragma once

#include "base/DataBuffer.h"

#include <array>
#include <optional>
#include <string>

namespace Zandrel {

/// What stands before the data in a file of `ClsCache2`. Numbers are little-endian.
///
///      0  the size of the header, this field included    10  the expiration, an IEEE 754 double
///      4  1, in 16 bits                                  18  the size of the ETag, in 16 bits
///      6  the mark 0x9AFE                                20  the ETag, with or without a NUL behind it
///      8  two zero bytes
struct ResourceHeader {
    enum class EtagEnd { Nul, Bare };

    /// A longer header is not read back.
    static constexpr int kMaxSize = 8000;

    static constexpr std::size_t kSizeFieldSize = 4;
    static constexpr std::size_t kExpirationPosition = 10;
    using ExpirationField = std::array<std::uint8_t, 8>;

    double expiration = 0; ///< an automation date; 0 for never
    std::string etag;      ///< UTF-8

    /// Whether the local time has reached an expiration.
    static bool hasPassed(double expiration);

    /// Empty when it would be longer than `kMaxSize`.
    DataBuffer encode(EtagEnd end) const;

    /// Reads what follows the size field. Nothing without the mark, or when the ETag would reach beyond the header.
    static std::optional<ResourceHeader> decode(ByteView fields);

    static ExpirationField encodeExpiration(double date);
    static double decodeExpiration(const std::uint8_t* field);
};

} // namespace Zandrel
