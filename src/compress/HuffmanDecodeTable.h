#pragma once

#include "compress/DeflateFormat.h"

#include <algorithm>

namespace Zandrel {

/// What a code means and how many bits it takes, packed so that one load fetches it all.
class DecodeEntry {
public:
    enum class Kind : std::uint32_t {
        Invalid = 0,
        EndOfBlock = 1 << 6,
        Literal = 1 << 7, ///< the value is the symbol
        Number = 1 << 14, ///< the value is a base, to which the extra bits are added
        Link = 1 << 15,   ///< the value is the place of a sub-table
    };

    /// Uninitialised, since tables are large and are filled before use.
    DecodeEntry() = default;

    constexpr explicit DecodeEntry(Kind kind, unsigned value = 0, unsigned extraBits = 0)
        : m_packed(value << kValueShift | static_cast<std::uint32_t>(kind) | extraBits) {}

    DecodeEntry withCodeBits(unsigned count) const {
        DecodeEntry entry = *this;
        entry.m_packed += count << kCodeBitsShift | count;
        return entry;
    }

    /// Not for `Invalid`, which is what remains when an entry is of no other kind.
    bool is(Kind kind) const { return (m_packed & static_cast<std::uint32_t>(kind)) != 0; }

    unsigned value() const { return m_packed >> kValueShift; }
    unsigned codeBits() const { return m_packed >> kCodeBitsShift & kCountMask; }

    /// The code with its extra bits.
    unsigned totalBits() const { return m_packed & kCountMask; }

private:
    // Six bits is what a processor reads of a shift count, so using the counts needs no masking.
    static constexpr unsigned kCountMask = 63;
    static constexpr unsigned kCodeBitsShift = 8;
    static constexpr unsigned kValueShift = 16;

    std::uint32_t m_packed;
};

/// Finds the code that the next input bits begin with: in one step for codes of up to `RootBits` bits, else in two.
template <std::size_t Symbols, unsigned RootBits>
class HuffmanDecodeTable {
public:
    using Meanings = std::array<DecodeEntry, Symbols>;

    /// `lengths` has up to `Symbols` members. Patterns that no code begins are `Invalid`.
    /// After an oversubscribed set the table must not be used.
    deflate::CodeShape build(std::span<const std::uint8_t> lengths, const Meanings& meanings) {
        std::array<std::uint16_t, Symbols> codes{};
        const deflate::CodeShape shape = deflate::assignCodes(lengths, codes);
        if (shape == deflate::CodeShape::Oversubscribed)
            return shape;

        m_used = 0;
        addTable(kRootSize);
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] > 0)
                addCode(codes[symbol], lengths[symbol], meanings[symbol].withCodeBits(lengths[symbol]));
        }
        return shape;
    }

    /// Never a link.
    DecodeEntry find(std::uint64_t bits) const {
        const DecodeEntry entry = m_entries[bits % kRootSize];
        if (entry.is(DecodeEntry::Kind::Link)) [[unlikely]]
            return m_entries[entry.value() + (bits >> RootBits) % kSubTableSize];
        return entry;
    }

private:
    static constexpr unsigned kRootSize = 1U << RootBits;
    static constexpr unsigned kSubTableSize = 1U << (deflate::kMaxCodeBits - RootBits);

    /// Canonical codes leave no gaps, so every sub-table but the last is full, which takes at least two codes.
    static constexpr std::size_t kMaxSubTables = Symbols / 2 + 1;

    unsigned addTable(unsigned size) {
        std::fill_n(&m_entries[m_used], size, DecodeEntry(DecodeEntry::Kind::Invalid));
        m_used += size;
        return m_used - size;
    }

    void addCode(unsigned code, unsigned length, DecodeEntry entry) {
        if (length <= RootBits)
            return spread({m_entries.data(), kRootSize}, code, length, entry);

        DecodeEntry& link = m_entries[code % kRootSize];
        if (!link.is(DecodeEntry::Kind::Link))
            link = DecodeEntry(DecodeEntry::Kind::Link, addTable(kSubTableSize));
        spread({&m_entries[link.value()], kSubTableSize}, code >> RootBits, length - RootBits, entry);
    }

    /// Puts `entry` at every index whose low `length` bits are `code`.
    static void spread(std::span<DecodeEntry> table, unsigned code, unsigned length, DecodeEntry entry) {
        for (std::size_t index = code; index < table.size(); index += std::size_t{1} << length)
            table[index] = entry;
    }

    std::array<DecodeEntry, kRootSize + kMaxSubTables * kSubTableSize> m_entries;
    unsigned m_used = 0;
};

} // namespace Zandrel
