#pragma once

#include "platform/Bytes.h"

#include <array>

/// The block functions of FIPS 180. Each mixes whole blocks into a chaining state.
namespace Zandrel::shaCompression {

using Sha1State = std::array<std::uint32_t, 5>;
using Sha256State = std::array<std::uint32_t, 8>;
using Sha512State = std::array<std::uint64_t, 8>;

constexpr std::size_t kWordsPerBlock = 16;
constexpr std::size_t kSha1StepsPerStage = 20;

/// These choose the fastest form; the type of the state tells the algorithm.
void compress(Sha1State& state, ByteView blocks);
void compress(Sha256State& state, ByteView blocks);
void compress(Sha512State& state, ByteView blocks);

void compressPortable(Sha1State& state, ByteView blocks);
void compressPortable(Sha256State& state, ByteView blocks);

#if defined(__x86_64__)
/// For a processor with `CpuFeatures::sha`.
void compressByInstructions(Sha1State& state, ByteView blocks);
void compressByInstructions(Sha256State& state, ByteView blocks);
#endif

} // namespace Zandrel::shaCompression
