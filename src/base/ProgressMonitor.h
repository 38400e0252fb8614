#pragma once

#include "base/ProgressEvent.h"

#include <cstdint>
#include <string>

namespace Zandrel {

/// Turns amounts of work into whole percents for a `ProgressEvent`, and remembers a request to stop.
/// The amount done never exceeds the total.
class ProgressMonitor {
public:
    /// `event` is borrowed and may be null. `total` is the amount that means 100 percent, in any unit.
    ProgressMonitor(ProgressEvent* event, std::uint64_t total);

    /// Adds to the amount done. Reports the percent when it rises, and otherwise acts as `heartbeat`.
    void consumeProgress(std::uint64_t amount);

    /// Reports the percent when it rises; never polls.
    void setAmountDone(std::uint64_t amount);

    /// Polls for an abort when more than 300 ms have passed since the last callback.
    void heartbeat();

    /// Consumes whatever remains.
    void finish();

    /// True from the moment a callback asks to stop until `reset`. Look at it after each report.
    bool abortRequested() const { return m_aborted; }

    /// Starts afresh, with nothing done and no abort.
    void reset(std::uint64_t total);

    void setTotal(std::uint64_t total);
    std::uint64_t getAmountDone() const { return m_done; }
    std::uint64_t getAmountRemaining() const { return m_total - m_done; }

    /// 0 to 100, rounded down and judged on the leading digits of a large total. A total of 0 gives 100.
    static std::uint32_t percent(std::uint64_t done, std::uint64_t total);

    void addTag(const char* tag);

    /// True when `text` occurs anywhere in the tags, each of which is kept as ":tag:".
    bool hasTag(const char* text) const;

private:
    bool advanceTo(std::uint64_t done);
    void reportPercent();

    ProgressEvent* m_event;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    std::uint64_t m_lastTick;
    std::string m_tags;
    bool m_aborted = false;
};

} // namespace Zandrel
