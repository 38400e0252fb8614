#pragma once

#include "base/Hmac.h"
#include "crypto/cipher/AesCore.h"
#include "crypto/digest/Sha.h"

#include <optional>

namespace Zandrel {

/// The cipher and the authentication code of one WinZip AES entry: `init`, then `encrypt` or `decrypt` over pieces
/// of any length, then `finish`. Using it without a successful `init` is a programming error.
class AesCtrFileCrypt {
public:
    using Verifier = std::array<std::uint8_t, 2>;
    using Code = std::array<std::uint8_t, 10>;

    static constexpr std::size_t kMaxPasswordSize = 128;
    static constexpr std::size_t kMaxSaltSize = 16;

    enum class Status { Ok = 0, PasswordTooLong = -100, BadMode = -101 };

    /// 12 for mode 2, 16 for mode 3, and else 8.
    static constexpr std::size_t saltSize(int mode) { return mode == 3 ? kMaxSaltSize : mode == 2 ? 12 : 8; }

    /// Derives the keys, and the `verifier` by which a reader can tell most wrong passwords.
    /// `mode` is 1, 2 or 3, or the key length 128, 192 or 256. A salt too short for it makes it a bad mode.
    [[nodiscard]] Status init(int mode, ByteView password, ByteView salt, Verifier& verifier);

    /// These work in place. The authentication code covers the encrypted bytes.
    void encrypt(ByteSpan data);
    void decrypt(ByteSpan data);

    /// Applies the next bytes of the key stream, and nothing else.
    void ctrXor(ByteSpan data);

    /// The authentication code. The object is then spent.
    Code finish();

private:
    void refillKeyStream();

    std::optional<AesCore> m_aes;
    std::optional<Hmac<Sha1>> m_mac;
    std::uint64_t m_counter = 0;
    std::array<std::uint8_t, 32 * AesCore::kBlockSize> m_keyStream{}; ///< many blocks, which AES computes side by side
    std::size_t m_keyStreamLeft = 0;
};

} // namespace Zandrel
