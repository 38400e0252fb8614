#pragma once

#include "base/RoundUp.h"
#include "crypto/cipher/ByteArithmetic.h"
#include "crypto/cipher/SymmetricAlgorithm2.h"

namespace Zandrel {

/// Blowfish, with keys of 40 to 448 bits in steps of 8: 128 at first.
///
/// Stored data depends on three oddities. Blocks are never chained, whatever mode is set. The halves of a block are
/// little-endian, so other programs agree only when the bytes of each are reversed. Padding fills to 16 bytes, not 8.
class BlowFish final : public SymmetricAlgorithm2 {
public:
    static constexpr std::size_t kBlockSize = 8;

    static constexpr std::size_t roundUpToBlock(std::size_t size) { return roundUp(size, kBlockSize); }

    BlowFish();

    bool setEcbMode() override { return true; }
    bool setCbcMode() override { return true; }
    bool setThirdMode() override { return true; }
    bool setFourthMode() override { return true; }

    /// These replace the content of `out`, and neither add nor remove padding. Zeros fill the last block.
    void encryptToBuffer(const DataBuffer& in, DataBuffer& out) { encryptMessage(in, kNoPadding, out); }
    void decryptToBuffer(const DataBuffer& in, DataBuffer& out) { decryptMessage(in, kNoPadding, out); }

    // Chunks, which need carry nothing from one to the next. A first chunk sets the key up for both directions.

    using SymmetricAlgorithm2::decryptFirstChunk;
    using SymmetricAlgorithm2::decryptLastChunk;
    using SymmetricAlgorithm2::decryptNextChunk;
    using SymmetricAlgorithm2::encryptLastChunk;
    using SymmetricAlgorithm2::encryptNextChunk;

    [[nodiscard]] DataBuffer encryptNextChunk(const DataBuffer& in) { return encryptNextChunk(in, {}); }
    [[nodiscard]] DataBuffer encryptLastChunk(const DataBuffer& in) { return encryptLastChunk(in, {}); }
    [[nodiscard]] DataBuffer decryptFirstChunk(const DataBuffer& in) { return decryptFirstChunk(in, m_iv); }
    [[nodiscard]] DataBuffer decryptNextChunk(const DataBuffer& in) { return decryptNextChunk(in, m_iv); }
    [[nodiscard]] DataBuffer decryptLastChunk(const DataBuffer& in) { return decryptLastChunk(in, m_iv); }

    // Bare blocks, under the key of the last message that was started. `out` is either the place of `in` or apart
    // from it; null does nothing.

    /// Zeros fill the last block. Writes `roundUpToBlock` bytes, and gives that number.
    std::size_t encryptBytes(ByteView in, std::uint8_t* out);

    /// Writes as many bytes as it is given: zeros for a partial block.
    void decryptBytes(ByteView in, std::uint8_t* out);

    void encipher(std::uint32_t& left, std::uint32_t& right) const;
    void decipher(std::uint32_t& left, std::uint32_t& right) const;

private:
    static constexpr std::size_t kRounds = 16;

    struct Halves {
        std::uint32_t left, right;
    };

    int supportedKeyLength(int bits) const override;
    void keySetup(ByteView key, Direction direction) override;
    bool isKeyedFor(Direction /*wanted*/) const override { return direction().has_value(); }
    void transform(Direction direction, ByteView in, std::uint8_t* out, CipherBlock& chain) override;
    void ensureKeyed(Direction wanted);

    template <bool kEncrypts, std::size_t kCount>
    void runRounds(std::array<Halves, kCount>& blocks) const;

    template <bool kEncrypts, std::size_t kCount>
    void transformBlocks(ByteView in, std::uint8_t* out) const;

    std::array<std::uint32_t, kRounds + 2> m_subkeys{};
    std::array<WordTable, 4> m_boxes{};
};

} // namespace Zandrel
