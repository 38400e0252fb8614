#pragma once

#include "base/DataBuffer.h"

#include <optional>

namespace Zandrel {

/// Encrypts files, bytes and texts with a password, into bare cipher text: CBC from a zero vector (Blowfish never
/// chains), PKCS #7 padding, no header and no authentication.
///
/// A null password fails, and so does decrypting anything but a multiple of 16 bytes. A wrong password is not noticed.
/// The cipher rounds `keyBits` to a length that it supports.
class EasyCrypt {
public:
    /// Not the numbering of `CryptHeader`. Callers may cast any number to it.
    enum class Algorithm { Aes = 1, Twofish = 2, Blowfish = 3 };

    /// Nothing for an unknown algorithm, except that encrypting an empty input never fails.
    [[nodiscard]] static std::optional<DataBuffer> encryptBuffer(const DataBuffer& in, Algorithm algorithm, int keyBits,
                                                                 const char* password);
    [[nodiscard]] static std::optional<DataBuffer> decryptBuffer(const DataBuffer& in, Algorithm algorithm, int keyBits,
                                                                 const char* password);

    /// The form of `encryptBuffer`, in constant memory. The paths are UTF-8 and must lead to different files.
    /// An unknown algorithm fails before the output is opened; a failure part-way leaves what was written.
    [[nodiscard]] static bool encryptFile(Algorithm algorithm, int keyBits, const char* password, const char* inPath,
                                          const char* outPath, LogBase& log);
    [[nodiscard]] static bool decryptFile(Algorithm algorithm, int keyBits, const char* password, const char* inPath,
                                          const char* outPath, LogBase& log);

    /// Another form, which is padded twice. An unknown algorithm means Blowfish, and empty data never fails.
    /// The result replaces the content of `out`, which a failure leaves alone.
    [[nodiscard]] static bool encryptBytes(Algorithm algorithm, int keyBits, const char* password, ByteView data,
                                           DataBuffer& out);
    [[nodiscard]] static bool decryptBytes(Algorithm algorithm, int keyBits, const char* password, ByteView data,
                                           DataBuffer& out);

    /// Replaces `text` by the base64 of `encryptBytes` with AES-128. A failure leaves it alone.
    [[nodiscard]] static bool encryptStringBase64(const char* password, StringBuffer& text);

    /// The inverse. A text that is not base64 is left alone; one that does not decrypt is emptied.
    [[nodiscard]] static bool decryptStringBase64(const char* password, StringBuffer& text);
};

} // namespace Zandrel
