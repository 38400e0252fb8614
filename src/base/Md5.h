#pragma once

#include "base/BlockBuffer.h"

namespace Zandrel {

/// MD5 (RFC 1321). Collisions can be forged: it is here for the formats and protocols that name it.
class Md5 {
public:
    static constexpr std::size_t kBlockSize = 64;
    using Digest = std::array<std::uint8_t, 16>;

    static Digest of(ByteView message);

    void update(ByteView data);

    /// Gives the digest and zeroes the object, which is then spent.
    Digest finish();

private:
    void compress(ByteView blocks);

    std::array<std::uint32_t, 4> m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    BlockBuffer<kBlockSize> m_buffer;
};

} // namespace Zandrel
