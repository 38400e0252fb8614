#pragma once

#include <cstdint>

namespace Zandrel {

/// Predictable random numbers for small choices. Secrets come from `platform::fillRandom` instead.
///
/// There are two generators: a 15-bit linear one for each thread, which starts from seed 1, and one R250
/// shift register for the process. The register and the loading thread's generator are seeded from the clock.
class ZandrelRand {
public:
    /// Objects hold nothing; the first one, which the library makes as it loads, does the seeding.
    ZandrelRand();

    /// Seeds the calling thread's linear generator, and fills the shift register from it.
    static void reseed(std::uint32_t seed);

    /// A value from `low` to `high` inclusive, made from 15 bits. `low`, without a draw, unless `high` is above it.
    static std::uint32_t randomRange(std::uint32_t low, std::uint32_t high);

    /// The shift register's next word.
    static std::uint32_t nextWord();

    /// The calling thread's linear generator, which gives values from 0 to 32767.
    static void srand(std::uint32_t seed);
    static int rand();
};

} // namespace Zandrel
