#include "crypto/cipher/AesCore.h"

#include "crypto/cipher/ByteArithmetic.h"
#include "platform/Cpu.h"
#include "platform/Fatal.h"

#include <bit>

// A word is one column of the state, with row 0 in its lowest byte.

namespace Zandrel {
namespace {

using blockModes::Words;
using Schedule = AesCore::Schedule;

constexpr unsigned kPolynomial = 0x11B;

/// Each element's inverse under an affine map. The powers of 3 run through the field, which pairs the inverses.
constexpr ByteTable kBox = [] {
    constexpr std::uint8_t kAffineConstant = 0x63;
    ByteTable powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = fieldProduct(powers[i - 1], 3, kPolynomial);

    ByteTable box{kAffineConstant};
    for (std::size_t i = 0; i < 255; ++i) {
        const std::uint8_t x = powers[255 - i];
        box[powers[i]] = x ^ std::rotl(x, 1) ^ std::rotl(x, 2) ^ std::rotl(x, 3) ^ std::rotl(x, 4) ^ kAffineConstant;
    }
    return box;
}();

constexpr ByteTable kInverseBox = [] {
    ByteTable inverse{};
    for (std::size_t i = 0; i < kBox.size(); ++i)
        inverse[kBox[i]] = static_cast<std::uint8_t>(i);
    return inverse;
}();

/// The tables of one direction of the cipher.
struct Tables {
    /// `column` is the first of the matrix that mixes the columns.
    constexpr Tables(const ByteTable& substitution, std::uint32_t column) : box(substitution) {
        for (std::size_t byte = 0; byte < box.size(); ++byte) {
            mixed[0][byte] = scaledColumn(column, box[byte], kPolynomial);
            for (std::size_t row = 1; row < mixed.size(); ++row)
                mixed[row][byte] = std::rotl(mixed[row - 1][byte], 8);
        }
    }

    /// These two substitute the column that takes each row from another word. The second then mixes it.
    std::uint32_t substitute(const Words& rows) const {
        const auto at = [&](std::uint32_t word, int row) { return std::uint32_t{box[byteOf(word, row)]} << (8 * row); };
        return at(rows.a, 0) | at(rows.b, 1) | at(rows.c, 2) | at(rows.d, 3);
    }

    std::uint32_t mix(const Words& rows) const {
        const auto at = [&](std::uint32_t word, int row) { return mixed[row][byteOf(word, row)]; };
        return at(rows.a, 0) ^ at(rows.b, 1) ^ at(rows.c, 2) ^ at(rows.d, 3);
    }

    ByteTable box;
    std::array<WordTable, 4> mixed{};
};

constexpr Tables kForward(kBox, 0x03010102);
constexpr Tables kInverse(kInverseBox, 0x0B0D090E);

/// Shifts the rows, leftwards or back, and applies `step` to each resulting column.
template <bool kLeftwards, class Step>
Words shiftRows(const Words& state, Step step) {
    const auto [a, b, c, d] = state;
    if constexpr (kLeftwards)
        return {step({a, b, c, d}), step({b, c, d, a}), step({c, d, a, b}), step({d, a, b, c})};
    else
        return {step({a, d, c, b}), step({b, a, d, c}), step({c, b, a, d}), step({d, c, b, a})};
}

/// The function that takes one block through all the rounds.
template <bool kEncrypts>
auto roundsOf(const Schedule& schedule) {
    static constexpr const Tables& kTables = kEncrypts ? kForward : kInverse;
    return [&schedule](Words state) {
        const auto key = [&](std::size_t round) { return Words::load(schedule.keys[round].data()); };
        state = state ^ key(0);
        for (std::size_t round = 1; round < schedule.rounds; ++round)
            state = shiftRows<kEncrypts>(state, [](const Words& rows) { return kTables.mix(rows); }) ^ key(round);
        state = shiftRows<kEncrypts>(state, [](const Words& rows) { return kTables.substitute(rows); });
        return state ^ key(schedule.rounds);
    };
}

std::uint32_t substituteWord(std::uint32_t word) {
    return kForward.substitute({word, word, word, word});
}

Schedule keySchedule(ByteView key) {
    if (!AesCore::isKeySize(key.size()))
        platform::stopWithDiagnostic("An AES key must have 16, 24 or 32 bytes");

    const std::size_t keyWords = key.size() / 4;
    Schedule schedule{.rounds = keyWords + 6};
    const auto place = [&](std::size_t i) { return &schedule.keys[i / 4][i % 4 * 4]; };
    for (std::size_t i = 0; i < keyWords; ++i)
        storeLittle(place(i), loadLittle<std::uint32_t>(&key[4 * i]));

    std::uint8_t roundConstant = 1;
    for (std::size_t i = keyWords; i < 4 * (schedule.rounds + 1); ++i) {
        auto word = loadLittle<std::uint32_t>(place(i - 1));
        if (i % keyWords == 0) {
            word = substituteWord(std::rotr(word, 8)) ^ roundConstant;
            roundConstant = fieldProduct(roundConstant, 2, kPolynomial);
        } else if (keyWords == 8 && i % keyWords == 4) {
            word = substituteWord(word);
        }
        storeLittle(place(i), word ^ loadLittle<std::uint32_t>(place(i - keyWords)));
    }
    return schedule;
}

/// The schedule of the equivalent inverse cipher, whose rounds have the shape of the forward ones.
Schedule keyEncToDec(const Schedule& forward) {
    const auto unmix = [](std::uint32_t column) {
        const std::uint32_t word = substituteWord(column); // the tables undo this before they mix
        return kInverse.mix({word, word, word, word});
    };
    Schedule inverse{.rounds = forward.rounds};
    for (std::size_t round = 0; round <= forward.rounds; ++round) {
        Words key = Words::load(forward.keys[forward.rounds - round].data());
        if (round != 0 && round != forward.rounds)
            key = {unmix(key.a), unmix(key.b), unmix(key.c), unmix(key.d)};
        key.store(inverse.keys[round].data());
    }
    return inverse;
}

template <bool kEncrypts>
void ecb(const Schedule& schedule, ByteView in, std::uint8_t* out) {
    blockModes::ecb(in, out, roundsOf<kEncrypts>(schedule));
}

template <bool kEncrypts>
void cbc(const Schedule& schedule, ByteView in, std::uint8_t* out, CipherBlock& chain) {
    if constexpr (kEncrypts)
        blockModes::encryptCbc(in, out, chain, roundsOf<true>(schedule));
    else
        blockModes::decryptCbc(in, out, chain, roundsOf<false>(schedule));
}

} // namespace

const AesCore::Form AesCore::kPortable{ecb<true>, ecb<false>, cbc<true>, cbc<false>};

const AesCore::Form& AesCore::fastestForm() {
#if defined(__x86_64__)
    if (platform::cpuFeatures().aes)
        return kInstructions;
#endif
    return kPortable;
}

AesCore::AesCore(ByteView key, const Form& form)
    : m_form(&form), m_forward(keySchedule(key)), m_inverse(keyEncToDec(m_forward)) {}

} // namespace Zandrel
