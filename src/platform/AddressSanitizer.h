#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZANDREL_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANDREL_ADDRESS_SANITIZER
#endif
#endif

#ifdef ZANDREL_ADDRESS_SANITIZER
extern "C" void __asan_poison_memory_region(const volatile void* start, std::size_t size);
extern "C" void __asan_unpoison_memory_region(const volatile void* start, std::size_t size);
#endif

namespace Zandrel::platform {

/// Tells the address sanitizer, in a build that has it, whether a piece of a larger allocation may be touched.
inline void markInUse([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t size,
                      [[maybe_unused]] bool inUse) {
#ifdef ZANDREL_ADDRESS_SANITIZER
    (inUse ? __asan_unpoison_memory_region : __asan_poison_memory_region)(start, size);
#endif
}

} // namespace Zandrel::platform
