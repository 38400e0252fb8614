#pragma once

#include "base/DataBuffer.h"
#include "base/DataSink.h"

namespace Zandrel {

/// A sink that appends to a borrowed `DataBuffer`, and refuses everything while it has none.
/// It neither counts its bytes nor reports progress.
class DataBufferSink final : public DataSink {
public:
    explicit DataBufferSink(DataBuffer* target = nullptr) : m_target(target) {}

    void setDataBuffer(DataBuffer* target) { m_target = target; }

    [[nodiscard]] bool writeSink(ByteView data) override {
        if (!m_target)
            return false;
        m_target->append(data);
        return true;
    }

    bool getFreeSpace(std::size_t& room) const override {
        room = INT32_MAX;
        return true;
    }

private:
    DataBuffer* m_target;
};

} // namespace Zandrel
