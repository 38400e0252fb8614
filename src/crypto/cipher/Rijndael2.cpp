#include "crypto/cipher/Rijndael2.h"

namespace Zandrel {
namespace {

bool endsInPkcs7Padding(const DataBuffer& plain) {
    const std::uint8_t count = plain.lastByte();
    return plain.getSize() % AesCore::kBlockSize == 0 && count >= 1 && count <= AesCore::kBlockSize &&
           std::ranges::count(plain.view().last(count), count) == count;
}

} // namespace

void Rijndael2::encryptToBuffer(const DataBuffer& in, DataBuffer& out) {
    if (!in.empty())
        encryptMessage(in, m_padding, out);
}

void Rijndael2::decryptToBuffer(const DataBuffer& in, DataBuffer& out) {
    if (!in.empty())
        decryptMessage(in, m_padding, out);
}

std::size_t Rijndael2::padEncrypt(const DataBuffer& in, DataBuffer& out) {
    encryptMessage(in, PaddingScheme::Pkcs7, out);
    return out.getSize();
}

std::ptrdiff_t Rijndael2::padDecrypt(const DataBuffer& in, DataBuffer& out) {
    decryptMessage(in, kNoPadding, out);
    if (!endsInPkcs7Padding(out)) {
        out.clear();
        return kBadPadding;
    }
    out.removePadding(PaddingScheme::Pkcs7);
    return std::ssize(out.view());
}

int Rijndael2::cipherInit(Mode mode, Direction direction) {
    if (mode != Mode::Ecb && mode != Mode::Cbc)
        return kBadMode;
    if (direction != Direction::Encrypt && direction != Direction::Decrypt)
        return kBadDirection;
    m_chains = mode == Mode::Cbc;
    startMessage(direction);
    return 0;
}

std::int64_t Rijndael2::blockEncrypt(ByteView in, std::uint8_t* out) {
    CipherBlock chain = m_iv;
    return checkedTransform(Direction::Encrypt, in, out, chain);
}

std::int64_t Rijndael2::blockDecrypt(ByteView in, std::uint8_t* out) {
    CipherBlock chain = m_iv;
    return checkedTransform(Direction::Decrypt, in, out, chain);
}

std::int64_t Rijndael2::blockEncryptWithIv(ByteView in, std::uint8_t* out, const DataBuffer& iv, bool keepIv) {
    if (!keepIv)
        setIv(iv.view());
    return blockEncrypt(in, out);
}

std::int64_t Rijndael2::blockDecryptChained(ByteView in, std::uint8_t* out, CipherBlock& chain, bool useOwnIv) {
    if (useOwnIv && m_chains)
        chain = m_iv;
    return checkedTransform(Direction::Decrypt, in, out, chain);
}

std::optional<CipherBlock> Rijndael2::encryptBlock(CipherBlock block) const {
    if (!m_core)
        return std::nullopt;
    m_core->encryptEcb(block, block.data());
    return block;
}

std::optional<CipherBlock> Rijndael2::decryptBlock(CipherBlock block) const {
    if (!m_core)
        return std::nullopt;
    m_core->decryptEcb(block, block.data());
    return block;
}

std::int64_t Rijndael2::checkedTransform(Direction wanted, ByteView in, std::uint8_t* out, CipherBlock& chain) {
    if (direction() != wanted)
        return direction() ? kWrongDirection : kNotKeyed;
    transform(wanted, in, out, chain);
    return static_cast<std::int64_t>(wholeBlockBits(in.size()));
}

void Rijndael2::transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) {
    const bool encrypts = direction == Direction::Encrypt;
    if (m_chains && encrypts)
        m_core->encryptCbc(in, out, chain);
    else if (m_chains)
        m_core->decryptCbc(in, out, chain);
    else if (encrypts)
        m_core->encryptEcb(in, out);
    else
        m_core->decryptEcb(in, out);
}

} // namespace Zandrel
