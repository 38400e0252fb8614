#include "crypto/cipher/BlowFish.h"

#include "crypto/PiDigits.h"

namespace Zandrel {
namespace {

constexpr int kMinKeyBits = 40;
constexpr int kMaxKeyBits = 448;

/// Each round waits for the one before it, so several blocks go through the rounds side by side.
constexpr std::size_t kLaneCount = 4;

std::uint32_t scramble(const std::array<WordTable, 4>& boxes, std::uint32_t half) {
    const auto at = [&](std::size_t box) { return boxes[box][byteOf(half, 3 - box)]; };
    return ((at(0) + at(1)) ^ at(2)) + at(3);
}

} // namespace

BlowFish::BlowFish()
    : SymmetricAlgorithm2({.cipher = CryptHeader::Cipher::Blowfish,
                           .blockSize = kBlockSize,
                           .defaultKeyBits = 128,
                           .fillsPartialBlock = true,
                           .skipsUnusedData = true}) {}

int BlowFish::supportedKeyLength(int bits) const {
    return std::clamp(bits, kMinKeyBits, kMaxKeyBits) / 8 * 8;
}

template <bool kEncrypts, std::size_t kCount>
__attribute__((always_inline)) inline void BlowFish::runRounds(std::array<Halves, kCount>& blocks) const {
    const auto subkey = [this](std::size_t i) { return m_subkeys[kEncrypts ? i : kRounds + 1 - i]; };
    for (std::size_t round = 0; round < kRounds; round += 2) {
#pragma GCC unroll 4
        for (Halves& block : blocks) {
            block.left ^= subkey(round);
            block.right ^= subkey(round + 1) ^ scramble(m_boxes, block.left);
            block.left ^= scramble(m_boxes, block.right);
        }
    }
#pragma GCC unroll 4
    for (Halves& block : blocks)
        block = {block.right ^ subkey(kRounds + 1), block.left ^ subkey(kRounds)};
}

/// Takes the blocks `kCount` at a time, and the rest singly.
template <bool kEncrypts, std::size_t kCount>
void BlowFish::transformBlocks(ByteView in, std::uint8_t* out) const {
    while (in.size() >= kCount * kBlockSize) {
        std::array<Halves, kCount> blocks;
#pragma GCC unroll 4
        for (Halves& block : blocks) {
            block = {loadLittle<std::uint32_t>(in.data()), loadLittle<std::uint32_t>(in.data() + 4)};
            in = in.subspan(kBlockSize);
        }
        runRounds<kEncrypts>(blocks);
#pragma GCC unroll 4
        for (const Halves& block : blocks) {
            storeLittle(out, block.left);
            storeLittle(out + 4, block.right);
            out += kBlockSize;
        }
    }
    if constexpr (kCount > 1)
        transformBlocks<kEncrypts, 1>(in, out);
}

void BlowFish::encipher(std::uint32_t& left, std::uint32_t& right) const {
    std::array block{Halves{left, right}};
    runRounds<true>(block);
    left = block[0].left;
    right = block[0].right;
}

void BlowFish::decipher(std::uint32_t& left, std::uint32_t& right) const {
    std::array block{Halves{left, right}};
    runRounds<false>(block);
    left = block[0].left;
    right = block[0].right;
}

void BlowFish::keySetup(ByteView key, Direction /*direction*/) {
    const std::span<std::uint32_t> tables[] = {m_subkeys, m_boxes[0], m_boxes[1], m_boxes[2], m_boxes[3]};
    const std::uint32_t* digits = kPiWords.data();
    for (const auto table : tables) {
        std::copy_n(digits, table.size(), table.begin());
        digits += table.size();
    }

    // The key is repeated over the subkeys, each of which takes it big-endian.
    for (std::size_t i = 0; i < 4 * m_subkeys.size(); ++i)
        m_subkeys[i / 4] ^= std::uint32_t{key[i % key.size()]} << (24 - i % 4 * 8);

    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (const auto table : tables) {
        for (std::size_t i = 0; i < table.size(); i += 2) {
            encipher(left, right);
            table[i] = left;
            table[i + 1] = right;
        }
    }
}

void BlowFish::transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& /*chain*/) {
    if (direction == Direction::Encrypt)
        transformBlocks<true, kLaneCount>(in, out);
    else
        transformBlocks<false, kLaneCount>(in, out);
}

void BlowFish::ensureKeyed(Direction wanted) {
    if (!isKeyedFor(wanted))
        startMessage(wanted);
}

std::size_t BlowFish::encryptBytes(ByteView in, std::uint8_t* out) {
    if (in.empty() || !out)
        return 0;
    ensureKeyed(Direction::Encrypt);
    const ByteSpan blocks(out, roundUpToBlock(in.size()));
    std::memmove(out, in.data(), in.size());
    std::ranges::fill(blocks.subspan(in.size()), 0);
    transformBlocks<true, kLaneCount>(blocks, out);
    return blocks.size();
}

void BlowFish::decryptBytes(ByteView in, std::uint8_t* out) {
    if (!out)
        return;
    ensureKeyed(Direction::Decrypt);
    transformBlocks<false, kLaneCount>(in, out);
    std::ranges::fill(ByteSpan(out, in.size()).last(in.size() % kBlockSize), 0);
}

} // namespace Zandrel
