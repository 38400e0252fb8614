#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

class DataBuffer;
class DataSource;
class LogBase;
class Output;
class StringBuffer;

/// The data area of a zip entry in the WinZip AES format (AE-1 and AE-2): a salt, a password verifier, the encrypted
/// bytes and an authentication code.
///
/// `keyMode` is 1, 2 or 3 for AES-128, AES-192 or AES-256. The password's bytes, at most 128, are used as they are.
/// Sources and files of any size pass in constant memory. A failed read and a failed or short write are failures.
class WinZipAes {
public:
    /// The bytes that encryption adds: 24 for mode 2, 28 for mode 3, and else 20.
    static std::size_t encryptionOverhead(int keyMode);

    // Encryption. `bytesRead` receives the size of the plain data.

    [[nodiscard]] static bool encryptSource(DataSource& source, const StringBuffer& password, int keyMode, Output& out,
                                            LogBase& log, std::uint64_t& bytesRead);
    [[nodiscard]] static bool encryptFile(const char* utf8Path, const StringBuffer& password, int keyMode, Output& out,
                                          LogBase& log, std::uint64_t& bytesRead);
    [[nodiscard]] static bool encryptBytesToOutput(ByteView data, const StringBuffer& password, int keyMode,
                                                   Output& out, LogBase& log);

    /// Replaces the content of `out`, in which `data` may lie.
    [[nodiscard]] static bool encryptBytes(ByteView data, const StringBuffer& password, int keyMode, DataBuffer& out,
                                           LogBase& log);

    // Decryption. `badPassword` tells of a wrong verifier, `authMismatch` of a wrong or missing authentication code.
    // That code comes last, so on a mismatch `out` has received bytes that must not be trusted.

    /// Once the password is accepted, these replace the content of `out`, in which the input may lie.
    [[nodiscard]] static bool decryptBytes(ByteView data, const StringBuffer& password, int keyMode, DataBuffer& out,
                                           LogBase& log, bool& badPassword, bool& authMismatch);
    [[nodiscard]] static bool decryptBuffer(const DataBuffer& in, const StringBuffer& password, int keyMode,
                                            DataBuffer& out, LogBase& log, bool& badPassword, bool& authMismatch);

    /// The source delivers exactly the data area, in reads of any size.
    [[nodiscard]] static bool decryptSource(DataSource& source, const StringBuffer& password, int keyMode, Output& out,
                                            LogBase& log, bool& badPassword, bool& authMismatch);
};

} // namespace Zandrel
