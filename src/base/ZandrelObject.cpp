#include "base/ZandrelObject.h"

#include <atomic>

namespace Zandrel {

// Every string takes a serial, so threads draw them in batches instead of contending for the counter.
std::uint32_t ZandrelObject::nextSerial() noexcept {
    constexpr std::uint32_t kFirstSerial = 100;
    constexpr std::uint32_t kBatchSize = 1024;
    static std::atomic<std::uint32_t> nextBatch = kFirstSerial;
    thread_local struct {
        std::uint32_t next = 0;
        std::uint32_t end = 0;
    } batch;

    if (batch.next == batch.end) {
        batch.next = nextBatch.fetch_add(kBatchSize, std::memory_order_relaxed);
        batch.end = batch.next + kBatchSize;
    }
    return batch.next++;
}

} // namespace Zandrel
