#include "crypto/CryptHeader.h"

#include "platform/Endian.h"

namespace Zandrel {
namespace {

constexpr std::uint8_t kMaxCode = 10;

enum Offset : std::size_t {
    kCipherAt = 8,
    kChainingModeAt = 9,
    kVersionAt = 10,
    kReservedByteAt = 11,
    kPlainLengthAt = 12,
    kKeyLengthAt = 16,
    kReservedWordAt = 20,
};

} // namespace

bool CryptHeader::begins(ByteView data) {
    return data.size() >= kSize && asText(data).starts_with(kMagic.data());
}

void CryptHeader::readFrom(const std::uint8_t* bytes) {
    if (!bytes)
        return;
    std::memcpy(magic.data(), bytes, magic.size());
    cipher = Cipher{bytes[kCipherAt]};
    chainingMode = bytes[kChainingModeAt];
    version = bytes[kVersionAt];
    reservedByte = bytes[kReservedByteAt];
    plainLength = loadLittle<std::uint32_t>(bytes + kPlainLengthAt);
    keyLength = loadLittle<std::uint32_t>(bytes + kKeyLengthAt);
    reservedWord = loadLittle<std::uint32_t>(bytes + kReservedWordAt);
}

void CryptHeader::writeTo(std::uint8_t* bytes) const {
    if (!bytes)
        return;
    std::memcpy(bytes, magic.data(), magic.size());
    bytes[kCipherAt] = static_cast<std::uint8_t>(cipher);
    bytes[kChainingModeAt] = chainingMode;
    bytes[kVersionAt] = version;
    bytes[kReservedByteAt] = reservedByte;
    storeLittle(bytes + kPlainLengthAt, plainLength);
    storeLittle(bytes + kKeyLengthAt, keyLength);
    storeLittle(bytes + kReservedWordAt, reservedWord);
}

bool CryptHeader::isValid() const {
    return magic == kMagic && cipher <= Cipher{kMaxCode} && chainingMode <= kMaxCode && version <= kMaxCode;
}

} // namespace Zandrel
