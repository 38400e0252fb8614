#pragma once

#include "compress/DeflateOutput.h"

namespace Zandrel {

/// The start of a dynamic block, which tells the decoder the code lengths of both alphabets.
class DynamicHeader {
public:
    DynamicHeader(ByteView literalLengths, ByteView distanceLengths);

    std::size_t sizeInBits() const;
    void write(BitPacker& out) const;

private:
    /// A symbol of the header's own alphabet.
    struct Item {
        std::uint8_t symbol;
        std::uint8_t extra;
        std::uint8_t extraBits;
    };

    void addLengths(ByteView lengths);
    void addRun(std::uint8_t length, std::size_t count);
    void addRepeats(std::uint8_t symbol, std::size_t& count);
    void chooseCode();

    std::span<const Item> items() const { return std::span(m_items).first(m_itemCount); }

    std::array<Item, deflate::kLiteralSymbols + deflate::kDistanceSymbols> m_items{};
    std::array<std::uint8_t, deflate::kHeaderSymbols> m_codeLengths{};
    std::size_t m_itemCount = 0;
    std::size_t m_literalCount;
    std::size_t m_distanceCount;
    std::size_t m_codeCount = deflate::kHeaderSymbols;
};

} // namespace Zandrel
