#include "compress/LzwWideCodeWatch.h"

#include "compress/LzwFormat.h"

#include <algorithm>
#include <span>

namespace Zandrel::lzw {

WideCodeWatch::WideCodeWatch(bool blockMode) : m_blockMode(blockMode) {}

void WideCodeWatch::learn(unsigned code, unsigned prefix, std::uint8_t byte) {
    m_known.set(prefix << 8 | byte);
    m_firstBytes[code] = firstByte(prefix);
}

void WideCodeWatch::read(unsigned previous, unsigned code) {
    if (m_explained)
        return;
    if (m_full)
        m_defining = false;
    else
        begin(previous, code);
    step(code);
}

void WideCodeWatch::clear() {
    m_explained = m_explained || anyHidesWide(false);
    m_known.reset();
    m_full = false;
    m_count = 0;
}

bool WideCodeWatch::mayHideACode(bool bitAfterCodesMayBeSet) const {
    return m_explained || anyHidesWide(bitAfterCodesMayBeSet);
}

/// The writer makes 512 while it writes the code before this one, from that code's string and this one's first byte;
/// when this one may itself be 512, that byte is the writer's first byte too, and is left unknown.
void WideCodeWatch::begin(unsigned previous, unsigned code) {
    m_full = true;
    m_defining = true;
    m_widePrefix = previous;
    m_wideByte = code == 0 ? -1 : firstByte(code);
    m_readings[0] = {previous, false};
    m_count = 1;
}

void WideCodeWatch::step(unsigned code) {
    std::array<Reading, kMaxReadings> next{};
    unsigned count = 0;
    for (unsigned i = 0; i < m_count; ++i)
        follow(m_readings[i], code, next, count);
    m_readings = next;
    m_count = count;
}

/// The codes that `code` may have been written as after `from`, and whether the writer would have written them.
void WideCodeWatch::follow(const Reading& from, unsigned code, std::array<Reading, kMaxReadings>& to, unsigned& count) {
    const bool carries = from.code == kWideCode; // its tenth bit was added to this code
    if (carries && code % 2 == 0)
        return;
    std::array<unsigned, kMaxReadings> meant{};
    unsigned options = 0;
    if (carries)
        meant[options++] = code - 1;
    meant[options++] = code;
    if (code == (carries ? 1U : 0U))
        meant[options++] = kWideCode;

    for (const unsigned candidate : std::span(meant).first(options)) {
        if (m_blockMode && candidate == kClear) {
            m_explained = true; // a clearing code made odd: what follows cannot be followed
            continue;
        }
        if (!carries && wouldMatchLonger(from.code, firstByte(candidate)))
            continue;
        const bool hidesWide = from.hidesWide || candidate == kWideCode;
        Reading* const same =
            std::find_if(to.begin(), to.begin() + count, [&](const Reading& r) { return r.code == candidate; });
        if (same != to.begin() + count)
            same->hidesWide = same->hidesWide || hidesWide;
        else
            to[count++] = {candidate, hidesWide};
    }
}

/// The writer matches as long a string as its dictionary has, which holds 512 too once that is made.
bool WideCodeWatch::wouldMatchLonger(unsigned code, std::uint8_t byte) const {
    if (m_known.test(code << 8 | byte))
        return true;
    return !m_defining && m_wideByte == byte && code == m_widePrefix;
}

/// A reading that ends in 512 is told by the code after it, or by the padding at the end of the stream.
bool WideCodeWatch::anyHidesWide(bool endsWide) const {
    return std::any_of(m_readings.begin(), m_readings.begin() + m_count,
                       [&](const Reading& r) { return r.hidesWide && (endsWide || r.code != kWideCode); });
}

std::uint8_t WideCodeWatch::firstByte(unsigned code) const {
    if (code == kWideCode)
        return firstByte(m_widePrefix);
    return code < kByteCodes ? static_cast<std::uint8_t>(code) : m_firstBytes[code];
}

} // namespace Zandrel::lzw
