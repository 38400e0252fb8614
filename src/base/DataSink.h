#pragma once

#include "base/ProgressMonitor.h"
#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace Zandrel {

/// Accepts the bytes that are pushed into it. This class itself accepts none.
/// A producer asks for the free space and writes no more than that; a write that is then refused has failed for good.
class DataSink {
public:
    DataSink() = default;
    DataSink(const DataSink&) = delete;
    DataSink& operator=(const DataSink&) = delete;
    virtual ~DataSink() = default;

    /// True when every byte was taken. A sink that is too full takes what fits and gives false.
    [[nodiscard]] virtual bool writeSink(ByteView /*data*/) { return false; }

    /// The bytes accepted so far.
    virtual std::uint64_t getByteCount() const { return m_byteCount; }

    /// The bytes held and not yet passed on.
    virtual std::size_t getNumPending() const { return 0; }

    /// Sets `room` to how much can be written now. False when there is no room.
    virtual bool getFreeSpace(std::size_t& /*room*/) const { return false; }

    /// The producer's word that no more input will come.
    void setInputFinished() { m_inputFinished = true; }
    void clearInputFinished() { m_inputFinished = false; }
    bool isInputFinished() const { return m_inputFinished; }

    /// The monitor is borrowed and may be null. An abort is left in it for the producer to find.
    void setProgressMonitor(ProgressMonitor* monitor) { m_monitor = monitor; }

protected:
    /// The free space of a sink that never fills.
    static constexpr std::size_t kAmpleRoom = 999'999'999;

    /// Counts accepted bytes and reports them to the monitor.
    void countAccepted(std::size_t count) {
        m_byteCount += count;
        if (m_monitor)
            m_monitor->consumeProgress(count);
    }

private:
    std::uint64_t m_byteCount = 0;
    ProgressMonitor* m_monitor = nullptr;
    bool m_inputFinished = false;
};

} // namespace Zandrel
