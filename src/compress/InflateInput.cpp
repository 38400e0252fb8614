#include "compress/InflateInput.h"

#include "base/DataSource.h"

#include <algorithm>
#include <cstring>

namespace Zandrel {
namespace {

constexpr std::size_t kWordSize = sizeof(std::uint64_t);
constexpr std::size_t kReadSize = 65'536;

/// Enough for one refill, and to be before the limit afterwards.
constexpr std::size_t kLowWater = 2 * kWordSize;

/// A cursor that has not overrun is less than a word past the end. One refill later it must be before the limit,
/// and there it reads one more word.
constexpr std::size_t kPadding = 3 * kWordSize;

} // namespace

InflateInput::InflateInput(ByteView data)
    : m_cursor{data.data()}, m_end(data.data() + data.size()), m_buffer(kWordSize + kLowWater + kPadding) {}

InflateInput::InflateInput(DataSource& source) : m_source(&source), m_buffer(kReadSize + kPadding) {}

bool InflateInput::refill() {
    if (overran())
        return false;
    fetchIfLow();
    m_refillLimit = (m_ended ? m_end + kPadding : m_end) - kWordSize;
    m_cursor.refill();
    return true;
}

bool InflateInput::readBytes(ByteSpan out) {
    for (; !out.empty() && m_cursor.count > 0; out = out.subspan(1))
        out[0] = static_cast<std::uint8_t>(m_cursor.take(8));
    return readAligned(out) == out.size() && !overran();
}

std::size_t InflateInput::readAligned(ByteSpan out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        fetchIfLow();
        const std::size_t count = std::min(out.size() - filled, bytesLeft());
        if (count == 0)
            break;
        std::memcpy(&out[filled], m_cursor.next, count);
        m_cursor = {m_cursor.next + count};
        filled += count;
    }
    return filled;
}

bool InflateInput::isEmpty() {
    fetchIfLow();
    return bytesLeft() == 0;
}

bool InflateInput::ranOut() {
    fetchIfLow();
    return m_ended && (m_cursor.next - m_end) * 8 >= static_cast<std::ptrdiff_t>(m_cursor.count);
}

void InflateInput::fetchIfLow() {
    std::size_t size = bytesLeft();
    if (m_ended || size >= kLowWater)
        return;

    // The whole bytes that the cursor has loaded are kept too, for `alignToByte` to go back to.
    const std::size_t held = m_cursor.count / 8;
    if (held + size > 0)
        std::memmove(m_buffer.data(), m_cursor.next - held, held + size);
    std::size_t kept = held + size;
    while (kept < held + kLowWater && !m_ended) {
        const std::size_t got = readSome(ByteSpan(m_buffer).subspan(kept, m_buffer.size() - kPadding - kept));
        kept += got;
        m_ended = got == 0;
    }
    std::fill_n(&m_buffer[kept], kPadding, 0);
    m_cursor.next = m_buffer.data() + held;
    m_end = m_buffer.data() + kept;
}

std::size_t InflateInput::readSome(ByteSpan room) {
    if (!m_source)
        return 0;
    std::size_t got = 0;
    m_readError = !m_source->readSome(room, got);
    return got;
}

} // namespace Zandrel
