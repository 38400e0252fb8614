/*
 * Builds and writes the header of a dynamic block. The constructor trims both sets of code
 * lengths, packs them into items of single lengths and repeats, and then chooses a code for those
 * items, which needs their final counts. sizeInBits prices the result, so that a caller can
 * compare before write sends it.
 */
#include "compress/DynamicHeader.h"

#include "compress/HuffmanLengths.h"

namespace Zandrel {

using namespace deflate;

namespace {

/// Zeros at the end need not be sent.
std::size_t countToSend(ByteView lengths, SymbolRange range) {
    std::size_t count = lengths.size();
    // The count never falls below the base, the least that can be sent: 32 distance lengths that
    // are all zero leave 1.
    while (count > range.base && lengths[count - 1] == 0)
        --count;
    return count;
}

void put(BitPacker& out, SymbolRange range, std::size_t number) {
    out.put(number - range.base, range.extraBits);
}

} // namespace

DynamicHeader::DynamicHeader(ByteView literalLengths, ByteView distanceLengths)
    : m_literalCount(countToSend(literalLengths, kLiteralCount)),
      m_distanceCount(countToSend(distanceLengths, kDistanceCount)) {
    // Each alphabet is packed by itself, so no run crosses from one to the other.
    addLengths(literalLengths.first(m_literalCount));
    addLengths(distanceLengths.first(m_distanceCount));
    chooseCode();
}

std::size_t DynamicHeader::sizeInBits() const {
    std::size_t bits = kLiteralCount.extraBits + kDistanceCount.extraBits + kHeaderCodeCount.extraBits;
    bits += m_codeCount * kHeaderLengthBits;
    for (const Item& item : items())
        bits += m_codeLengths[item.symbol] + item.extraBits;
    return bits;
}

void DynamicHeader::write(BitPacker& out) const {
    put(out, kLiteralCount, m_literalCount);
    put(out, kDistanceCount, m_distanceCount);
    put(out, kHeaderCodeCount, m_codeCount);
    for (const std::uint8_t symbol : std::span(kHeaderCodeOrder).first(m_codeCount))
        out.put(m_codeLengths[symbol], kHeaderLengthBits);

    std::array<std::uint16_t, kHeaderSymbols> codes{};
    assignCodes(m_codeLengths, codes);
    for (const Item& item : items()) {
        out.add(codes[item.symbol], m_codeLengths[item.symbol]);
        out.put(item.extra, item.extraBits);
    }
}

void DynamicHeader::addLengths(ByteView lengths) {
    while (!lengths.empty()) {
        std::size_t count = 1;
        while (count < lengths.size() && lengths[count] == lengths[0])
            ++count;
        addRun(lengths[0], count);
        lengths = lengths.subspan(count);
    }
}

void DynamicHeader::addRun(std::uint8_t length, std::size_t count) {
    if (length == 0) {
        // The long symbol goes first, as it covers more. Of 140 zeros it takes 11 + 127 = 138, and
        // the last two, too few for the short one, go singly.
        addRepeats(kLongZeroRun, count);
        addRepeats(kShortZeroRun, count);
    } else {
        // The length itself must come first, since the repeat symbol copies what precedes it. Five
        // 8s become one 8 and one repeat of four.
        m_items[m_itemCount++] = {length};
        --count;
        addRepeats(kRepeatPrevious, count);
    }
    for (; count > 0; --count)
        m_items[m_itemCount++] = {length};
}

/// Covers as much of `count` with `symbol` as it can, and leaves the rest.
void DynamicHeader::addRepeats(std::uint8_t symbol, std::size_t& count) {
    const SymbolRange range = repeatRange(symbol);
    while (count >= range.base) {
        const std::size_t extra = std::min(count - range.base, (std::size_t{1} << range.extraBits) - 1);
        m_items[m_itemCount++] = {symbol, static_cast<std::uint8_t>(extra), range.extraBits};
        count -= range.base + extra;
    }
}

void DynamicHeader::chooseCode() {
    std::array<std::uint32_t, kHeaderSymbols> counts{};
    for (const Item& item : items())
        ++counts[item.symbol];
    chooseCodeLengths(counts, kMaxHeaderCodeBits, m_codeLengths);
    // Lengths are sent in kHeaderCodeOrder, so unused symbols are cut from the end of that order,
    // down to four at the least.
    while (m_codeCount > kHeaderCodeCount.base && m_codeLengths[kHeaderCodeOrder[m_codeCount - 1]] == 0)
        --m_codeCount;
}

} // namespace Zandrel
