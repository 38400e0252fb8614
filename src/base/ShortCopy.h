#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zandrel {

/// Copies as `std::memcpy` does, but in place for the few bytes that tags and the runs between references mostly are,
/// where a call would cost more than the copy. The two ranges must not overlap.
inline void copyShort(char* to, const char* from, std::size_t size) {
    // Two fixed-size moves that may overlap in the middle cover any size from that size to twice it.
    const auto copyPair = [&]<typename Word>(Word) {
        Word first;
        Word last;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + size - sizeof last, sizeof last);
        std::memcpy(to, &first, sizeof first);
        std::memcpy(to + size - sizeof last, &last, sizeof last);
    };
    if (size > 2 * sizeof(std::uint64_t))
        std::memcpy(to, from, size);
    else if (size >= sizeof(std::uint64_t))
        copyPair(std::uint64_t{});
    else if (size >= sizeof(std::uint32_t))
        copyPair(std::uint32_t{});
    else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

} // namespace Zandrel
