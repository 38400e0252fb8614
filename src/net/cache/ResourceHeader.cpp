/*
 * Packs an expiration and an ETag into a little-endian header and reads one back. The encoder
 * writes the whole header, its size first, while the decoder expects the bytes behind that size,
 * so a caller reads those four bytes itself. Both work from one set of positions, which keeps
 * writing and reading in step.
 */
#include "net/cache/ResourceHeader.h"

#include "base/DateParser.h"
#include "platform/Clock.h"
#include "platform/Endian.h"

#include <bit>

namespace Zandrel {

namespace {

constexpr std::size_t kVersionPosition = 4;
constexpr std::size_t kMarkPosition = 6;
constexpr std::size_t kEtagSizePosition = 18;
constexpr std::size_t kEtagPosition = 20;

constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kMark = 0x9AFE;

} // namespace

bool ResourceHeader::hasPassed(double expiration) {
    // Zero is tested first because it means never, and a present-day date would compare as past
    // it.
    return expiration != 0 && DateParser::systemTimeToVariant(platform::Clock::localTime()) >= expiration;
}

DataBuffer ResourceHeader::encode(EtagEnd end) const {
    const std::size_t size = kEtagPosition + etag.size() + (end == EtagEnd::Nul ? 1 : 0);
    // The bound also makes the 16-bit cast of the ETag's size lossless: 8000 - 20 leaves at most
    // 7980 bytes.
    if (size > kMaxSize)
        return {};

    std::array<std::uint8_t, kEtagPosition> fixed{};
    storeLittle(fixed.data(), static_cast<std::uint32_t>(size));
    storeLittle(&fixed[kVersionPosition], kVersion);
    storeLittle(&fixed[kMarkPosition], kMark);
    std::ranges::copy(encodeExpiration(expiration), &fixed[kExpirationPosition]);
    storeLittle(&fixed[kEtagSizePosition], static_cast<std::uint16_t>(etag.size()));

    DataBuffer bytes(fixed);
    bytes.append(etag);
    if (end == EtagEnd::Nul)
        bytes.appendChar(0);
    return bytes;
}

std::optional<ResourceHeader> ResourceHeader::decode(ByteView fields) {
    // At least 16 bytes must follow the size field, or the loads below would read past the view.
    if (kSizeFieldSize + fields.size() < kEtagPosition)
        return std::nullopt;
    // Positions count from the start of the header, the view from behind its size field: the mark
    // at 6 is at offset 2.
    const auto from = [&](std::size_t position) { return fields.subspan(position - kSizeFieldSize); };
    const auto etagSize = loadLittle<std::uint16_t>(from(kEtagSizePosition).data());
    if (loadLittle<std::uint16_t>(from(kMarkPosition).data()) != kMark || etagSize > from(kEtagPosition).size())
        return std::nullopt;
    return ResourceHeader{decodeExpiration(from(kExpirationPosition).data()),
                          std::string(asText(from(kEtagPosition).first(etagSize)))};
}

ResourceHeader::ExpirationField ResourceHeader::encodeExpiration(double date) {
    ExpirationField field{};
    storeLittle(field.data(), std::bit_cast<std::uint64_t>(date));
    return field;
}

double ResourceHeader::decodeExpiration(const std::uint8_t* field) {
    return std::bit_cast<double>(loadLittle<std::uint64_t>(field));
}

} // namespace Zandrel
