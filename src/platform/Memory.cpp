#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <memory>

namespace Zandrel::platform {

void prepareForWriting([[maybe_unused]] ByteSpan block) {
#ifdef MADV_POPULATE_WRITE
    static const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* start = block.data();
    std::size_t size = block.size();
    // An older kernel refuses the advice, which costs only speed.
    if (std::align(pageSize, pageSize, start, size))
        ::madvise(start, size, MADV_POPULATE_WRITE);
#endif
}

} // namespace Zandrel::platform
