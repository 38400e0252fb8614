#pragma once

#include "base/DataSink.h"

#include <algorithm>

namespace Zandrel {

/// A sink that fills a borrowed block.
class FixedMemorySink final : public DataSink {
public:
    /// Writing goes on at the start of `block`; the byte count keeps running.
    void setBuffer(ByteSpan block) { m_unused = block; }

    [[nodiscard]] bool writeSink(ByteView data) override {
        const std::size_t stored = std::min(data.size(), m_unused.size());
        std::copy_n(data.data(), stored, m_unused.data());
        m_unused = m_unused.subspan(stored);
        countAccepted(stored);
        return stored == data.size();
    }

    bool getFreeSpace(std::size_t& room) const override {
        room = m_unused.size();
        return room > 0;
    }

private:
    ByteSpan m_unused;
};

} // namespace Zandrel
