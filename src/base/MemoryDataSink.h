#pragma once

#include "base/DataSink.h"
#include "base/StreamingBuffer.h"

namespace Zandrel {

/// A sink that holds what it is given in a ring until that is consumed. It has no room before `setCapacity`.
class MemoryDataSink : public DataSink {
public:
    /// What was held is lost.
    void setCapacity(std::size_t capacity) { m_ring.allocate(capacity); }

    [[nodiscard]] bool writeSink(ByteView data) override {
        const std::size_t stored = m_ring.write(data);
        countAccepted(stored);
        return stored == data.size();
    }

    std::size_t getNumPending() const override { return m_ring.getCount(); }

    bool getFreeSpace(std::size_t& room) const override {
        room = m_ring.getFree();
        return room > 0;
    }

    StreamingBuffer::Regions getReadRegions() const { return m_ring.getReadRegions(); }
    void consume(std::size_t count) { m_ring.consume(count); }

private:
    StreamingBuffer m_ring;
};

} // namespace Zandrel
