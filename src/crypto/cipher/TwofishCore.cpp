#include "crypto/cipher/TwofishCore.h"

#include "base/Ascii.h"
#include "base/RoundUp.h"

#include <algorithm>
#include <bit>
#include <numeric>

// The single letters (q, g, h) are the names that these functions have in the paper that defines the cipher.

namespace Zandrel {
namespace {

using blockModes::Words;
using Boxes = std::array<WordTable, 4>;

/// The key is taken in units of 64 bits, and each gives h one stage.
constexpr std::size_t kUnitSize = 8;
using StageKeys = std::array<std::uint32_t, TwofishKey::kMaxSize / kUnitSize>;

/// A fixed permutation of bytes, made from four of nibbles that are given as hexadecimal digits.
constexpr ByteTable permutationOf(const std::array<std::string_view, 4>& nibbleBoxes) {
    ByteTable box{};
    for (int x = 0; x < std::ssize(box); ++x) {
        int high = x >> 4;
        int low = x & 15;
        for (std::size_t i = 0; i < nibbleBoxes.size(); i += 2) {
            const int mixedLow = (high ^ (low >> 1) ^ (low << 3) ^ (high << 3)) & 15;
            high = ascii::hexValue(nibbleBoxes[i][high ^ low]);
            low = ascii::hexValue(nibbleBoxes[i + 1][mixedLow]);
        }
        box[x] = static_cast<std::uint8_t>(low << 4 | high);
    }
    return box;
}

constexpr std::array kQ{
    permutationOf({"817D6F320B59ECA4", "ECB81235F4A6709D", "BA5E6D90C8F32471", "D7F4126E9B3085CA"}),
    permutationOf({"28BDF76E31940AC5", "1E2B4C376DA5F908", "4C75169A0ED82B3F", "B951C3DE647F208A"}),
};

/// Which q each byte of a word goes through: before the key of each stage, and at the end.
constexpr std::size_t kQOfStage[][4] = {{0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 0, 1}};
constexpr std::size_t kLastQ[] = {1, 0, 1, 0};

/// The last q of each byte, times its column of the MDS matrix.
constexpr Boxes twofish_buildMds() {
    constexpr unsigned kPolynomial = 0x169;
    constexpr std::uint32_t kColumns[] = {0xEFEF5B01, 0x015BEFEF, 0xEF01EF5B, 0x5BEF015B};
    Boxes tables{};
    for (std::size_t place = 0; place < tables.size(); ++place)
        for (std::size_t x = 0; x < tables[place].size(); ++x)
            tables[place][x] = scaledColumn(kColumns[place], kQ[kLastQ[place]][x], kPolynomial);
    return tables;
}

constexpr Boxes kMds = twofish_buildMds();

/// The Reed-Solomon code of one unit of the key.
std::uint32_t twofish_rsMdsEncode(const std::uint8_t* unit) {
    constexpr unsigned kPolynomial = 0x14D;
    constexpr std::uint32_t kColumns[kUnitSize] = {0xA402A401, 0x55A156A4, 0x87FC8255, 0x5AC1F387,
                                                   0x58471E5A, 0xDBAEC658, 0x9E3D68DB, 0x0319E59E};
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < kUnitSize; ++i)
        code ^= scaledColumn(kColumns[i], unit[i], kPolynomial);
    return code;
}

void twofish_xor256(ByteTable& box, std::uint8_t keyByte) {
    for (std::uint8_t& entry : box)
        entry ^= keyByte;
}

/// The function h under the first `stageCount` of `keys`, as a table for each byte of its argument.
Boxes tablesOfH(const StageKeys& keys, std::size_t stageCount) {
    Boxes tables;
    for (std::size_t place = 0; place < tables.size(); ++place) {
        ByteTable box;
        std::iota(box.begin(), box.end(), 0);
        for (std::size_t stage = stageCount; stage-- > 0;) {
            const ByteTable& q = kQ[kQOfStage[stage][place]];
            std::ranges::transform(box, box.begin(), [&](std::uint8_t x) { return q[x]; });
            twofish_xor256(box, byteOf(keys[stage], place));
        }
        std::ranges::transform(box, tables[place].begin(), [&](std::uint8_t x) { return kMds[place][x]; });
    }
    return tables;
}

/// The function g of a word that is first rotated left by `kTurn` bytes.
template <std::size_t kTurn = 0>
std::uint32_t g(const Boxes& boxes, std::uint32_t word) {
    const auto at = [&](std::size_t place) { return boxes[(place + kTurn) % 4][byteOf(word, place)]; };
    return (at(0) ^ at(1)) ^ (at(2) ^ at(3));
}

void twofish_reverseRoundSubkeys(TwofishKey& key, bool decrypts) {
    if (key.decrypts != decrypts)
        std::ranges::reverse(key.roundKeys);
    key.decrypts = decrypts;
}

/// Fills `out` from the start of `text`. False when that has too few digits.
bool twofish_parseHexDword(std::string_view text, ByteSpan out) {
    for (std::uint8_t& byte : out) {
        const int value = ascii::hexPairValue(text);
        if (value < 0)
            return false;
        byte = static_cast<std::uint8_t>(value);
        text.remove_prefix(2);
    }
    return true;
}

/// One round, in which the half `a`, `b` changes the half `c`, `d`.
template <bool kEncrypts>
__attribute__((always_inline)) inline void runRound(const TwofishKey& key, std::size_t round, std::uint32_t a,
                                                    std::uint32_t b, std::uint32_t& c, std::uint32_t& d) {
    const std::uint32_t left = g(key.boxes, a);
    const std::uint32_t right = g<1>(key.boxes, b);
    const std::uint32_t first = left + right + key.roundKeys[round][0];
    const std::uint32_t second = left + 2 * right + key.roundKeys[round][1];
    c = kEncrypts ? std::rotr(c ^ first, 1) : std::rotl(c, 1) ^ first;
    d = kEncrypts ? std::rotl(d, 1) ^ second : std::rotr(d ^ second, 1);
}

/// The function that takes one block through all the rounds.
template <bool kEncrypts>
auto roundsOf(const TwofishKey& key) {
    return [&key](const Words& block) {
        Words state = block ^ (kEncrypts ? key.inputWhitening : key.outputWhitening);
#pragma GCC unroll 8
        for (std::size_t round = 0; round < key.roundKeys.size(); round += 2) {
            runRound<kEncrypts>(key, round, state.a, state.b, state.c, state.d);
            runRound<kEncrypts>(key, round + 1, state.c, state.d, state.a, state.b);
        }
        return Words{state.c, state.d, state.a, state.b} ^ (kEncrypts ? key.outputWhitening : key.inputWhitening);
    };
}

} // namespace

