/*
 * Computes an MD2 digest from two 16-byte values, a state and a checksum, both zero at first.
 * Whole blocks of the message go through both, in order, followed by one padded block. The
 * finished checksum then goes through the state as a last block, and the state is the digest.
 */
#include "platform/Md2.h"

#include "platform/internal/Md2Permutation.h"

#include <algorithm>

namespace Zandrel::platform {
namespace {

constexpr std::size_t kBlockSize = 16;
constexpr std::uint8_t kRoundCount = 18;

using Block = std::array<std::uint8_t, kBlockSize>;

void addToChecksum(Block& checksum, ByteView block) {
    // Starting from the last byte of the checksum so far chains the blocks, so their order
    // matters.
    std::uint8_t previous = checksum.back();
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        checksum[i] ^= kMd2Permutation[block[i] ^ previous];
        previous = checksum[i];
    }
}

void compress(Block& state, ByteView block) {
    std::array<std::uint8_t, 3 * kBlockSize> work;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        work[i] = state[i];
        work[kBlockSize + i] = block[i];
        work[2 * kBlockSize + i] = state[i] ^ block[i];
    }
    std::uint8_t previous = 0;
    for (std::uint8_t round = 0; round < kRoundCount; ++round) {
        for (std::uint8_t& byte : work) {
            byte ^= kMd2Permutation[previous];
            previous = byte;
        }
        // Wraps modulo 256, which keeps it a valid index into the permutation.
        previous += round;
    }
    std::copy_n(work.begin(), kBlockSize, state.begin());
}

/// `rest` is shorter than a block. Each byte of the padding holds their number.
Block padded(ByteView rest) {
    Block block;
    block.fill(static_cast<std::uint8_t>(kBlockSize - rest.size()));
    std::ranges::copy(rest, block.begin());
    return block;
}

} // namespace

Block md2Of(ByteView message) {
    Block state{};
    Block checksum{};
    const auto absorb = [&](ByteView block) {
        addToChecksum(checksum, block);
        compress(state, block);
    };
    for (; message.size() >= kBlockSize; message = message.subspan(kBlockSize))
        absorb(message.first(kBlockSize));
    // Padding is added even to a whole number of blocks: 16 bytes leave an empty rest and a block
    // of sixteen 16s, while 3 bytes get thirteen 13s.
    absorb(padded(message));
    compress(state, checksum);
    return state;
}

} // namespace Zandrel::platform
