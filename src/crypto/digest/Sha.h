#pragma once

#include "base/BlockBuffer.h"
#include "crypto/digest/ShaCompression.h"
#include "crypto/digest/ShaConstants.h"
#include "platform/Endian.h"

#include <type_traits>

namespace Zandrel {

enum class ShaAlgorithm { Sha1 = 0, Sha256 = 1, Sha384 = 2, Sha512 = 3 };

/// A digest of FIPS 180. The members of the family differ in their initial state, whose type selects the block
/// function, and in how much of the final state they give out.
template <const auto& kInitialState, std::size_t kDigestSize>
class Sha {
    using State = std::remove_cvref_t<decltype(kInitialState)>;
    using Word = typename State::value_type;

public:
    static constexpr std::size_t kBlockSize = shaCompression::kWordsPerBlock * sizeof(Word);
    using Digest = std::array<std::uint8_t, kDigestSize>;

    static Digest of(ByteView message) {
        Sha sha;
        sha.update(message);
        return sha.finish();
    }

    void update(ByteView data) {
        m_buffer.update(data, [this](ByteView blocks) { shaCompression::compress(m_state, blocks); });
    }

    /// Gives the digest, and is then ready for the next message.
    Digest finish() {
        std::array<std::uint8_t, 2 * sizeof(Word)> length{};
        storeBig(&length[length.size() - sizeof(std::uint64_t)], m_buffer.bitCount());
        m_buffer.finish(kEndMarker, length, [this](ByteView blocks) { shaCompression::compress(m_state, blocks); });

        Digest digest;
        for (std::size_t i = 0; i < kDigestSize / sizeof(Word); ++i)
            storeBig(&digest[i * sizeof(Word)], m_state[i]);
        m_state = kInitialState;
        return digest;
    }

private:
    static constexpr std::uint8_t kEndMarker = 0x80;

    State m_state = kInitialState;
    BlockBuffer<kBlockSize> m_buffer;
};

/// Collisions of SHA-1 can be forged: it is here for the formats that name it.
using Sha1 = Sha<shaConstants::kSha1Start, 20>;
using Sha256 = Sha<shaConstants::kSha256Start, 32>;
using Sha384 = Sha<shaConstants::kSha384Start, 48>;
using Sha512 = Sha<shaConstants::kSha512Start, 64>;

} // namespace Zandrel
