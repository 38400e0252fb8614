#pragma once

#include "compress/DeflateFormat.h"
#include "platform/Bytes.h"
#include "platform/Endian.h"

#include <algorithm>
#include <bit>

namespace Zandrel {

/// Two windows of input, and chains that link the places where the same four bytes may stand.
/// Places must be remembered in rising order, each at most once.
class MatchFinder {
public:
    struct Match {
        unsigned length = 0; ///< 0 for none
        unsigned distance = 0;
    };

    struct Effort {
        unsigned candidates; ///< how many to try at most
        unsigned niceLength; ///< a match this long ends the search
    };

    static constexpr unsigned kHashedBytes = 4;

    /// With this many bytes ahead of a place, more input cannot change what is found or remembered there.
    static constexpr unsigned kLookahead = deflate::kMaxMatch + kHashedBytes;

    /// From this place on the lower window is out of reach.
    static constexpr unsigned kSlideAt = 2 * deflate::kWindowSize - kLookahead;
    static constexpr unsigned kReach = deflate::kWindowSize - kLookahead;

    ByteView bytes() const { return {m_bytes.data(), m_size}; }

    /// Takes as much from the front of `input` as there is room for.
    void fill(ByteView& input);

    /// Drops the lower window, which lowers every place by its size.
    void slide();

    /// Lets later searches find `place`, and gives the place before it in its chain.
    unsigned remember(unsigned place) {
        constexpr std::uint32_t kGoldenRatio = 0x9E3779B1;
        std::uint16_t& head = m_heads[wordAt(place) * kGoldenRatio >> (32 - kHashBits)];
        const std::uint16_t previous = head;
        m_links[place % deflate::kWindowSize] = previous;
        head = static_cast<std::uint16_t>(place);
        return previous;
    }

    /// Remembers `place`, and looks for the longest match there that is longer than `toBeat`, which is at least 3.
    Match search(unsigned place, unsigned toBeat, Effort effort) {
        const unsigned outOfReach = place > kReach ? place - kReach : kNoPlace;
        const unsigned maxLength = std::min(deflate::kMaxMatch, m_size - place);
        const unsigned niceLength = std::min(effort.niceLength, maxLength);

        // A better match must agree in the four bytes that end where the best so far fails.
        Match best;
        unsigned probe = toBeat + 1 - kHashedBytes;
        std::uint32_t wanted = wordAt(place + probe);
        for (unsigned candidate = remember(place); candidate > outOfReach;) {
            if (wordAt(candidate + probe) == wanted) {
                const unsigned length = commonLength(candidate, place, maxLength);
                if (length > toBeat) {
                    best = {length, place - candidate};
                    if (length >= niceLength)
                        break;
                    toBeat = length;
                    probe = length + 1 - kHashedBytes;
                    wanted = wordAt(place + probe);
                }
            }
            if (--effort.candidates == 0)
                break;
            candidate = m_links[candidate % deflate::kWindowSize];
        }
        return best;
    }

private:
    static constexpr unsigned kHashBits = 15;
    static constexpr unsigned kCapacity = 2 * deflate::kWindowSize;

    /// Ends a chain, so the very first byte is never matched.
    static constexpr unsigned kNoPlace = 0;

    std::uint32_t wordAt(std::size_t place) const { return loadLittle<std::uint32_t>(&m_bytes[place]); }

    unsigned commonLength(std::size_t first, std::size_t second, unsigned maxLength) const {
        for (unsigned length = 0; length < maxLength; length += sizeof(std::uint64_t)) {
            const std::uint64_t difference = loadLittle<std::uint64_t>(&m_bytes[first + length]) ^
                                             loadLittle<std::uint64_t>(&m_bytes[second + length]);
            if (difference != 0)
                return std::min(length + std::countr_zero(difference) / 8, maxLength);
        }
        return maxLength;
    }

    /// Words are read across the end of the input; what lies there never counts towards a length.
    std::array<std::uint8_t, kCapacity + sizeof(std::uint64_t)> m_bytes{};
    std::array<std::uint16_t, std::size_t{1} << kHashBits> m_heads{};
    std::array<std::uint16_t, deflate::kWindowSize> m_links{};
    unsigned m_size = 0;
};

} // namespace Zandrel
