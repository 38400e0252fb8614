#include "crypto/cipher/TwoFish.h"

namespace Zandrel {

void TwoFish::keySetup(ByteView key, Direction direction) {
    twofish_makeKey(m_schedule, direction == Direction::Decrypt, 8 * key.size());
    std::ranges::copy(key, m_schedule.bytes.begin());
    twofish_reKey(m_schedule);
}

void TwoFish::transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) {
    TwofishCipher cipher{m_chains, chain};
    if (direction == Direction::Encrypt)
        twofish_blockEncrypt(cipher, m_schedule, in, out);
    else
        twofish_blockDecrypt(cipher, m_schedule, in, out);
    chain = cipher.chain;
}

} // namespace Zandrel
