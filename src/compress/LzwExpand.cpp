#include "base/DataSource.h"
#include "base/Output.h"
#include "compress/Lzw.h"
#include "compress/LzwFormat.h"
#include "compress/LzwWideCodeWatch.h"
#include "platform/Endian.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace Zandrel {
namespace {

using namespace lzw;

struct Header {
    unsigned maxWidth;
    bool blockMode;
};

std::optional<Header> readHeader(DataSource& in, bool withMagic) {
    std::array<std::uint8_t, 3> bytes = {kMagic1, kMagic2, 0};
    if (!in.readExactly(ByteSpan(bytes).last(withMagic ? 3 : 1)) || bytes[0] != kMagic1 || bytes[1] != kMagic2)
        return std::nullopt;
    const unsigned maxWidth = bytes[2] & kMaxWidthMask;
    if (maxWidth < kMinWidth || maxWidth > kMaxWidth)
        return std::nullopt;
    return Header{maxWidth, (bytes[2] & kBlockMode) != 0};
}

/// Codes of one width. Only the last group of a stream is short.
struct Group {
    unsigned operator[](unsigned index) const {
        const unsigned bit = index * width;
        return loadLittle<std::uint32_t>(bytes + bit / 8) >> bit % 8 & ((1U << width) - 1);
    }

    /// Absent past the group's bytes.
    std::optional<bool> bitAt(unsigned bit) const {
        if (bit >= byteCount * 8)
            return std::nullopt;
        return (bytes[bit / 8] >> bit % 8 & 1) != 0;
    }

    const std::uint8_t* bytes;
    unsigned byteCount;
    unsigned width;
    unsigned size;
};

class GroupReader {
public:
    explicit GroupReader(DataSource& in) : m_in(in) {}

    /// Lasts until the next call. Empty at the end of the input.
    Group next(unsigned width) {
        if (m_unread.size() < width)
            fetch();
        const auto taken = static_cast<unsigned>(std::min<std::size_t>(width, m_unread.size()));
        const Group group{m_unread.data(), taken, width, taken * 8 / width};
        m_unread = m_unread.subspan(taken);
        return group;
    }

private:
    void fetch() {
        const std::size_t kept = m_unread.size();
        if (kept > 0)
            std::memmove(m_buffer.data(), m_unread.data(), kept);
        m_unread = {m_buffer.data(), kept + m_in.fill({&m_buffer[kept], kPieceSize - kept})};
    }

    DataSource& m_in;
    std::array<std::uint8_t, kPieceSize + sizeof(std::uint32_t)> m_buffer{}; ///< codes are read as whole words
    ByteView m_unread;
};

/// The string of each code, as a chain of chunks, so that spelling it takes a step for every eight bytes.
class CodeStrings {
public:
    static constexpr std::size_t kChunk = sizeof(std::uint64_t);

    CodeStrings() {
        for (unsigned code = 0; code < kByteCodes; ++code)
            m_entries[code] = {code, 0, 1};
    }

    void define(unsigned code, unsigned prefix, std::uint8_t byte) {
        const Entry& start = m_entries[prefix];
        const unsigned used = start.length % kChunk;
        const std::uint64_t tail = used == 0 ? byte : start.tail | std::uint64_t{byte} << 8 * used;
        m_entries[code] = {tail, used == 0 ? prefix : start.head, start.length + 1};
    }

    /// Gives the length. Less than a chunk after the string is spoiled.
    std::size_t spell(unsigned code, std::uint8_t* out) const {
        const Entry* entry = &m_entries[code];
        const std::size_t length = entry->length;
        for (std::size_t offset = (length - 1) / kChunk * kChunk; offset > 0; offset -= kChunk) {
            storeLittle(out + offset, entry->tail);
            entry = &m_entries[entry->head];
        }
        storeLittle(out, entry->tail);
        return length;
    }

private:
    struct Entry {
        std::uint64_t tail; ///< the last one to eight bytes, little-endian
        unsigned head;      ///< the code of the whole chunks before them, if there are any
        unsigned length;
    };

