#include "crypto/cipher/AesCtrFileCrypt.h"

#include "crypto/cipher/WinZipPrimitives.h"
#include "platform/Fatal.h"

namespace Zandrel {
namespace {

constexpr std::uint32_t kIterations = 1000;
constexpr std::size_t kKeyBytesPerSaltByte = 2;
constexpr std::size_t kMaxKeySize = kKeyBytesPerSaltByte * AesCtrFileCrypt::kMaxSaltSize;

/// 0 for an unknown mode.
std::size_t keySizeOf(int mode) {
    switch (mode) {
    case 1:
    case 128: return 16;
    case 2:
    case 192: return 24;
    case 3:
    case 256: return 32;
    default: return 0;
    }
}

template <class T>
T& keyed(std::optional<T>& part) {
    if (!part)
        platform::stopWithDiagnostic("AesCtrFileCrypt is used without a key");
    return *part;
}

void xorInto(ByteSpan data, const std::uint8_t* mask) {
    using Word = std::uint64_t;
    std::size_t at = 0;
    for (; at + sizeof(Word) <= data.size(); at += sizeof(Word))
        storeLittle(&data[at], loadLittle<Word>(&data[at]) ^ loadLittle<Word>(mask + at));
    for (; at < data.size(); ++at)
        data[at] ^= mask[at];
}

} // namespace

AesCtrFileCrypt::Status AesCtrFileCrypt::init(int mode, ByteView password, ByteView salt, Verifier& verifier) {
    *this = {};
    if (password.size() > kMaxPasswordSize)
        return Status::PasswordTooLong;
    const std::size_t keySize = keySizeOf(mode);
    const std::size_t saltUsed = keySize / kKeyBytesPerSaltByte;
    if (keySize == 0 || salt.size() < saltUsed)
        return Status::BadMode;

    std::uint8_t room[2 * kMaxKeySize + sizeof(Verifier)];
    const ByteSpan derived(room, 2 * keySize + sizeof(Verifier));
    zpbkdf2_deriveKey(password, salt.first(saltUsed), kIterations, derived);
    m_aes.emplace(derived.first(keySize));
    m_mac.emplace(derived.subspan(keySize, keySize));
    std::ranges::copy(derived.last(sizeof(Verifier)), verifier.begin());
    return Status::Ok;
}

void AesCtrFileCrypt::encrypt(ByteSpan data) {
    ctrXor(data);
    keyed(m_mac).update(data);
}

void AesCtrFileCrypt::decrypt(ByteSpan data) {
    keyed(m_mac).update(data);
    ctrXor(data);
}

void AesCtrFileCrypt::ctrXor(ByteSpan data) {
    while (!data.empty()) {
        if (m_keyStreamLeft == 0)
            refillKeyStream();
        const std::size_t size = std::min(data.size(), m_keyStreamLeft);
        xorInto(data.first(size), &m_keyStream[m_keyStream.size() - m_keyStreamLeft]);
        m_keyStreamLeft -= size;
        data = data.subspan(size);
    }
}

AesCtrFileCrypt::Code AesCtrFileCrypt::finish() {
    const Sha1::Digest digest = keyed(m_mac).finish();
    *this = {};
    Code code;
    std::copy_n(digest.begin(), code.size(), code.begin());
    return code;
}

void AesCtrFileCrypt::refillKeyStream() {
    // Unlike the usual counter mode, this format counts from 1, little-endian, in the first half of the block.
    m_keyStream = {};
    for (std::size_t at = 0; at < m_keyStream.size(); at += AesCore::kBlockSize)
        storeLittle(&m_keyStream[at], ++m_counter);
    keyed(m_aes).encryptEcb(m_keyStream, m_keyStream.data());
    m_keyStreamLeft = m_keyStream.size();
}

} // namespace Zandrel
