#include "base/CrcFolding.h"

#if defined(__x86_64__)

#include <immintrin.h>

// A CRC is a remainder, so 16 bytes may be replaced by anything congruent to them. Multiplying by a power of x carries
// them forward onto later bytes, until only 16 are left for the tables. Several lanes hide the multiplier's latency.

namespace Zandrel::crcFolding {
namespace {

constexpr std::size_t kLaneSize = sizeof(__m128i);
constexpr std::size_t kLaneCount = 8;
constexpr std::size_t kStride = kLaneCount * kLaneSize;

/// The factor that multiplies half a lane by x^`power`.
constexpr std::uint32_t factorFor(unsigned power) {
    constexpr std::uint32_t kOne = 0x80000000;
    constexpr unsigned kImplicitPower = 33; // 32 from the factor's place in its half, 1 from multiplying reflected
    return timesPowerOfX(kOne, power - kImplicitPower, kStandardPolynomial);
}

/// Carries `lane` forward by `kDistance` bytes, onto the bytes `target`.
template <unsigned kDistance>
__attribute__((target("pclmul"))) __m128i carry(__m128i lane, __m128i target) {
    constexpr std::uint32_t kFirstHalf = factorFor(8 * kDistance + 64);
    constexpr std::uint32_t kSecondHalf = factorFor(8 * kDistance);
    const __m128i factors = _mm_set_epi64x(kSecondHalf, kFirstHalf);
    return target ^ _mm_clmulepi64_si128(lane, factors, 0x00) ^ _mm_clmulepi64_si128(lane, factors, 0x11);
}

__m128i loadLane(ByteView data, std::size_t index) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data()) + index);
}

std::uint32_t remainderOf(__m128i lane) {
    return foldPortable(0, {reinterpret_cast<const std::uint8_t*>(&lane), kLaneSize});
}

} // namespace

__attribute__((target("pclmul"))) std::uint32_t foldCarryless(std::uint32_t value, ByteView data) {
    if (data.size() < kStride)
        return foldPortable(value, data);

    __m128i lanes[kLaneCount];
    for (std::size_t i = 0; i < kLaneCount; ++i)
        lanes[i] = loadLane(data, i);
    lanes[0] ^= _mm_cvtsi32_si128(static_cast<int>(value));

    for (data = data.subspan(kStride); data.size() >= kStride; data = data.subspan(kStride)) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kLaneCount; ++i)
            lanes[i] = carry<kStride>(lanes[i], loadLane(data, i));
    }

    __m128i merged = lanes[0];
    for (std::size_t i = 1; i < kLaneCount; ++i)
        merged = carry<kLaneSize>(merged, lanes[i]);
    for (; data.size() >= kLaneSize; data = data.subspan(kLaneSize))
        merged = carry<kLaneSize>(merged, loadLane(data, 0));
    return foldPortable(remainderOf(merged), data);
}

} // namespace Zandrel::crcFolding

#endif
