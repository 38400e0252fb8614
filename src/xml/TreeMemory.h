#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Where the parts of element trees are allocated.
///
/// Normally each part comes from the heap on its own. While a large document is being built, parts are cut one
/// after the other from shared blocks, which makes building, walking and freeing it several times faster. Either way
/// a part is freed on its own, on any thread, so elements move freely between documents; a block goes with its last.
namespace Zandrel::treememory {

enum class Kind { Structure, Text };

/// Aligned for pointers and sizes.
void* allocate(std::size_t size, Kind kind);
void deallocate(void* part, std::size_t size) noexcept;

/// While this lives, the calling thread's allocations come from blocks, if `textSize` bytes of input make that
/// worthwhile. Inside another one it changes nothing.
class BulkScope {
public:
    explicit BulkScope(std::size_t textSize);
    BulkScope(const BulkScope&) = delete;
    BulkScope& operator=(const BulkScope&) = delete;
    ~BulkScope();

private:
    bool m_began;
};

/// A base for the classes whose objects are parts.
struct Part {
    static void* operator new(std::size_t size) { return allocate(size, Kind::Structure); }
    static void operator delete(void* part, std::size_t size) noexcept { deallocate(part, size); }
};

template <typename T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <typename Other>
    Allocator(const Allocator<Other>& /*other*/) {}

    T* allocate(std::size_t count) {
        constexpr Kind kKind = sizeof(T) == 1 ? Kind::Text : Kind::Structure;
        return static_cast<T*>(treememory::allocate(count * sizeof(T), kKind));
    }
    void deallocate(T* part, std::size_t count) noexcept { treememory::deallocate(part, count * sizeof(T)); }
    bool operator==(const Allocator&) const = default;
};

using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

template <typename T>
using Vector = std::vector<T, Allocator<T>>;

} // namespace Zandrel::treememory
