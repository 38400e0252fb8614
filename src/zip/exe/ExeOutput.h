#pragma once

#include "base/Output.h"
#include "base/ProgressMonitor.h"

#include <vector>

namespace Zandrel {

/// Writes an image from front to back, and reports every byte to a monitor. Both are borrowed.
class ExeOutput {
public:
    ExeOutput(Output& out, ProgressMonitor& monitor) : m_out(out), m_monitor(monitor) {}

    std::uint64_t position() const { return m_position; }

    /// False too once the monitor has been asked to stop.
    [[nodiscard]] bool write(ByteView bytes) {
        if (!m_out.writeAll(bytes))
            return false;
        m_position += bytes.size();
        m_monitor.consumeProgress(bytes.size());
        return !m_monitor.abortRequested();
    }

    /// Fills the gap before `target`, which must not have been passed.
    [[nodiscard]] bool fillTo(std::uint64_t target, std::uint8_t filler = 0) {
        return target >= m_position && write(std::vector<std::uint8_t>(target - m_position, filler));
    }

private:
    Output& m_out;
    ProgressMonitor& m_monitor;
    std::uint64_t m_position = 0;
};

} // namespace Zandrel
