#pragma once

#include "base/ZandrelObject.h"
#include "platform/Bytes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zandrel {

class StringBuffer;

/// One algorithm of a provider. Its identifier tells its class and its type.
class CryptoAlg : public ZandrelObject {
public:
    CryptoAlg(std::uint32_t algId, std::uint32_t bitLength, const char* name)
        : m_algId(algId), m_bitLength(bitLength), m_name(viewOf(name)) {}

    std::unique_ptr<CryptoAlg> clone() const { return std::make_unique<CryptoAlg>(*this); }

    std::uint32_t getAlgId() const { return m_algId; }
    std::uint32_t getBitLength() const { return m_bitLength; }
    const char* getName() const { return m_name.c_str(); }

    bool isSignatureAlg() const { return isOfClass(0x2000); }
    bool isMessageEncryption() const { return isOfClass(0x4000); }
    bool isDataEncryption() const { return isOfClass(0x6000); }
    bool isEncryptionAlg() const { return isMessageEncryption() || isDataEncryption(); }
    bool isHashAlg() const { return isOfClass(0x8000); }
    bool isKeyExchangeAlg() const { return isOfClass(0xA000); }

    bool isDss() const { return isOfType(0x200); }
    bool isRsa() const { return isOfType(0x400); }
    bool isBlock() const { return isOfType(0x600); }
    bool isStream() const { return isOfType(0x800); }
    bool isDiffieHellman() const { return isOfType(0xA00); }
    bool isSecureChannel() const { return isOfType(0xC00); }

    /// Appends the object identifier. For an unknown name the result is false, and the identifier is that of SHA-1 for
    /// a digest, that of RC2 for a cipher, and otherwise empty.
    bool getOid(StringBuffer& out) const;

    static constexpr const char* kSha1Oid = "1.3.14.3.2.26";

private:
    bool isOfClass(std::uint32_t bits) const { return (m_algId & 0xE000) == bits; }
    bool isOfType(std::uint32_t bits) const { return (m_algId & 0x1E00) == bits; }

    std::uint32_t m_algId;
    std::uint32_t m_bitLength;
    std::string m_name;
};

} // namespace Zandrel
