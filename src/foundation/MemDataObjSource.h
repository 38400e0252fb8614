#pragma once

#include "base/DataSource.h"

namespace Zandrel {

class MemoryData;

/// A source over a range of a borrowed `MemoryData`. It neither counts its bytes nor reports progress.
class MemDataObjSource final : public DataSource {
public:
    MemDataObjSource() = default;
    MemDataObjSource(MemoryData& data, std::uint64_t start, std::uint64_t length) { setSource(data, start, length); }

    void setSource(MemoryData& data, std::uint64_t start, std::uint64_t length);

    /// False at the end. Data that ends before the range does is a read error.
    [[nodiscard]] bool readSource(ByteSpan buffer, std::size_t& got) override;

    bool endOfStream() const override { return m_remaining == 0; }

private:
    MemoryData* m_data = nullptr;
    std::uint64_t m_offset = 0;
    std::uint64_t m_remaining = 0;
};

} // namespace Zandrel
