#pragma once

#include "base/DataSource.h"

namespace Zandrel {

/// A source over a borrowed block.
class MemoryDataSource final : public DataSource {
public:
    MemoryDataSource() = default;
    explicit MemoryDataSource(ByteView data) : m_data(data) {}

    /// Reading goes on at the start of `data`.
    void setData(ByteView data);

    /// False at the end. When `buffer` is the source's own block nothing is copied or written: the whole block is
    /// delivered where it lies, provided that none of it has been read.
    [[nodiscard]] bool readSource(ByteSpan buffer, std::size_t& got) override;

    bool endOfStream() const override { return m_position >= m_data.size(); }

    /// A failed search leaves the last three bytes unread.
    [[nodiscard]] bool skipToMarker(std::uint32_t marker, std::uint64_t& skipped) override;

private:
    ByteView m_data;
    std::size_t m_position = 0;
};

} // namespace Zandrel
