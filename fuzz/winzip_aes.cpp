// The first byte is the key mode. The rest is tried as a data area, then encrypted and recovered.

#include "Require.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "crypto/cipher/WinZipAes.h"

using namespace Zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int keyMode = data[0];
    const ByteView rest(data + 1, size - 1);
    const StringBuffer password("password");
    LogNull log;
    DataBuffer out;
    bool badPassword = false;
    bool authMismatch = false;

    if (WinZipAes::decryptBytes(rest, password, keyMode, out, log, badPassword, authMismatch) || authMismatch)
        require(!badPassword && out.getSize() + WinZipAes::encryptionOverhead(keyMode) == rest.size());

    if (WinZipAes::encryptBytes(rest, password, keyMode, out, log)) {
        require(WinZipAes::decryptBuffer(out, password, keyMode, out, log, badPassword, authMismatch));
        require(out.text() == asText(rest));
    }
    return 0;
}
