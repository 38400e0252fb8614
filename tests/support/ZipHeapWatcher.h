#pragma once

#include "support/HeapUse.h"
#include "zip/entry/ZipCallback.h"

#include <algorithm>

namespace Zandrel::test {

/// Looks at the heap at each percent of a write or an extraction.
class ZipHeapWatcher final : public ZipCallback {
public:
    void percentDone(std::uint32_t /*percent*/, bool& /*abort*/) override {
        m_peak = std::max(m_peak, heapBytesInUse());
        ++m_looks;
    }

    /// The most that was in use beyond what was when the watcher was made.
    std::size_t growth() const { return m_peak - m_start; }
    int looks() const { return m_looks; }

private:
    std::size_t m_start = heapBytesInUse();
    std::size_t m_peak = m_start;
    int m_looks = 0;
};

} // namespace Zandrel::test