bool twofish_makeKey(TwofishKey& key, bool decrypts, std::size_t bits, std::string_view text) {
    if (bits <= 8 * kUnitSize || bits > 8 * TwofishKey::kMaxSize)
        return false;
    key.decrypts = decrypts;
    key.size = roundUp(bits, 8 * kUnitSize) / 8;
    key.bytes = {};
    if (text.empty())
        return true;
    if (!twofish_parseHexDword(text, ByteSpan(key.bytes).first(bits / 8)))
        return false;
    twofish_reKey(key);
    return true;
}

void twofish_reKey(TwofishKey& key) {
    const std::size_t unitCount = key.size / kUnitSize;
    StageKeys evenWords{};
    StageKeys oddWords{};
    StageKeys codes{};
    for (std::size_t i = 0; i < unitCount; ++i) {
        const std::uint8_t* unit = &key.bytes[i * kUnitSize];
        evenWords[i] = loadLittle<std::uint32_t>(unit);
        oddWords[i] = loadLittle<std::uint32_t>(unit + 4);
        codes[unitCount - 1 - i] = twofish_rsMdsEncode(unit);
    }
    key.boxes = tablesOfH(codes, unitCount);

    const Boxes even = tablesOfH(evenWords, unitCount);
    const Boxes odd = tablesOfH(oddWords, unitCount);
    std::uint32_t counter = 0;
    const auto nextPair = [&] {
        constexpr std::uint32_t kEveryByte = 0x01010101;
        const std::uint32_t a = g(even, counter++ * kEveryByte);
        const std::uint32_t b = std::rotl(g(odd, counter++ * kEveryByte), 8);
        return std::array{a + b, std::rotl(a + 2 * b, 9)};
    };
    for (Words* whitening : {&key.inputWhitening, &key.outputWhitening}) {
        const auto [a, b] = nextPair();
        const auto [c, d] = nextPair();
        *whitening = {a, b, c, d};
    }
    std::ranges::generate(key.roundKeys, nextPair);
    if (key.decrypts)
        std::ranges::reverse(key.roundKeys);
}

bool twofish_cipherInit(TwofishCipher& cipher, bool chains, std::string_view ivText) {
    cipher = {.chains = chains};
    return ivText.empty() || twofish_parseHexDword(ivText, cipher.chain);
}

void twofish_blockEncrypt(TwofishCipher& cipher, TwofishKey& key, ByteView in, std::uint8_t* out) {
    twofish_reverseRoundSubkeys(key, false);
    if (cipher.chains)
        blockModes::encryptCbc(in, out, cipher.chain, roundsOf<true>(key));
    else
        blockModes::ecb(in, out, roundsOf<true>(key));
}

void twofish_blockDecrypt(TwofishCipher& cipher, TwofishKey& key, ByteView in, std::uint8_t* out) {
    twofish_reverseRoundSubkeys(key, true);
    if (cipher.chains)
        blockModes::decryptCbc(in, out, cipher.chain, roundsOf<false>(key));
    else
        blockModes::ecb(in, out, roundsOf<false>(key));
}

} // namespace Zandrel
