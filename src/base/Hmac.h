#pragma once

#include "platform/Bytes.h"

#include <algorithm>
#include <array>

namespace Zandrel {

/// HMAC (RFC 2104) over any `Hash` shaped like `Md5`: `kBlockSize`, `Digest`, `of`, `update` and `finish`.
/// An object serves one message. To use a key many times, key one object and copy it.
template <typename Hash>
class Hmac {
public:
    using Digest = typename Hash::Digest;

    explicit Hmac(ByteView key) {
        Block block{};
        if (key.size() > block.size())
            std::ranges::copy(Hash::of(key), block.begin());
        else
            std::ranges::copy(key, block.begin());
        m_inner.update(masked(block, kInnerPad));
        m_outer.update(masked(block, kOuterPad));
    }

    static Digest of(ByteView key, ByteView message) {
        Hmac hmac(key);
        hmac.update(message);
        return hmac.finish();
    }

    void update(ByteView data) { m_inner.update(data); }

    Digest finish() {
        m_outer.update(m_inner.finish());
        return m_outer.finish();
    }

private:
    using Block = std::array<std::uint8_t, Hash::kBlockSize>;

    static constexpr std::uint8_t kInnerPad = 0x36;
    static constexpr std::uint8_t kOuterPad = 0x5C;

    static Block masked(Block block, std::uint8_t pad) {
        for (std::uint8_t& byte : block)
            byte ^= pad;
        return block;
    }

    Hash m_inner;
    Hash m_outer;
};

} // namespace Zandrel
