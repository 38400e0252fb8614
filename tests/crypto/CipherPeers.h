#pragma once

#include "base/DataBuffer.h"
#include "support/Process.h"
#include "support/TestData.h"

namespace Zandrel::test {

/// The key of the password "secret", from Python's hashlib and base64.
inline const std::string kSecretKey = "5ebe2294ecd0e0f08eab7690d2a6ee699e9962d184ac052cd8cc4bac9633c848";
inline const std::string kZeroIv(32, '0');

inline DataBuffer bufferOfHex(std::string_view digits) {
    return DataBuffer(fromHex(digits));
}

/// The bytes 0, 1, 2 and so on, up to 31.
inline DataBuffer countingKey() {
    return bufferOfHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
}

/// The output of `openssl enc`.
inline std::string opensslEnc(Command arguments, std::string_view input) {
    arguments.insert(arguments.begin(), {"openssl", "enc", "-provider", "default", "-provider", "legacy"});
    return outputOf(arguments, input);
}

/// Turns the usual form of Blowfish's blocks into ours, and back.
inline std::string reverseHalves(std::string blocks) {
    for (auto half = blocks.begin(); blocks.end() - half >= 4; half += 4)
        std::reverse(half, half + 4);
    return blocks;
}

/// Our form of Blowfish, by OpenSSL, for whole blocks and the 128-bit key of "secret".
inline std::string opensslBlowfish(const std::string& plain) {
    return reverseHalves(opensslEnc({"-bf-ecb", "-nopad", "-K", kSecretKey.substr(0, 32)}, reverseHalves(plain)));
}

} // namespace Zandrel::test
