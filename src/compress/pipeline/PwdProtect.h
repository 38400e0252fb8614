#pragma once

#include "base/StringBuffer.h"
#include "platform/Bytes.h"

#include <array>
#include <cstdint>

namespace Zandrel {

/// The traditional stream cipher of zip archives, and the header that starts an entry's data. It is weak.
/// The keys move on with every byte, so the header and the data must pass in order and exactly once.
class PwdProtect {
public:
    static constexpr std::size_t kHeaderSize = 12;
    using Header = std::array<std::uint8_t, kHeaderSize>;

    /// The bytes are used as they are, from the next `initKeys` on.
    void setPassword(const char* password) { m_password.setString(password); }

    /// Appends to `out`.
    void getPassword(StringBuffer& out) const { out.appendSb(m_password); }

    void initKeys();
    void updateKeys(std::uint8_t plain) { m_keys.update(plain); }
    std::uint8_t streamByte() const { return m_keys.streamByte(); }

    void encrypt(ByteSpan data);
    void decrypt(ByteSpan data);
    void encryptByte(std::uint8_t& byte) { encrypt({&byte, 1}); }
    void decryptByte(std::uint8_t& byte) { decrypt({&byte, 1}); }

    /// Starts an entry whose plain data have this CRC, and leaves the keys ready for the data.
    void makeEncryptionHeader(std::uint32_t crc, std::span<std::uint8_t, kHeaderSize> header);

    /// To be called after `initKeys`; leaves the keys ready for the data.
    /// Only one byte can be compared, so one wrong password in 256 passes.
    [[nodiscard]] bool checkHeader(std::span<const std::uint8_t, kHeaderSize> header, std::uint32_t dosTime,
                                   std::uint32_t crc, bool hasDataDescriptor);

private:
    struct Keys {
        void update(std::uint8_t plain);
        std::uint8_t streamByte() const;

        std::uint32_t key0 = 0x12345678;
        std::uint32_t key1 = 0x23456789;
        std::uint32_t key2 = 0x34567890;
    };

    Keys m_keys;
    StringBuffer m_password;
};

} // namespace Zandrel
