/*
 * Decodes a deflate stream block by block into a window that passes full pieces to the sink. One
 * window serves all blocks, because a match may reach back into an earlier block. Coded blocks
 * alternate between a fast loop, which stops at the limits of input and window, and an outer loop
 * that refills, checks for overrun and delivers. The overrun check comes before delivery, so bytes
 * decoded from the zeros behind the input do not reach the sink.
 */
#include "compress/InflateState2.h"

#include "compress/InflateCodes.h"
#include "compress/InflateInput.h"
#include "compress/InflateWindow.h"

namespace Zandrel {
namespace {

using deflate::BlockType;
using Kind = DecodeEntry::Kind;

enum class Progress { Paused, BlockEnded, Damaged };

/// Consumes the code of a length or distance and its extra bits.
std::size_t takeNumber(BitCursor& cursor, DecodeEntry entry) {
    // The code lies in the low bits and its extra bits above it. With base 11, a 7-bit code and
    // one extra bit that is set, 8 bits are taken and the shift leaves 1, giving 12.
    return entry.value() + (std::uint64_t{cursor.take(entry.totalBits())} >> entry.codeBits());
}

/// Decodes symbols until the block ends, the window is full or the input needs fetching.
Progress decodeSymbols(const InflateCodes& codes, InflateInput& input, InflateWindow& window) {
    // Local copies, since the compiler must assume that writing a byte changes any member.
    BitCursor cursor = input.cursor();
    std::uint8_t* out = window.position();
    const std::uint8_t* const inputLimit = input.refillLimit();
    const std::uint8_t* const outputLimit = window.limit();

    // A round consumes at most 48 of the 64 bits, so the next code is looked up without waiting for the refill.
    Progress progress = Progress::Paused;
    for (DecodeEntry entry = codes.literals.find(cursor.bits); cursor.next < inputLimit && out < outputLimit;) {
        // `entry` stays valid, as a refill leaves the loaded bits unchanged. The 48 bits are 15 +
        // 5 for a length and 15 + 13 for a distance; the 16 left hold any next code.
        cursor.refill();
        if (entry.is(Kind::Literal)) {
            cursor.skip(entry.totalBits());
            *out++ = static_cast<std::uint8_t>(entry.value());
            entry = codes.literals.find(cursor.bits);
            continue;
        }
        if (!entry.is(Kind::Number)) [[unlikely]] {
            cursor.skip(entry.totalBits());
            progress = entry.is(Kind::EndOfBlock) ? Progress::BlockEnded : Progress::Damaged;
            break;
        }
        const std::size_t length = takeNumber(cursor, entry);
        entry = codes.distances.find(cursor.bits);
        // The local cursor and position are dropped here, which is harmless because the caller
        // then abandons the stream.
        if (!entry.is(Kind::Number)) [[unlikely]]
            return Progress::Damaged;
        const std::size_t distance = takeNumber(cursor, entry);
        entry = codes.literals.find(cursor.bits);
        out = InflateWindow::copyMatch(out, distance, length);
    }
    input.cursor() = cursor;
    window.advanceTo(out);
    return progress;
}

bool inflateCoded(const InflateCodes& codes, InflateInput& input, InflateWindow& window) {
    // Each pass makes progress: the refill leaves the cursor before its limit, and the delivery
    // below leaves room in the window.
    while (input.refill()) {
        const Progress progress = decodeSymbols(codes, input, window);
        if (input.overran() || !window.deliverIfFull())
            return false;
        if (progress != Progress::Paused)
            return progress == Progress::BlockEnded;
    }
    return false;
}

bool inflateStored(InflateInput& input, InflateWindow& window) {
    BitCursor& cursor = input.cursor();
    // Drops the rest of the current byte: with 53 bits loaded, 5 go and 48 stay. Header, padding
    // and both length fields need at most 3 + 7 + 32 = 42 bits, so no refill is needed.
    cursor.skip(cursor.count % 8);
    std::size_t left = cursor.take(16);
    // The length is followed by its complement: 0x0005 by 0xFFFA.
    if ((left ^ cursor.take(16)) != 0xFFFF)
        return false;

    while (left > 0) {
        const ByteSpan piece(window.position(), std::min<std::size_t>(left, window.limit() - window.position()));
        if (!input.readBytes(piece))
            return false;
        window.advanceTo(piece.data() + piece.size());
        if (!window.deliverIfFull())
            return false;
        left -= piece.size();
    }
    // An empty block skips the loop, so its length fields are checked for overrun only here.
    return !input.overran();
}

bool inflateBlock(BlockType type, InflateCodes& dynamicCodes, InflateInput& input, InflateWindow& window) {
    switch (type) {
    case BlockType::Stored: return inflateStored(input, window);
    case BlockType::Fixed: return inflateCoded(InflateCodes::fixed(), input, window);
    case BlockType::Dynamic: return dynamicCodes.read(input) && inflateCoded(dynamicCodes, input, window);
    }
    // The two bits can also hold 3, which is no block type.
    return false;
}

bool inflateBlocks(InflateInput& input, DataSink& sink) {
    InflateWindow window(sink);
    // Allocated once without being filled; each dynamic block must read its codes before decoding
    // with them.
    const auto dynamicCodes = std::make_unique_for_overwrite<InflateCodes>();
    for (bool isFinal = false; !isFinal;) {
        if (!input.refill())
            return false;
        isFinal = input.cursor().take(1) != 0;
        if (!inflateBlock(static_cast<BlockType>(input.cursor().take(2)), *dynamicCodes, input, window))
            return false;
    }
    return window.deliverRest();
}

} // namespace

bool InflateState2::inflateBuffer(ByteView data) {
    InflateInput input(data);
    return inflate(input);
}

bool InflateState2::inflateSource(DataSource& source) {
    InflateInput input(source);
    return inflate(input);
}

bool InflateState2::inflateStream(InflateInput& input) {
    if (m_result)
        return *m_result;
    m_result = m_sink && inflateBlocks(input, *m_sink) && !input.hadReadError();
    if (*m_result)
        input.alignToByte();
    return *m_result;
}

bool InflateState2::inflate(InflateInput& input) {
    if (m_result)
        return *m_result;
    // Leaves `m_result` unset, so a later call can still decode a stream.
    if (input.isEmpty())
        return !input.hadReadError();
    m_result = m_sink && inflateBlocks(input, *m_sink) && !input.hadReadError();
    return *m_result;
}

} // namespace Zandrel
