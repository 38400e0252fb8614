#include "support/HeapUse.h"

#include <malloc.h>

// Null unless a sanitizer has replaced the allocator.
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace Zandrel::test {

std::size_t heapBytesInUse() {
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    const auto heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

} // namespace Zandrel::test
