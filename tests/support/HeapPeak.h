#pragma once

#include "support/HeapUse.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Zandrel::test {

/// Looks at the heap every millisecond, on a thread of its own, for as long as it lives.
class HeapPeak {
public:
    HeapPeak() : m_watcher([this] { watch(); }) {}
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;
    ~HeapPeak() { stop(); }

    /// The most that was in use beyond what was when the watch began. Ends the watch.
    std::size_t growth() {
        stop();
        return m_peak - m_start;
    }

private:
    void watch() {
        while (!m_stopping.load()) {
            m_peak = std::max(m_peak, heapBytesInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void stop() {
        m_stopping = true;
        if (m_watcher.joinable())
            m_watcher.join();
    }

    std::size_t m_start = heapBytesInUse();
    std::size_t m_peak = m_start;
    std::atomic<bool> m_stopping = false;
    std::thread m_watcher;
};

} // namespace Zandrel::test
