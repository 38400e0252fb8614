/*
 * Reads and builds the typed contents of a header's extra field. `findExtraField` steps through
 * the chain of id, size and data, and the AES and zip64 lookups build on it, while
 * `WholeDataRecord` has no such head and is matched against the whole extra field. Lengths are
 * checked before values are loaded, so a missing or short field gives nothing. The `toBytes`
 * methods fill fixed arrays at the same offsets from which `findIn` reads.
 */
#include "zip/format/ZipExtraFields.h"

#include "compress/pipeline/ZipCryptParams.h"
#include "platform/Endian.h"
#include "zip/format/ZipRecords.h"

namespace Zandrel {
namespace {

constexpr std::size_t kFieldHeadSize = 4; // an id, and the size of what follows

constexpr std::uint16_t kAesFieldId = 0x9901;
constexpr std::uint16_t kAesVendor = 0x4541; // "AE"
constexpr std::size_t kAesVersionAt = 4;
constexpr std::size_t kAesVendorAt = 6;
constexpr std::size_t kAesStrengthAt = 8;
constexpr std::size_t kAesMethodAt = 9;

constexpr std::uint32_t kWholeDataMarker = 0xAB39F277;
constexpr std::size_t kWholeDataModeAt = 8;
constexpr std::size_t kWholeDataKeyLengthAt = 12;

// The codes 3 and 2 mean 256 and 192 bits; whatever else an archive holds, such as 0 or 9, reads
// as 128 rather than failing.
std::uint32_t keyLengthOf(std::uint8_t strength) {
    return strength == 3 ? 256 : strength == 2 ? 192 : 128;
}

} // namespace

std::optional<ByteView> findExtraField(ByteView extra, std::uint16_t id) {
    while (extra.size() >= kFieldHeadSize) {
        const std::size_t size = kFieldHeadSize + loadLittle<std::uint16_t>(&extra[sizeof id]);
        // The stated size may overrun `extra`: with 10 bytes left and a stated size of 20, `size`
        // is 24 and the field is cut to 10. The field still has at least its 4-byte head, so the
        // loop moves on each time and ends.
        const ByteView field = extra.first(std::min(size, extra.size()));
        if (loadLittle<std::uint16_t>(extra.data()) == id)
            return field;
        extra = extra.subspan(field.size());
    }
    return std::nullopt;
}

std::optional<WinZipAesField> WinZipAesField::findIn(ByteView extra) {
    const auto field = findExtraField(extra, kAesFieldId);
    if (!field || field->size() < kSize)
        return std::nullopt;
    return WinZipAesField{loadLittle<std::uint16_t>(&(*field)[kAesVersionAt]), keyLengthOf((*field)[kAesStrengthAt]),
                          loadLittle<std::uint16_t>(&(*field)[kAesMethodAt])};
}

std::array<std::uint8_t, WinZipAesField::kSize> WinZipAesField::toBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    storeLittle(bytes.data(), kAesFieldId);
    // The stated size leaves out the head: 11 - 4 = 7 bytes.
    storeLittle<std::uint16_t>(&bytes[sizeof kAesFieldId], kSize - kFieldHeadSize);
    storeLittle(&bytes[kAesVersionAt], version);
    storeLittle(&bytes[kAesVendorAt], kAesVendor);
    bytes[kAesStrengthAt] = static_cast<std::uint8_t>(ZipCryptParams::winZipKeyMode(keyLength));
    storeLittle(&bytes[kAesMethodAt], method);
    return bytes;
}

std::optional<Zip64Sizes> Zip64Sizes::findIn(ByteView extra, std::uint32_t uncompressedSize,
                                             std::uint32_t compressedSize) {
    const auto field = findExtraField(extra, zipFormat::kZip64FieldId);
    if (!field)
        return std::nullopt;
    ByteView values = field->subspan(kFieldHeadSize);
    // Takes 8 bytes off `values` only for a size that holds the marker. With sizes 0xFFFFFFFF and
    // 500, the first is read from the field, and 500 is returned with `values` untouched.
    const auto take = [&](std::uint32_t narrow) -> std::optional<std::uint64_t> {
        if (narrow != zipFormat::kZip64Marker)
            return narrow;
        if (values.size() < sizeof(std::uint64_t))
            return std::nullopt;
        const auto wide = loadLittle<std::uint64_t>(values.data());
        values = values.subspan(sizeof wide);
        return wide;
    };
    // The calls share `values`, so they must stay separate statements in this order; as arguments
    // of one call they could run in either order and swap the sizes.
    const auto uncompressed = take(uncompressedSize);
    const auto compressed = take(compressedSize);
    if (!uncompressed || !compressed)
        return std::nullopt;
    return Zip64Sizes{*uncompressed, *compressed};
}

std::optional<WholeDataRecord> WholeDataRecord::findIn(ByteView extra) {
    // The size is compared first, so the marker is not loaded from fewer than 4 bytes.
    if (extra.size() != kSize || loadLittle<std::uint32_t>(extra.data()) != kWholeDataMarker)
        return std::nullopt;
    return WholeDataRecord{loadLittle<std::uint32_t>(&extra[kWholeDataModeAt]),
                           loadLittle<std::uint32_t>(&extra[kWholeDataKeyLengthAt])};
}

std::array<std::uint8_t, WholeDataRecord::kSize> WholeDataRecord::toBytes() const {
    // The marker takes bytes 0 to 3, the mode 8 to 11 and the key length 12 to 15; the bytes
    // between and behind them stay zero.
    std::array<std::uint8_t, kSize> bytes{};
    storeLittle(bytes.data(), kWholeDataMarker);
    storeLittle(&bytes[kWholeDataModeAt], encryptionMode);
    storeLittle(&bytes[kWholeDataKeyLengthAt], keyLength);
    return bytes;
}

} // namespace Zandrel
