#include "platform/Memory.h"

#include "base/RoundUp.h"
#include "platform/AddressSanitizer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace Zandrel::platform {

namespace {

/// The huge page of the common processors. A mapping is placed on a multiple of it, so that the system can back all
/// of it with huge pages; elsewhere the placement merely costs a little address space.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

} // namespace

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

ByteSpan mapWholePages(std::size_t size) {
    const std::size_t wanted = roundUp(size, kHugePage);
    // A huge page more than needed, so that a start on a huge page lies inside; the rest is given back at once.
    void* mapped = ::mmap(nullptr, wanted + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    auto* const begin = static_cast<std::uint8_t*>(mapped);
    auto* const start = begin + (roundUp(reinterpret_cast<std::uintptr_t>(begin), kHugePage) -
                                 reinterpret_cast<std::uintptr_t>(begin));
    auto* const end = start + wanted;
    if (start > begin)
        ::munmap(begin, static_cast<std::size_t>(start - begin));
    if (begin + wanted + kHugePage > end)
        ::munmap(end, static_cast<std::size_t>(begin + wanted + kHugePage - end));
#ifdef MADV_HUGEPAGE
    // A system without huge pages, or with them turned off, refuses the advice, which costs only speed.
    ::madvise(start, wanted, MADV_HUGEPAGE);
#endif
    return {start, wanted};
}

void unmapWholePages(ByteSpan pages) noexcept {
    // Whatever was marked unusable in it must not stay so for what the system maps there next.
    markInUse(pages.data(), pages.size(), true);
    ::munmap(pages.data(), pages.size());
}

} // namespace Zandrel::platform
