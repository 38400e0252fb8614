/*
 * Fits the Twofish core to the base class: `keySetup` builds the schedule, which `transform`
 * applies to whole blocks.
 */
#include "crypto/cipher/TwoFish.h"

#include "platform/Fatal.h"

namespace Zandrel {

void TwoFish::keySetup(ByteView key, Direction direction) {
    if (!twofish_makeKey(m_schedule, direction == Direction::Decrypt, 8 * key.size()))
        platform::stopWithDiagnostic("A Twofish key must have 16, 24 or 32 bytes");
    // `twofish_makeKey` has zeroed the bytes, so they are copied after it and before the schedule
    // is computed.
    std::ranges::copy(key, m_schedule.bytes.begin());
    twofish_reKey(m_schedule);
}

void TwoFish::transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) {
    TwofishCipher cipher{m_chains, chain};
    if (direction == Direction::Encrypt)
        twofish_blockEncrypt(cipher, m_schedule, in, out);
    else
        twofish_blockDecrypt(cipher, m_schedule, in, out);
    // The next chunk of the message chains from here.
    chain = cipher.chain;
}

} // namespace Zandrel
