#pragma once

#include "base/MemoryDataSource.h"

#include <algorithm>

namespace Zandrel::test {

/// A source over borrowed bytes that gives at most `piece` of them at a time.
class TricklingSource final : public DataSource {
public:
    TricklingSource(ByteView data, std::size_t piece) : m_source(data), m_piece(piece) {}

    /// The source then stops with a read error where it would have ended.
    void failAtEnd() { m_failsAtEnd = true; }

    bool readSource(ByteSpan buffer, std::size_t& got) override {
        setReadError(m_failsAtEnd && m_source.endOfStream());
        return m_source.readSource(buffer.first(std::min(buffer.size(), m_piece)), got);
    }

    bool endOfStream() const override { return m_failsAtEnd ? hadReadError() : m_source.endOfStream(); }

private:
    MemoryDataSource m_source;
    std::size_t m_piece;
    bool m_failsAtEnd = false;
};

} // namespace Zandrel::test
