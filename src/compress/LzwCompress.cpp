#include "base/DataSource.h"
#include "base/Output.h"
#include "compress/DeflateOutput.h"
#include "compress/Lzw.h"
#include "compress/LzwFormat.h"

#include <array>
#include <bit>
#include <cstdio>
#include <memory>

namespace Zandrel {
namespace {

using namespace lzw;

/// Packs codes, and holds them until they are written.
class CodeWriter {
public:
    CodeWriter(Output& out, bool withMagic) : m_out(out) {
        if (withMagic)
            m_packer.put(kMagic2 << 8 | kMagic1, 16);
        m_packer.put(kBlockMode | kMaxWidth, 8);
    }

    unsigned width() const { return m_width; }

    /// The whole bytes so far, written or not.
    std::uint64_t size() const { return m_written + held().size(); }

    void put(unsigned code) {
        m_packer.put(code, m_width);
        ++m_codeCount;
    }

    void beginWidth(unsigned width) {
        while (m_codeCount % kGroupSize != 0)
            put(0);
        m_width = width;
    }

    /// Writes the whole portions, which makes room for the codes of another piece of input.
    bool writePortions() { return write(held().size() / kPortion * kPortion, "write error 0\n"); }

    bool finish() {
        m_packer.alignToByte();
        return writePortions() && write(held().size(), "write error 1\n");
    }

private:
    static constexpr std::size_t kPortion = 512;

    /// A byte of input makes at most one code. A portion is left over, and another is ample for clearing and padding.
    static constexpr std::size_t kCapacity = kPieceSize * kMaxWidth / 8 + 2 * kPortion;

    ByteView held() const { return {m_buffer.data(), m_packer.next}; }

    bool write(std::size_t count, const char* complaint) {
        if (count == 0)
            return true;
        if (!m_out.writeAll(held().first(count))) {
            static_cast<void>(std::fputs(complaint, stdout));
            return false;
        }
        const ByteView rest = held().subspan(count);
        m_packer.next = std::copy(rest.begin(), rest.end(), m_buffer.data());
        m_written += count;
        return true;
    }

    Output& m_out;
    std::array<std::uint8_t, kCapacity> m_buffer;
    BitPacker m_packer{m_buffer.data()};
    unsigned m_width = kMinWidth;
    unsigned m_codeCount = 0;
    std::uint64_t m_written = 0;
};

/// A string that the dictionary has.
/// Strings are placed by a hash of their bytes rather than of their prefix's code. The place of the next one is
/// then known before this one has been fetched, and the processor overlaps the fetches.
struct Match {
    static Match of(std::uint8_t byte) { return {byte, extendHash(1, byte)}; }

    static std::uint64_t extendHash(std::uint64_t hash, std::uint8_t byte) {
        constexpr std::uint64_t kGoldenRatio = 0x9E37'79B9'7F4A'7C15;
        return (std::rotl(hash, 29) + byte) * kGoldenRatio;
    }

    unsigned code;
    std::uint64_t hash;
};

class Dictionary {
public:
    unsigned nextCode() const { return m_nextCode; }
    bool isFull() const { return m_nextCode == kMaxCodes; }

    /// Lengthens the match by `byte`. If that string is unknown gives false, and learns it unless it is full.
    bool extend(Match& match, std::uint8_t byte) {
        const std::uint64_t hash = Match::extendHash(match.hash, byte);
        const std::uint32_t key = match.code << 8 | byte;
        std::size_t slot = hash >> (64 - kSlotBits);
        for (; m_slots[slot] != kNoCode; slot = (slot + 1) % m_slots.size()) {
            if (m_keys[m_slots[slot]] == key) {
                match = {m_slots[slot], hash};
                return true;
            }
        }
        if (!isFull()) {
            m_keys[m_nextCode] = key;
            m_slots[slot] = static_cast<std::uint16_t>(m_nextCode++);
        }
        return false;
    }

    void clear() {
        m_slots.fill(kNoCode);
        m_nextCode = kFirstCode;
    }

private:
    static constexpr unsigned kSlotBits = kMaxWidth + 2;
    static constexpr std::uint16_t kNoCode = 0;
    static constexpr unsigned kFirstCode = kClear + 1;

    std::array<std::uint16_t, std::size_t{1} << kSlotBits> m_slots{};
    std::array<std::uint32_t, kMaxCodes> m_keys; ///< of the codes in use: that of the prefix, and the last byte
    unsigned m_nextCode = kFirstCode;
};

/// Tells when a full dictionary has stopped suiting the input.
class RatioWatch {
public:
    bool hasFallen(std::uint64_t bytesIn, std::uint64_t bytesOut) {
        if (bytesIn < m_checkpoint)
            return false;
        m_checkpoint = bytesIn + kCheckGap;
        const std::uint64_t ratio = ratioOf(bytesIn, bytesOut);
        const bool fallen = ratio < m_best;
        m_best = fallen ? 0 : ratio;
        return fallen;
    }

private:
    static constexpr std::uint64_t kCheckGap = 10'000;
    static constexpr std::uint64_t kMaxExactInput = 0x7F'FFFF;

    /// In 256ths. It took far more than 256 bytes of codes to fill the dictionary, so no divisor is 0.
    static std::uint64_t ratioOf(std::uint64_t bytesIn, std::uint64_t bytesOut) {
        return bytesIn > kMaxExactInput ? bytesIn / (bytesOut / 256) : bytesIn * 256 / bytesOut;
    }

    std::uint64_t m_checkpoint = kCheckGap;
    std::uint64_t m_best = 0;
};

/// Too large for the stack.
class Compressor {
public:
    Compressor(Output& out, bool withMagic) : m_writer(out, withMagic) {}

    bool run(DataSource& in) {
        while (const std::size_t size = in.fill(m_input)) {
            compress(ByteView(m_input).first(size));
            if (!m_writer.writePortions())
                return false;
        }
        if (m_bytesIn > 0)
            m_writer.put(m_match.code);
        return !in.hadReadError() && m_writer.finish();
    }

private:
    void compress(ByteView piece) {
        const bool isFirst = m_bytesIn == 0;
        Match match = isFirst ? Match::of(piece[0]) : m_match;
        for (std::size_t i = isFirst ? 1 : 0; i < piece.size(); ++i) {
            if (m_dictionary.extend(match, piece[i]))
                continue;
            m_writer.put(match.code);
            match = Match::of(piece[i]);
            adapt(m_bytesIn + i + 1);
        }
        m_match = match;
        m_bytesIn += piece.size();
    }

    void adapt(std::uint64_t bytesIn) {
        if (m_dictionary.nextCode() > 1U << m_writer.width()) {
            m_writer.beginWidth(m_writer.width() + 1);
        } else if (m_dictionary.isFull() && m_ratio.hasFallen(bytesIn, m_writer.size())) {
            m_dictionary.clear();
            m_writer.put(kClear);
            m_writer.beginWidth(kMinWidth);
        }
    }

    CodeWriter m_writer;
    Dictionary m_dictionary;
    RatioWatch m_ratio;
    Match m_match{};
    std::uint64_t m_bytesIn = 0;
    std::array<std::uint8_t, kPieceSize> m_input;
};

} // namespace

int LzwCompress(DataSource& in, Output& out, bool withMagic) {
    return std::make_unique<Compressor>(out, withMagic)->run(in) ? kDone : kFailed;
}

} // namespace Zandrel
