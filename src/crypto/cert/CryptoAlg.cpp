#include "crypto/cert/CryptoAlg.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "platform/CmsMessage.h"

#include <span>

namespace Zandrel {
namespace {

struct KnownOid {
    std::string_view name;
    const char* oid;
    std::uint32_t bitLength = 0; ///< 0 for any
};

constexpr KnownOid kHashOids[] = {
    {"sha1", CryptoAlg::kSha1Oid}, {"sha-1", CryptoAlg::kSha1Oid}, {"sha", "1.3.14.3.2.18"},
    {"md5", "1.2.840.113549.2.5"}, {"md4", "1.2.840.113549.2.4"},  {"md2", "1.2.840.113549.2.2"},
};

constexpr KnownOid kCipherOids[] = {
    {"des", "1.3.14.3.2.7"},
    {"3des", "1.2.840.113549.3.7"},
    {"rc2", platform::CmsCipher::kRc2Oid},
    {"rc4", "1.2.840.113549.3.4"},
    {"aes", "2.16.840.1.101.3.4.1.2", 128},
    {"aes", "2.16.840.1.101.3.4.1.22", 192},
    {"aes", "2.16.840.1.101.3.4.1.42"},
};

bool appendOid(const CryptoAlg& algorithm, std::span<const KnownOid> table, const char* fallback, StringBuffer& out) {
    for (const KnownOid& known : table) {
        if (ascii::equalsNoCase(known.name, algorithm.getName()) &&
            (known.bitLength == 0 || known.bitLength == algorithm.getBitLength())) {
            out.append(known.oid);
            return true;
        }
    }
    out.append(fallback);
    return false;
}

} // namespace

bool CryptoAlg::getOid(StringBuffer& out) const {
    if (isHashAlg())
        return appendOid(*this, kHashOids, kSha1Oid, out);
    return isEncryptionAlg() && appendOid(*this, kCipherOids, platform::CmsCipher::kRc2Oid, out);
}

} // namespace Zandrel
