#include "compress/pipeline/PwdProtect.h"

#include "base/CrcFolding.h"
#include "platform/Endian.h"
#include "platform/SystemRandom.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr std::uint32_t kKeyMultiplier = 134'775'813;
constexpr std::size_t kRandomBytes = 10;

} // namespace

void PwdProtect::Keys::update(std::uint8_t plain) {
    key0 = crcFolding::foldByte(key0, plain);
    key1 = (key1 + (key0 & 0xFF)) * kKeyMultiplier + 1;
    key2 = crcFolding::foldByte(key2, static_cast<std::uint8_t>(key1 >> 24));
}

std::uint8_t PwdProtect::Keys::streamByte() const {
    const std::uint32_t low = (key2 | 2) & 0xFFFF;
    return static_cast<std::uint8_t>(low * (low ^ 1) >> 8);
}

void PwdProtect::initKeys() {
    m_keys = {};
    for (const std::uint8_t byte : asBytes(m_password.view()))
        m_keys.update(byte);
}

// Both loops work on a copy of the keys, which can stay in registers because the data cannot overlap it.

void PwdProtect::encrypt(ByteSpan data) {
    Keys keys = m_keys;
    for (std::uint8_t& byte : data) {
        const std::uint8_t plain = byte;
        byte ^= keys.streamByte();
        keys.update(plain);
    }
    m_keys = keys;
}

void PwdProtect::decrypt(ByteSpan data) {
    Keys keys = m_keys;
    for (std::uint8_t& byte : data) {
        byte ^= keys.streamByte();
        keys.update(byte);
    }
    m_keys = keys;
}

void PwdProtect::makeEncryptionHeader(std::uint32_t crc, std::span<std::uint8_t, kHeaderSize> header) {
    platform::fillRandom(header.first(kRandomBytes));
    storeLittle(&header[kRandomBytes], static_cast<std::uint16_t>(crc >> 16));
    initKeys();
    encrypt(header);
}

bool PwdProtect::checkHeader(std::span<const std::uint8_t, kHeaderSize> header, std::uint32_t dosTime,
                             std::uint32_t crc, bool hasDataDescriptor) {
    Header plain;
    std::copy(header.begin(), header.end(), plain.begin());
    decrypt(plain);

    // A writer that puts the CRC behind the data does not know it yet when it makes the header.
    return plain.back() == static_cast<std::uint8_t>(hasDataDescriptor ? dosTime >> 8 : crc >> 24);
}

} // namespace Zandrel
