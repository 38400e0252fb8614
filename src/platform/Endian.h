#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace Zandrel {

template <std::unsigned_integral T>
constexpr T reverseBytes(T value) {
    if constexpr (sizeof(T) == 8)
        return __builtin_bswap64(value);
    else if constexpr (sizeof(T) == 4)
        return __builtin_bswap32(value);
    else if constexpr (sizeof(T) == 2)
        return __builtin_bswap16(value);
    else
        return value;
}

/// Reads the little-endian integer at `bytes`, which need not be aligned.
template <std::unsigned_integral T>
T loadLittle(const void* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return std::endian::native == std::endian::little ? value : reverseBytes(value);
}

template <std::unsigned_integral T>
T loadBig(const void* bytes) {
    return reverseBytes(loadLittle<T>(bytes));
}

/// Writes `value` little-endian at `bytes`, which need not be aligned.
template <std::unsigned_integral T>
void storeLittle(void* bytes, T value) {
    const T stored = std::endian::native == std::endian::little ? value : reverseBytes(value);
    std::memcpy(bytes, &stored, sizeof stored);
}

template <std::unsigned_integral T>
void storeBig(void* bytes, T value) {
    storeLittle(bytes, reverseBytes(value));
}

} // namespace Zandrel
