#include "compress/Implode.h"

#include "base/DataBufferSink.h"
#include "compress/InflateInput.h"
#include "compress/InflateWindow.h"
#include "compress/ShannonFanoTree.h"
#include "foundation/FileDataSink.h"

#include <algorithm>
#include <optional>

namespace Zandrel {
namespace {

constexpr std::size_t kLiteralSymbols = 256;
constexpr std::size_t kMatchSymbols = 64;

/// The length symbol that a byte follows, to be added to it.
constexpr unsigned kLongMatch = 63;

/// A match, or with a distance of 0 a literal.
struct Token {
    std::size_t length = 1;
    std::size_t distance = 0;
    std::uint8_t literal = 0;
};

/// Reads the trees at the start of the data, and then one token after another.
class TokenReader {
public:
    TokenReader(InflateInput& input, bool largeDictionary, bool literalTree)
        : m_input(input), m_lowDistanceBits(largeDictionary ? 7 : 6), m_minMatch(literalTree ? 3 : 2),
          m_literals(literalTree ? std::make_optional<ShannonFanoTree>(input, kLiteralSymbols) : std::nullopt),
          m_lengths(input, kMatchSymbols), m_distances(input, kMatchSymbols) {}

    /// Missing bits read as zeros. Nothing once a bit has been missing.
    std::optional<Token> next() {
        if (!m_input.refill())
            return std::nullopt;
        BitCursor& cursor = m_input.cursor();
        return cursor.take(1) != 0 ? readLiteral(cursor) : readMatch(cursor);
    }

private:
    Token readLiteral(BitCursor& cursor) const {
        return {.literal = static_cast<std::uint8_t>(m_literals ? m_literals->decodeSymbol(cursor) : cursor.take(8))};
    }

    Token readMatch(BitCursor& cursor) const {
        const unsigned low = cursor.take(m_lowDistanceBits);
        const unsigned high = m_distances.decodeSymbol(cursor);
        const unsigned symbol = m_lengths.decodeSymbol(cursor);
        const unsigned extra = symbol == kLongMatch ? cursor.take(8) : 0;
        return {.length = m_minMatch + symbol + extra, .distance = (high << m_lowDistanceBits | low) + 1};
    }

    InflateInput& m_input;
    unsigned m_lowDistanceBits;
    unsigned m_minMatch;

    // In the order in which the data describe them.
    std::optional<ShannonFanoTree> m_literals;
    ShannonFanoTree m_lengths;
    ShannonFanoTree m_distances;
};

bool produce(const Token& token, InflateWindow& window) {
    if (token.distance == 0) {
        *window.position() = token.literal;
        window.advanceTo(window.position() + 1);
        return window.deliverIfFull();
    }

    // The window has room for the longest match of deflate data, and these can be longer.
    for (std::size_t left = token.length; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, deflate::kMaxMatch);
        window.advanceTo(InflateWindow::copyMatch(window.position(), token.distance, piece));
        if (!window.deliverIfFull())
            return false;
        left -= piece;
    }
    return true;
}

} // namespace

void Implode::explode(bool largeDictionary, bool literalTree, DataBuffer& out) const {
    InflateInput input(m_input);
    TokenReader reader(input, largeDictionary, literalTree);
    DataBufferSink sink(&out);
    InflateWindow window(sink);
    const std::size_t start = out.getSize();

    std::optional<Token> token = reader.next();
    while (token && produce(*token, window))
        token = reader.next();

    // The last token ran past the input, so at least its last byte is not data.
    if (window.deliverRest() && out.getSize() > start)
        out.shorten(1);
}

bool Implode::explodeSource(DataSource& source, bool largeDictionary, bool literalTree, std::uint64_t size,
                            Output& out) {
    InflateInput input(source);
    TokenReader reader(input, largeDictionary, literalTree);
    FileDataSink sink(out);
    InflateWindow window(sink);

    for (std::uint64_t left = size; left > 0;) {
        std::optional<Token> token = reader.next();
        if (!token || input.overran())
            return false;
        token->length = std::min<std::uint64_t>(token->length, left);
        if (!produce(*token, window))
            return false;
        left -= token->length;
    }
    return window.deliverRest() && !input.hadReadError();
}

} // namespace Zandrel
