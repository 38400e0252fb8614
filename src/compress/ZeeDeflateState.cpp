/*
 * Cuts input into deflate blocks by moving one position through a sliding window. Each round
 * refills the window, lets a collector take bytes up to a limit, and writes a block once the
 * collector asks for it or the input is finished. The position and the start of the open block
 * count from the bottom of the window, as the finder's places do, so a slide must lower them all
 * together.
 */
#include "compress/ZeeDeflateState.h"

#include <utility>

namespace Zandrel {
namespace {

using Match = MatchFinder::Match;

constexpr int kDefaultLevel = 6;
constexpr unsigned kTooShort = MatchFinder::kHashedBytes - 1;

} // namespace

ZeeDeflateState::Tuning ZeeDeflateState::tuningFor(int level) {
    static constexpr Tuning kLevels[] = {
        {0, 0, 0, 0, Routine::Stored},       // 0
        {4, 4, 8, 4, Routine::Greedy},       // 1
        {4, 5, 16, 8, Routine::Greedy},      // 2
        {4, 6, 32, 32, Routine::Greedy},     // 3
        {4, 4, 16, 16, Routine::Lazy},       // 4
        {8, 16, 32, 32, Routine::Lazy},      // 5
        {8, 16, 128, 128, Routine::Lazy},    // 6
        {8, 32, 128, 256, Routine::Lazy},    // 7
        {32, 128, 258, 1024, Routine::Lazy}, // 8
        {32, 258, 258, 4096, Routine::Lazy}, // 9
    };
    return kLevels[level >= 0 && level < std::ssize(kLevels) ? level : kDefaultLevel];
}

ZeeDeflateState::ZeeDeflateState(int level) : m_tuning(tuningFor(level)), m_prefersStored(level == 0) {}

void ZeeDeflateState::setLevel(int level) {
    // The routine stays as constructed. One that stores gathers no symbols in `m_block`, so it
    // must go on storing at any level.
    m_prefersStored = level == 0 || m_tuning.routine == Routine::Stored;
}

bool ZeeDeflateState::compressBlock(ByteView& input, bool finish) {
    const bool stores = m_tuning.routine == Routine::Stored;
    for (;;) {
        fillWindow(input);
        const auto size = static_cast<unsigned>(m_finder.bytes().size());
        const bool hasAll = finish && input.empty();
        // Unless the input is complete, each place taken must have `kLookahead` (262) bytes from
        // it on: of 300 bytes, places 0 to 38 are taken. The `min` keeps a smaller window from
        // wrapping below 0.
        const unsigned end = hasAll || stores ? size : size - std::min(size, MatchFinder::kLookahead - 1);

        if (m_position >= end) {
            if (hasAll)
                flushBlock(true);
            return hasAll;
        }
        if (stores ? collectStored(end) : collectMatches(end)) {
            flushBlock(false);
            return true;
        }
    }
}

void ZeeDeflateState::fillWindow(ByteView& input) {
    if (m_position >= MatchFinder::kSlideAt) {
        m_finder.slide();
        m_position -= unsigned{deflate::kWindowSize};
        m_blockStart -= std::ptrdiff_t{deflate::kWindowSize};
    }
    m_finder.fill(input);
}

/// Both collectors take the bytes before `end` into the block, and say whether that must be written now.
bool ZeeDeflateState::collectStored(unsigned end) {
    m_position = std::min<unsigned>(end, deflate::kMaxStoredSize);
    // A block left open when the window is full starts above the lower window, so the next slide
    // cannot lose its bytes.
    return m_position - m_blockStart >= MatchFinder::kReach;
}

bool ZeeDeflateState::collectMatches(unsigned end) {
    if (m_tuning.routine == Routine::Lazy)
        matchLazily(end);
    else
        matchGreedily(end);
    return m_block.isFull();
}

void ZeeDeflateState::matchGreedily(unsigned end) {
    const Tuning tuning = m_tuning;
    const ByteView bytes = m_finder.bytes();
    unsigned position = m_position;
    while (position < end && !m_block.isFull()) {
        const Match match = m_finder.search(position, kTooShort, {tuning.chain, tuning.nice});
        if (match.length == 0) {
            m_block.addLiteral(bytes[position++]);
            continue;
        }
        m_block.addMatch(match.length, match.distance);
        // The search has remembered `position` itself. The places inside a longer match are
        // skipped, which saves time but hides them from later searches.
        if (match.length <= tuning.lazy)
            rememberPlaces(position + 1, position + match.length);
        position += match.length;
    }
    m_position = position;
}

/// Takes a match only when no longer one starts at the next byte.
void ZeeDeflateState::matchLazily(unsigned end) {
    const Tuning tuning = m_tuning;
    const ByteView bytes = m_finder.bytes();
    unsigned position = m_position;
    // The search that found this match has already remembered its place; searching there again
    // would link the place to itself.
    Match next = m_heldBack;
    while (position < end && !m_block.isFull()) {
        const Match match = next.length > 0 ? std::exchange(next, {})
                                            : m_finder.search(position, kTooShort, {tuning.chain, tuning.nice});
        const bool looksAhead = match.length > 0 && match.length <= tuning.lazy;
        if (looksAhead) {
            // At level 6, a match of 10 is weighed against one of at least 11 at the next byte,
            // with 32 candidates instead of 128. A match of 17 is taken at once.
            const unsigned chain = match.length >= tuning.good ? tuning.chain / 4 : tuning.chain;
            next = m_finder.search(position + 1, match.length, {chain, tuning.nice});
        }
        if (match.length == 0 || next.length > 0) {
            m_block.addLiteral(bytes[position++]);
            continue;
        }
        m_block.addMatch(match.length, match.distance);
        // Looking ahead has remembered the second place too.
        rememberPlaces(position + (looksAhead ? 2 : 1), position + match.length);
        position += match.length;
    }
    m_position = position;
    m_heldBack = next;
}

void ZeeDeflateState::rememberPlaces(unsigned first, unsigned end) {
    for (unsigned place = first; place < end; ++place)
        m_finder.remember(place);
}

void ZeeDeflateState::flushBlock(bool isFinal) {
    std::optional<ByteView> bytes;
    // Storing needs the raw bytes. When a slide has dropped the block's start, or the block is too
    // long, only its symbols can be written.
    if (m_blockStart >= 0 && m_position - m_blockStart <= std::ptrdiff_t{deflate::kMaxStoredSize})
        bytes = m_finder.bytes().first(m_position).subspan(m_blockStart);

    if (m_prefersStored && bytes)
        DeflateBlock::writeStored(*bytes, isFinal, m_output.packer());
    else
        m_block.write(bytes, isFinal, m_output.packer());
    m_block.clear();
    m_blockStart = m_position;
    m_wroteFinalBlock = isFinal;
}

} // namespace Zandrel
