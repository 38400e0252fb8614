/*
 * Computes MD5 over a message that may arrive in pieces. `update` passes data to the block buffer,
 * which calls back `compress` with blocks to fold into the four state words. `finish` has the
 * buffer add the end marker and the bit count, then writes the state out little-endian.
 */
#include "base/Md5.h"

#include "platform/Endian.h"

#include <bit>

namespace Zandrel {
namespace {

constexpr unsigned kStepCount = 64;
constexpr unsigned kStepsPerRound = 16;
constexpr std::uint8_t kEndMarker = 0x80;

/// The integer part of 2^32 |sin(step + 1)|.
constexpr std::uint32_t kSines[kStepCount] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Says which of the block's sixteen words a round reads first, how far it moves on at each step,
// and the four rotations that it uses in turn.
struct Round {
    unsigned firstWord;
    unsigned wordStride;
    int rotations[4];
};

constexpr Round kRounds[] = {
    {0, 1, {7, 12, 17, 22}},
    {1, 5, {5, 9, 14, 20}},
    {5, 3, {4, 11, 16, 23}},
    {0, 7, {6, 10, 15, 21}},
};

/// Adds the round's function of b, c and d to `sum`. Each step waits for b, so it is used as late as possible.
constexpr std::uint32_t addMix(unsigned round, std::uint32_t sum, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
    case 0: return sum + (d ^ (b & (c ^ d)));
    // The two terms share no set bits, so adding them one after the other equals adding their OR,
    // and the first does not have to wait for b.
    case 1: return sum + (c & ~d) + (b & d);
    case 2: return sum + (b ^ (c ^ d));
    default: return sum + (c ^ (b | ~d));
    }
}

} // namespace

Md5::Digest Md5::of(ByteView message) {
    Md5 md5;
    md5.update(message);
    return md5.finish();
}

void Md5::update(ByteView data) {
    m_buffer.update(data, [this](ByteView blocks) { compress(blocks); });
}

Md5::Digest Md5::finish() {
    std::uint8_t length[sizeof(std::uint64_t)];
    storeLittle(length, m_buffer.bitCount());
    m_buffer.finish(kEndMarker, length, [this](ByteView blocks) { compress(blocks); });

    Digest digest;
    for (std::size_t i = 0; i < m_state.size(); ++i)
        storeLittle(&digest[4 * i], m_state[i]);
    // Zero is not the starting state, so hashing another message takes a newly constructed `Md5`.
    m_state = {};
    return digest;
}

// The length must be a multiple of `kBlockSize`, since each pass takes a full block off the front.
void Md5::compress(ByteView blocks) {
    for (; !blocks.empty(); blocks = blocks.subspan(kBlockSize)) {
        auto [a, b, c, d] = m_state;
#pragma GCC unroll 64
        for (unsigned step = 0; step < kStepCount; ++step) {
            const Round& round = kRounds[step / kStepsPerRound];
            // `step` runs on across rounds, which does no harm because sixteen strides are a
            // multiple of 16. Step 17, in the second round, reads word (1 + 5 * 17) % 16 = 6.
            const unsigned word = (round.firstWord + round.wordStride * step) % 16;
            const std::uint32_t input = loadLittle<std::uint32_t>(&blocks[4 * word]) + kSines[step];
            const std::uint32_t sum = addMix(step / kStepsPerRound, a + input, b, c, d);
            a = d;
            d = c;
            c = b;
            // `b` still holds its old value here, which has just become `c` as well.
            b += std::rotl(sum, round.rotations[step % 4]);
        }
        m_state = {m_state[0] + a, m_state[1] + b, m_state[2] + c, m_state[3] + d};
    }
}

} // namespace Zandrel
