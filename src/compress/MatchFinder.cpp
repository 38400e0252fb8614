/*
 * Refills the buffer that matches are sought in, and moves its upper window down while lowering
 * the stored places to suit.
 */
#include "compress/MatchFinder.h"

namespace Zandrel {
namespace {

constexpr std::uint16_t kShift = deflate::kWindowSize;

/// Places in the lower window become 0, which ends a chain.
template <std::size_t Size>
void lower(std::array<std::uint16_t, Size>& places) {
    for (std::uint16_t& place : places)
        place = place >= kShift ? static_cast<std::uint16_t>(place - kShift) : 0;
}

} // namespace

void MatchFinder::fill(ByteView& input) {
    const std::size_t count = std::min<std::size_t>(input.size(), kCapacity - m_size);
    std::copy_n(input.data(), count, &m_bytes[m_size]);
    m_size += static_cast<unsigned>(count);
    input = input.subspan(count);
}

void MatchFinder::slide() {
    m_size -= kShift;
    std::copy_n(&m_bytes[kShift], m_size, m_bytes.data());
    lower(m_heads);
    // Links are indexed by place modulo the window size, so each keeps its slot and only its value
    // changes.
    lower(m_links);
}

} // namespace Zandrel
