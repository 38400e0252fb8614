#pragma once

#include "base/MemoryDataSource.h"

#include <algorithm>

namespace Zandrel::test {

/// A source over borrowed bytes that delivers at most `piece` of them at a time.
class TricklingSource final : public DataSource {
public:
    TricklingSource(ByteView data, std::size_t piece) : m_source(data), m_piece(piece) {}

    bool readSource(ByteSpan buffer, std::size_t& got) override {
        return m_source.readSource(buffer.first(std::min(buffer.size(), m_piece)), got);
    }

    bool endOfStream() const override { return m_source.endOfStream(); }

private:
    MemoryDataSource m_source;
    std::size_t m_piece;
};

} // namespace Zandrel::test
