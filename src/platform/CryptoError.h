#pragma once

#include "platform/SystemError.h"

#include <cstdint>

namespace Zandrel::platform {

/// Why an operation on keys, certificates or messages failed, by the numbers that logs show. No error of the system
/// has such a number, so these serve as the thread's last error too, and `errorText` knows them.
enum class CryptoError : std::uint32_t {
    None = 0,
    BadData = 0x80090005,
    BadSignature = 0x80090006,
    BadAlgorithm = 0x80090008,
    NoKeySet = 0x80090016,
    NoProvider = 0x80090019,
    Failed = 0x80090020,
    WrongMessageType = 0x80091004,
    NotFound = 0x80092004,
    Exists = 0x80092005,
    NoPrivateKey = 0x8009200B,
    NoRecipient = 0x8009200C,
    NoSigner = 0x8009200E,
    BadEncoding = 0x8009310B,
};

/// Empty for a number that is none of the above.
const char* describe(CryptoError error);

/// Makes `error` the thread's last error, and gives false.
inline bool failWith(CryptoError error) {
    setLastErrorCode(static_cast<int>(error));
    return false;
}

inline bool lastErrorIs(CryptoError error) {
    return lastErrorCode() == static_cast<int>(error);
}

} // namespace Zandrel::platform
