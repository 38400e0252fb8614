#include "base/ZandrelRand.h"

#include <array>
#include <ctime>
#include <mutex>

namespace Zandrel {
namespace {

constexpr int kDrawBits = 15;

thread_local std::uint32_t linearState = 1;

std::uint32_t draw() {
    linearState = linearState * 214013 + 2531011;
    return linearState >> 16 & ((1U << kDrawBits) - 1);
}

class ShiftRegister {
public:
    explicit ShiftRegister(std::uint32_t seed) { fill(seed); }

    void fill(std::uint32_t seed) {
        const std::lock_guard lock(m_mutex);
        linearState = seed;
        m_index = 0;
        for (auto word = m_words.rbegin(); word != m_words.rend(); ++word) {
            const std::uint32_t middle = draw();
            const std::uint32_t high = draw();
            *word = high << 17 | middle << 2 | (draw() & 3);
        }
        // A triangle of 32 words makes the bit columns linearly independent, whatever the seed.
        for (std::size_t bit = 0; bit < 32; ++bit) {
            std::uint32_t& word = m_words[3 + 7 * bit];
            word = (word & 0xFFFFFFFFU >> bit) | 0x80000000U >> bit;
        }
    }

    std::uint32_t next() {
        const std::lock_guard lock(m_mutex);
        const std::uint32_t word = m_words[m_index] ^= m_words[(m_index + kTapDistance) % m_words.size()];
        m_index = (m_index + 1) % m_words.size();
        return word;
    }

private:
    static constexpr std::size_t kTapDistance = 103;

    std::mutex m_mutex;
    std::array<std::uint32_t, 250> m_words{};
    std::size_t m_index = 0;
};

ShiftRegister& sharedRegister() {
    static ShiftRegister shared(static_cast<std::uint32_t>(std::time(nullptr)));
    return shared;
}

const ZandrelRand kSeededAtLoad;

} // namespace

ZandrelRand::ZandrelRand() {
    sharedRegister();
}

void ZandrelRand::reseed(std::uint32_t seed) {
    sharedRegister().fill(seed);
}

std::uint32_t ZandrelRand::randomRange(std::uint32_t low, std::uint32_t high) {
    if (high <= low)
        return low;
    const std::uint64_t span = std::uint64_t{high} - low + 1;
    return low + static_cast<std::uint32_t>(draw() * span >> kDrawBits);
}

std::uint32_t ZandrelRand::nextWord() {
    return sharedRegister().next();
}

void ZandrelRand::srand(std::uint32_t seed) {
    linearState = seed;
}

int ZandrelRand::rand() {
    return static_cast<int>(draw());
}

} // namespace Zandrel