    std::array<Entry, kMaxCodes> m_entries; ///< uninitialised until defined, since the table is large
};

/// Too large for the stack.
class Expander {
public:
    Expander(Header header, DataSource& in, Output& out) : m_header(header), m_reader(in), m_out(out) {
        if (header.maxWidth == kMinWidth)
            m_watch = std::make_unique<WideCodeWatch>(header.blockMode);
    }

    bool run() {
        Group group = m_reader.next(m_width);
        std::optional<bool> bitAfterCodes; // of the last group with codes, else of the bytes after it
        for (; group.size > 0; group = m_reader.next(m_width)) {
            if (!expand(group)) {
                flush();
                return false;
            }
            if (m_held >= kPieceSize && !flush())
                return false;
            if (m_watch)
                bitAfterCodes = group.bitAt(group.size * group.width);
        }
        if (!bitAfterCodes)
            bitAfterCodes = group.bitAt(0);
        return flush() && !(m_watch && m_watch->mayHideACode(bitAfterCodes.value_or(true)));
    }

private:
    static constexpr unsigned kNoCode = kMaxCodes;

    /// A group is begun with less than a piece held, and no string is as long as there are codes.
    static constexpr std::size_t kCapacity = kPieceSize + std::size_t{kGroupSize} * kMaxCodes + CodeStrings::kChunk;

    /// Stops where the rest of the group is padding. False for a code that is not defined.
    bool expand(Group group) {
        for (unsigned i = 0; i < group.size && m_width == group.width; ++i) {
            const unsigned code = group[i];
            if (code == kClear && m_header.blockMode) {
                clear();
                if (m_watch)
                    m_watch->clear();
                return m_hasBegun;
            }
            if (!(m_previous == kNoCode ? expandFirst(code) : expandNext(code)))
                return false;
            m_previous = code;
        }
        return true;
    }

    bool expandFirst(unsigned code) {
        if (code >= kByteCodes)
            return false;
        spell(code);
        m_hasBegun = true;
        return true;
    }

    bool expandNext(unsigned code) {
        if (code > m_nextCode)
            return false;

        // The code that is about to be defined begins as the previous string does.
        if (code == m_nextCode)
            m_strings.define(code, m_previous, m_firstByte);
        spell(code);

        if (m_nextCode < 1U << m_header.maxWidth) {
            m_strings.define(m_nextCode, m_previous, m_firstByte);
            if (m_watch)
                m_watch->learn(m_nextCode, m_previous, m_firstByte);
            if (++m_nextCode == 1U << m_width && m_width < m_header.maxWidth)
                ++m_width;
        } else if (m_watch) {
            m_watch->read(m_previous, code);
        }
        return true;
    }

    void spell(unsigned code) {
        std::uint8_t* const start = &m_output[m_held];
        m_held += m_strings.spell(code, start);
        m_firstByte = *start;
    }

    void clear() {
        m_width = kMinWidth;
        m_nextCode = kClear + 1;
        m_previous = kNoCode;
    }

    bool flush() { return m_held == 0 || m_out.writeAll({m_output.get(), std::exchange(m_held, 0)}); }

    Header m_header;
    GroupReader m_reader;
    CodeStrings m_strings;
    unsigned m_width = kMinWidth;
    unsigned m_nextCode = m_header.blockMode ? kClear + 1 : kByteCodes;
    unsigned m_previous = kNoCode;
    std::uint8_t m_firstByte = 0;           ///< of the string that was spelled last
    bool m_hasBegun = false;                ///< a stream may not begin by clearing
    std::unique_ptr<WideCodeWatch> m_watch; ///< for 9-bit streams only

    Output& m_out;
    std::unique_ptr<std::uint8_t[]> m_output = std::make_unique_for_overwrite<std::uint8_t[]>(kCapacity);
    std::size_t m_held = 0;
};

} // namespace

int LzwExpand(DataSource& in, Output& out, bool withMagic) {
    const std::optional<Header> header = readHeader(in, withMagic);
    return header && std::make_unique<Expander>(*header, in, out)->run() && !in.hadReadError() ? kDone : kFailed;
}

} // namespace Zandrel
