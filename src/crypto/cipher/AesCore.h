#pragma once

#include "crypto/cipher/CipherBlock.h"

namespace Zandrel {

/// AES (FIPS 197) under one key.
///
/// Every operation works on the whole blocks of `in` and writes as many to `out`, which is either the same place or
/// apart from it. Many blocks in one call are several times faster than one at a time.
class AesCore {
public:
    static constexpr std::size_t kBlockSize = sizeof(CipherBlock);

    /// The keys of the rounds, in the order of their use.
    struct Schedule {
        std::array<CipherBlock, 15> keys{};
        std::size_t rounds = 0;
    };

    /// One way of computing the cipher.
    struct Form {
        using Ecb = void(const Schedule&, ByteView in, std::uint8_t* out);
        using Cbc = void(const Schedule&, ByteView in, std::uint8_t* out, CipherBlock& chain);

        Ecb* encryptEcb;
        Ecb* decryptEcb;
        Cbc* encryptCbc;
        Cbc* decryptCbc;
    };

    /// Looks up tables, so its timing depends on the key and the data.
    static const Form kPortable;

#if defined(__x86_64__)
    /// For a processor with `CpuFeatures::aes`.
    static const Form kInstructions;
#endif

    static const Form& fastestForm();

    static constexpr bool isKeySize(std::size_t bytes) {
        return bytes == 16 || bytes == 24 || bytes == 32;
    }

    /// A key that fails `isKeySize` is a programming error.
    explicit AesCore(ByteView key, const Form& form = fastestForm());

    /// Each block on its own.
    void encryptEcb(ByteView in, std::uint8_t* out) const {
        m_form->encryptEcb(m_forward, in, out);
    }
    void decryptEcb(ByteView in, std::uint8_t* out) const {
        m_form->decryptEcb(m_inverse, in, out);
    }

    /// These start from `chain`, and leave the last encrypted block in it.
    void encryptCbc(ByteView in, std::uint8_t* out, CipherBlock& chain) const {
        m_form->encryptCbc(m_forward, in, out, chain);
    }
    void decryptCbc(ByteView in, std::uint8_t* out, CipherBlock& chain) const {
        m_form->decryptCbc(m_inverse, in, out, chain);
    }

private:
    const Form* m_form;
    Schedule m_forward;
    Schedule m_inverse;
};

} // namespace Zandrel
