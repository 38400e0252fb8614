#include "platform/Memory.h"

#include "platform/AddressSanitizer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace Zandrel::platform {

namespace {

/// The huge page of the common processors. A mapping starts on a multiple of it, so that the system can back it with
/// huge pages; where they are of another size, that costs only speed.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

/// Gives back what lies in `mapped` before and after `kept`.
void unmapAround(ByteSpan mapped, ByteSpan kept) {
    if (kept.data() > mapped.data())
        ::munmap(mapped.data(), static_cast<std::size_t>(kept.data() - mapped.data()));
    if (mapped.data() + mapped.size() > kept.data() + kept.size())
        ::munmap(kept.data() + kept.size(),
                 static_cast<std::size_t>(mapped.data() + mapped.size() - kept.data() - kept.size()));
}

} // namespace

void prepareForWriting([[maybe_unused]] ByteSpan block) {
#ifdef MADV_POPULATE_WRITE
    void* start = block.data();
    std::size_t size = block.size();
    // An older kernel refuses the advice, which costs only speed.
    if (std::align(pageSize(), pageSize(), start, size))
        ::madvise(start, size, MADV_POPULATE_WRITE);
#endif
}

ByteSpan mapWholePages(std::size_t size) {
    // Whole pages, not whole huge pages: a last huge page that is not whole stays in small pages, which take memory
    // only as far as they are touched.
    const std::size_t wanted = (size + pageSize() - 1) / pageSize() * pageSize();
    // A huge page more than needed, so that a start on a huge page lies inside.
    const std::size_t mappedSize = wanted + kHugePage;
    void* mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    void* start = mapped;
    std::size_t room = mappedSize;
    std::align(kHugePage, wanted, start, room);
    const ByteSpan kept(static_cast<std::uint8_t*>(start), wanted);
    unmapAround({static_cast<std::uint8_t*>(mapped), mappedSize}, kept);
#ifdef MADV_HUGEPAGE
    // A system without huge pages, or with them turned off, refuses the advice, which costs only speed.
    ::madvise(kept.data(), kept.size(), MADV_HUGEPAGE);
#endif
    return kept;
}

void unmapWholePages(ByteSpan pages) noexcept {
    // Whatever was marked unusable in it must not stay so for what the system maps there next.
    markInUse(pages.data(), pages.size(), true);
    ::munmap(pages.data(), pages.size());
}

} // namespace Zandrel::platform
